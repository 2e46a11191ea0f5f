// Start-up's first step: find the game's folder and work in it (common/game_folder.h). Started
// from anywhere, a portable copy works in its own folder; an installed copy works in the user's
// folder, which its first start creates with the default player name.
#pragma once

// On failure (no user's folder can be made or entered) a message names the folder and the
// program ends with the run-time error number that fits (3 path not found, 5 access denied).
void EnterGameFolder();
