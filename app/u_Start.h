// Hands the game to its engine: binds the library, registers the procedures, sets the window up
// and runs the engine's loop, which returns only when the game ends.
#pragma once

#include <cstdint>

// The engine library, named as the game has always named it (Data/OMEGA.so on this host).
constexpr const char* kEngineLibrary = "DATA\\OMEGA.dll";

void StartEngine();
// Places a windowed window in the middle of the desktop, a little above centre.
void CentreWindow();

// The engine's timer record, kept for the whole run.
extern void* GameTimer;
