# The Windows build (cross-compiled with cmake/mingw-w64.cmake): tarlin.exe beside Data\ with the
# engine, OMEGA.dll, and the DLLs it needs.

# The POSIX calls the game's file code makes, over the Windows C library (compat/win/).
target_include_directories(tarlin_game BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/compat/win)
target_compile_definitions(tarlin_game PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_compile_definitions(tarlin_common PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
# The per-user folder (%APPDATA%) comes from the shell.
target_link_libraries(tarlin_common PUBLIC shell32 ole32)

# The executable needs nothing but Windows itself: the C++ run-time is linked in, and it is a
# windowed program (no console window opens beside the game).
set_target_properties(tarlin PROPERTIES WIN32_EXECUTABLE ON)
target_link_options(tarlin PRIVATE -static)

# The engine: its C++ and thread run-time linked in, so Data\ holds only OMEGA.dll and the SDL
# libraries. Only the functions marked OMEGA_API in omega.h are exported.
target_compile_definitions(omega_core PUBLIC TARLIN_NATIVE_MIDI WIN32_LEAN_AND_MEAN NOMINMAX)
# (-static affects only libraries named with -l; the SDL import libraries are linked by their path.)
target_link_options(OMEGA PRIVATE -static -Wl,--no-undefined)
set_target_properties(OMEGA PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GAME_DATA_DIR})
