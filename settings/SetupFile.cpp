#include "SetupFile.h"

#include "TextReader.h"
#include "cp1251.h"

#include <type_traits>
#include <variant>

using namespace cp1251::literals;

namespace {

constexpr std::string_view kHeader = "_brenox game_";
constexpr auto& kTitle = "-Опции-"_w1251;

// One row a setting: its label line, where it lives, and (in SetupValues) its default.
struct Row {
    std::string_view label;
    std::variant<std::int32_t SetupValues::*, std::uint8_t SetupValues::*, bool SetupValues::*> field;
};

constexpr auto& kWidth = "Ширина:"_w1251;
constexpr auto& kHeight = "Высота:"_w1251;
constexpr auto& kColours = "Цвета:"_w1251;
constexpr auto& kFullScreen = "Полноэкранный режим:"_w1251;
constexpr auto& kVSync = "Вертикальная синхронизация:"_w1251;
constexpr auto& kShadows = "Тени:"_w1251;
constexpr auto& kMusic = "Громкость музыки:"_w1251;
constexpr auto& kSounds = "Громкость звуков:"_w1251;
constexpr auto& kDeveloper = "Режим разработчика:"_w1251;

const Row kRows[] = {
    {kWidth.view(), &SetupValues::ScreenWidth},
    {kHeight.view(), &SetupValues::ScreenHeight},
    {kColours.view(), &SetupValues::ColorDepth},
    {kFullScreen.view(), &SetupValues::FullScreen},
    {kVSync.view(), &SetupValues::VSync},
    {kShadows.view(), &SetupValues::Shadows},
    {kMusic.view(), &SetupValues::MusicVolume},
    {kSounds.view(), &SetupValues::SoundVolume},
    {kDeveloper.view(), &SetupValues::DeveloperMode},
};

template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

} // namespace

SetupParse ParseSetup(std::string_view bytes) {
    SetupParse result;
    files::TextReader in{std::string(bytes)};
    if (in.ReadLine() != kHeader) {
        result.outcome = SetupParse::kWrongHeader;
        return result;
    }
    in.SkipLine(); // the title
    for (const Row& row : kRows) {
        in.SkipLine(); // each value line follows a label line nobody reads
        const bool ok = std::visit(
            Overload{[&](bool SetupValues::*field) {
                         result.values.*field = in.ReadLine() == "TRUE"; // exactly, nothing trimmed
                         return true;
                     },
                     [&](auto SetupValues::*field) {
                         using Value = std::remove_reference_t<decltype(result.values.*field)>;
                         const auto value = in.ReadInt();
                         if (value) result.values.*field = static_cast<Value>(*value); // low bits for a byte
                         return value.has_value();
                     }},
            row.field);
        if (!ok) {
            result.outcome = SetupParse::kBadNumber;
            return result;
        }
    }
    return result;
}

std::string SerializeSetup(const SetupValues& values) {
    std::string text = std::string(kHeader) + "\r\n" + kTitle.str() + "\r\n";
    for (const Row& row : kRows) {
        text += std::string(row.label) + "\r\n";
        text += std::visit(Overload{[&](bool SetupValues::*field) -> std::string { return values.*field ? "TRUE" : "FALSE"; },
                                    [&](auto SetupValues::*field) { return std::to_string(values.*field); }},
                           row.field);
        text += "\r\n";
    }
    return text;
}
