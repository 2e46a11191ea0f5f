// The settings file "Setup.ini": window size, colour depth and the display switches, read once
// before the engine starts and fixed from then on.
#pragma once

#include <cstdint>

extern std::int32_t ScreenWidth;  // W
extern std::int32_t ScreenHeight; // H
extern std::uint8_t ColorDepth;
extern bool FullScreen;
extern bool VSync;
// Carried through the file, read by nothing else.
extern bool Shadows;
extern std::uint8_t MusicVolume;
extern std::uint8_t SoundVolume;
extern bool DeveloperMode;

// Fills the settings from the file, or writes the file with defaults when it is missing or its
// first line is not the header.
void LoadSettings();
void WriteDefaultSettings();
void SaveSettings();
