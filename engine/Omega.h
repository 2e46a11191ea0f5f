// The game's binding of its engine library: one function slot per engine operation, filled by
// BindEngine from the library "DATA\OMEGA.dll" (Data/OMEGA.so here). The game calls the engine
// only through these slots, under the engine's own names: engine::SSprite_Draw(...).
#pragma once

#include "omega.h"

namespace engine {

#define OMEGA_SLOT(name) inline decltype(&::name) name = nullptr;
OMEGA_FUNCTIONS(OMEGA_SLOT)
#undef OMEGA_SLOT

// Loads the library and fills every slot; false when the library does not load, is not a whole
// library file (checked before the system loader sees it), or lacks one of the operations (then
// no slot is left half-filled).
bool BindEngine(const char* windows_path);

} // namespace engine
