# The game's file formats as pure functions on bytes, apart so that tests and fuzzers use them
# without a disk or an engine.
add_library(tarlin_formats STATIC
  game/PlayerFile.cpp
  game/SongListFile.cpp
  menu/RecordsFile.cpp
  settings/SetupFile.cpp
  settings/TextReader.cpp
)
target_include_directories(tarlin_formats PUBLIC game menu settings)
target_link_libraries(tarlin_formats PUBLIC tarlin_common PRIVATE project_warnings)

# The game's code as a library, linked by the executable and by the tests.
add_library(tarlin_game STATIC
  app/GameFolder.cpp
  $<IF:$<PLATFORM_ID:Windows>,app/Platform_win.cpp,app/Platform.cpp>
  app/RunError.cpp
  app/u_Main.cpp
  app/u_SceneM.cpp
  app/u_Start.cpp
  engine/Omega.cpp
  game/u_Game.cpp
  game/u_Game_Hero.cpp
  game/u_Songs.cpp
  game/u_Win.cpp
  menu/u_Menu.cpp
  menu/u_Menu_Name.cpp
  menu/u_Records.cpp
  settings/Files.cpp
  settings/QurUtils.cpp
  settings/Random.cpp
  settings/Setup.cpp
  ui/u_Button.cpp
  ui/u_Cursor.cpp
  ui/u_Materials.cpp
  ui/u_Text.cpp
)
target_include_directories(tarlin_game PUBLIC app engine game menu settings ui
                                              ${PROJECT_SOURCE_DIR}/omega/include)
target_link_libraries(tarlin_game PUBLIC tarlin_formats tarlin_common
                                         $<$<NOT:$<PLATFORM_ID:Windows>>:SDL2::SDL2> ${CMAKE_DL_LIBS}
                                  PRIVATE project_warnings)

add_executable(tarlin app/main.cpp)
target_link_libraries(tarlin PRIVATE tarlin_game project_warnings)
set_target_properties(tarlin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GAME_DIR})
# The game loads its engine at run time; building the game builds the engine beside it.
add_dependencies(tarlin OMEGA)

install(TARGETS tarlin RUNTIME DESTINATION ${TARLIN_INSTALL_GAMEDIR})

# The game folder's Setup.ini: a 1024 x 768 window, which gives the quiz's two columns of answers
# room (the game's own defaults stay 800 x 600, for a missing or broken file). Runs on every build
# but writes only into a game folder that has no settings yet: the file may be the player's own.
# A pristine copy is kept apart for an installation to ship.
if(NOT CMAKE_CROSSCOMPILING) # a host tool; the Windows zip takes the file from a native build
  add_subdirectory(tools/setupini)
  set(TARLIN_SHIPPED_WIDTH 1024)
  set(TARLIN_SHIPPED_HEIGHT 768)
  set(TARLIN_SHIPPED_SETUP ${CMAKE_BINARY_DIR}/shipped/Setup.ini CACHE INTERNAL "")
  add_custom_command(
    OUTPUT ${TARLIN_SHIPPED_SETUP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/shipped
    COMMAND setupini --replace ${TARLIN_SHIPPED_SETUP} ${TARLIN_SHIPPED_WIDTH} ${TARLIN_SHIPPED_HEIGHT}
    DEPENDS setupini
    COMMENT "Shipped settings file"
    VERBATIM)
  add_custom_target(game_setup ALL
    COMMAND setupini ${GAME_DIR}/Setup.ini ${TARLIN_SHIPPED_WIDTH} ${TARLIN_SHIPPED_HEIGHT}
    DEPENDS setupini ${TARLIN_SHIPPED_SETUP}
    COMMENT "Default settings file"
    VERBATIM)
  install(FILES ${TARLIN_SHIPPED_SETUP} DESTINATION ${TARLIN_INSTALL_GAMEDIR})
endif()
