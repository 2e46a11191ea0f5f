#include "Setup.h"

#include "Files.h"
#include "QurUtils.h"
#include "cp1251.h"

#include <string>

using namespace cp1251::literals;

std::int32_t ScreenWidth = 800;
std::int32_t ScreenHeight = 600;
std::uint8_t ColorDepth = 32;
bool FullScreen = false;
bool VSync = false;
bool Shadows = false;
std::uint8_t MusicVolume = 10;
std::uint8_t SoundVolume = 10;
bool DeveloperMode = false;

namespace {

constexpr std::string_view kFile = "Setup.ini";
constexpr std::string_view kHeader = "_brenox game_";

std::string Bool(bool b) { return b ? "TRUE" : "FALSE"; }

} // namespace

void LoadSettings() {
    if (!FileExists(kFile)) {
        WriteDefaultSettings();
        return;
    }
    files::TextReader in(kFile);
    if (in.ReadLine() != kHeader) {
        WriteDefaultSettings();
        return;
    }
    in.SkipLine(); // title
    in.SkipLine(); // each value line follows a label line nobody reads
    ScreenWidth = in.ReadInt();
    in.SkipLine();
    ScreenHeight = in.ReadInt();
    in.SkipLine();
    ColorDepth = static_cast<std::uint8_t>(in.ReadInt());
    in.SkipLine();
    FullScreen = StrToBool(in.ReadLine());
    in.SkipLine();
    VSync = StrToBool(in.ReadLine());
    in.SkipLine();
    Shadows = StrToBool(in.ReadLine());
    in.SkipLine();
    MusicVolume = static_cast<std::uint8_t>(in.ReadInt());
    in.SkipLine();
    SoundVolume = static_cast<std::uint8_t>(in.ReadInt());
    in.SkipLine();
    DeveloperMode = StrToBool(in.ReadLine());
}

void WriteDefaultSettings() {
    SetDefaultSettings();
    SaveSettings();
}

void SetDefaultSettings() {
    ScreenWidth = 800;
    ScreenHeight = 600;
    ColorDepth = 32;
    FullScreen = false;
    VSync = false;
    Shadows = false;
    MusicVolume = 10;
    SoundVolume = 10;
    DeveloperMode = false;
}

std::string SettingsText() {
    const std::string lines[] = {
        std::string(kHeader),
        "-Опции-"_w1251.str(),
        "Ширина:"_w1251.str(),
        IntToStr(ScreenWidth),
        "Высота:"_w1251.str(),
        IntToStr(ScreenHeight),
        "Цвета:"_w1251.str(),
        std::to_string(ColorDepth),
        "Полноэкранный режим:"_w1251.str(),
        Bool(FullScreen),
        "Вертикальная синхронизация:"_w1251.str(),
        Bool(VSync),
        "Тени:"_w1251.str(),
        Bool(Shadows),
        "Громкость музыки:"_w1251.str(),
        std::to_string(MusicVolume),
        "Громкость звуков:"_w1251.str(),
        std::to_string(SoundVolume),
        "Режим разработчика:"_w1251.str(),
        Bool(DeveloperMode),
    };
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

void SaveSettings() { files::WriteAtomically(kFile, SettingsText()); }
