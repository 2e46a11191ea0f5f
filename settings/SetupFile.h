// "Setup.ini" as bytes: twenty CR LF lines, the header "_brenox game_", a title, then a label line
// before each of nine value lines. One table of labels, values and defaults drives both ways.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SetupValues {
    std::int32_t ScreenWidth = 800;
    std::int32_t ScreenHeight = 600;
    std::uint8_t ColorDepth = 32;
    bool FullScreen = false;
    bool VSync = false;
    bool Shadows = false;
    std::uint8_t MusicVolume = 10;
    std::uint8_t SoundVolume = 10;
    bool DeveloperMode = false;
};

struct SetupParse {
    enum Outcome {
        kRead,        // values holds what the file says
        kWrongHeader, // not a settings file of ours: the game writes the defaults over it
        kBadNumber,   // a number that does not parse: the game's run-time error 106
    } outcome = kRead;
    SetupValues values;
};

// Only the header is checked; labels are skipped unread; a file that ends early gives 0 and
// false for the rest; an 8-bit value keeps the low eight bits of its number.
SetupParse ParseSetup(std::string_view bytes);
std::string SerializeSetup(const SetupValues& values);
