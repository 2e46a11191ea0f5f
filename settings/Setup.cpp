#include "Setup.h"

#include "Files.h"
#include "QurUtils.h"
#include "RunError.h"
#include "SetupFile.h"

// The defaults live in one place, SetupValues.
std::int32_t ScreenWidth = SetupValues{}.ScreenWidth;
std::int32_t ScreenHeight = SetupValues{}.ScreenHeight;
std::uint8_t ColorDepth = SetupValues{}.ColorDepth;
bool FullScreen = SetupValues{}.FullScreen;
bool VSync = SetupValues{}.VSync;
bool Shadows = SetupValues{}.Shadows;
std::uint8_t MusicVolume = SetupValues{}.MusicVolume;
std::uint8_t SoundVolume = SetupValues{}.SoundVolume;
bool DeveloperMode = SetupValues{}.DeveloperMode;

namespace {

constexpr std::string_view kFile = "Setup.ini";

void Use(const SetupValues& v) {
    ScreenWidth = v.ScreenWidth;
    ScreenHeight = v.ScreenHeight;
    ColorDepth = v.ColorDepth;
    FullScreen = v.FullScreen;
    VSync = v.VSync;
    Shadows = v.Shadows;
    MusicVolume = v.MusicVolume;
    SoundVolume = v.SoundVolume;
    DeveloperMode = v.DeveloperMode;
}

} // namespace

void LoadSettings() {
    if (!FileExists(kFile)) {
        files::RaiseIfPresent(kFile); // a file the game cannot read is not replaced
        WriteDefaultSettings();
        return;
    }
    const SetupParse parsed = ParseSetup(files::ReadAll(kFile));
    if (parsed.outcome == SetupParse::kWrongHeader) {
        WriteDefaultSettings();
        return;
    }
    if (parsed.outcome == SetupParse::kBadNumber) runerror::Raise(runerror::kInvalidNumber);
    Use(parsed.values);
    // The engine opens an 800 x 600 window for a size of 0 or less; the screens are laid out for
    // the window they get.
    if (ScreenWidth <= 0) ScreenWidth = 800;
    if (ScreenHeight <= 0) ScreenHeight = 600;
}

void WriteDefaultSettings() {
    Use(SetupValues{});
    SaveSettings();
}

void SaveSettings() {
    files::WriteAtomically(kFile, SerializeSetup(SetupValues{ScreenWidth, ScreenHeight, ColorDepth, FullScreen, VSync,
                                                             Shadows, MusicVolume, SoundVolume, DeveloperMode}));
}
