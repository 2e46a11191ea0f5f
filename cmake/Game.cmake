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
