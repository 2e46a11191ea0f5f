#include "Setup.h"
#include "cp1251.h"
#include "in_process.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// The twenty lines of a settings file, as the player would see them (UTF-8 here).
std::vector<std::string> DefaultLines() {
    return {"_brenox game_", "-Опции-", "Ширина:", "800", "Высота:", "600", "Цвета:", "32",
            "Полноэкранный режим:", "FALSE", "Вертикальная синхронизация:", "FALSE", "Тени:", "FALSE",
            "Громкость музыки:", "10", "Громкость звуков:", "10", "Режим разработчика:", "FALSE"};
}

std::string FileOf(const std::vector<std::string>& lines, std::size_t count = 20) {
    std::string text;
    for (std::size_t i = 0; i < count && i < lines.size(); ++i) text += *cp1251::FromUtf8(lines[i]) + "\r\n";
    return text;
}

class Settings : public InProcess {
protected:
    void SetUp() override {
        InProcess::SetUp();
        // Values no default has, so a test sees whether the file was read.
        ScreenWidth = ScreenHeight = -7;
        ColorDepth = MusicVolume = SoundVolume = 7;
        FullScreen = VSync = Shadows = DeveloperMode = true;
    }
    static void ExpectDefaults() {
        EXPECT_EQ(ScreenWidth, 800);
        EXPECT_EQ(ScreenHeight, 600);
        EXPECT_EQ(ColorDepth, 32);
        EXPECT_FALSE(FullScreen);
        EXPECT_FALSE(VSync);
        EXPECT_FALSE(Shadows);
        EXPECT_EQ(MusicVolume, 10);
        EXPECT_EQ(SoundVolume, 10);
        EXPECT_FALSE(DeveloperMode);
    }
};

TEST_F(Settings, AMissingFileIsWrittenWithTheDefaults) {
    LoadSettings();
    ExpectDefaults();
    const std::string written = Read("Setup.ini");
    EXPECT_EQ(written.size(), 217u);
    EXPECT_EQ(written, FileOf(DefaultLines()));
    EXPECT_FALSE(std::filesystem::exists("Setup.ini.tmp"));
}

TEST_F(Settings, AWrongHeaderReplacesTheFileWithDefaults) {
    for (const std::string header : {"_Brenox game_", "_brenox game_ ", " _brenox game_", "_brenox game", ""}) {
        auto lines = DefaultLines();
        lines[0] = header;
        lines[3] = "1024";
        Write("Setup.ini", FileOf(lines));
        LoadSettings();
        EXPECT_EQ(ScreenWidth, 800) << "header '" << header << "'";
        EXPECT_EQ(Read("Setup.ini"), FileOf(DefaultLines())) << "header '" << header << "'";
    }
    Write("Setup.ini", "");
    LoadSettings();
    EXPECT_EQ(Read("Setup.ini").size(), 217u) << "an empty file";
}

TEST_F(Settings, ValuesAreReadAsTheyStandAndTheFileIsLeftAlone) {
    auto lines = DefaultLines();
    lines[1] = "anything at all";
    lines[2] = lines[4] = lines[6] = "edited label";
    lines[3] = " 1024 pixels wide";
    lines[5] = "\t768";
    lines[7] = "16";
    lines[9] = "TRUE";
    lines[15] = "300"; // an 8-bit setting keeps its low 8 bits
    lines[17] = "+5";
    const std::string file = FileOf(lines);
    Write("Setup.ini", file);
    LoadSettings();
    EXPECT_EQ(ScreenWidth, 1024);
    EXPECT_EQ(ScreenHeight, 768);
    EXPECT_EQ(ColorDepth, 16);
    EXPECT_TRUE(FullScreen);
    EXPECT_FALSE(VSync);
    EXPECT_EQ(MusicVolume, 44);
    EXPECT_EQ(SoundVolume, 5);
    EXPECT_EQ(Read("Setup.ini"), file) << "a file that was read is never written";
}

TEST_F(Settings, ColourDepthKeepsTheLowEightBits) {
    for (const auto& [line, depth] : {std::pair{"288", 32}, {"-1", 255}, {"256", 0}, {"32", 32}}) {
        auto lines = DefaultLines();
        lines[7] = line;
        Write("Setup.ini", FileOf(lines));
        LoadSettings();
        EXPECT_EQ(ColorDepth, depth) << line;
    }
}

TEST_F(Settings, SwitchesAreTrueOnlyForExactlyTRUE) {
    for (const auto& [line, value] : {std::pair{"TRUE", true}, {"true", false}, {"True", false},
                                      {"TRUE ", false}, {" TRUE", false}, {"", false}, {"1", false}}) {
        auto lines = DefaultLines();
        lines[9] = lines[11] = lines[13] = lines[19] = line;
        Write("Setup.ini", FileOf(lines));
        LoadSettings();
        EXPECT_EQ(FullScreen, value) << "'" << line << "'";
        EXPECT_EQ(VSync, value) << "'" << line << "'";
        EXPECT_EQ(Shadows, value) << "'" << line << "'";
        EXPECT_EQ(DeveloperMode, value) << "'" << line << "'";
    }
}

TEST_F(Settings, AFileThatEndsEarlyGivesZerosAndFalse) {
    auto lines = DefaultLines();
    lines[3] = "1024";
    lines[9] = "TRUE";
    Write("Setup.ini", FileOf(lines, 8)); // up to the colour depth
    LoadSettings();
    EXPECT_EQ(ScreenWidth, 1024);
    EXPECT_EQ(ScreenHeight, 600);
    EXPECT_EQ(ColorDepth, 32);
    EXPECT_FALSE(FullScreen);
    EXPECT_EQ(MusicVolume, 0);
    EXPECT_EQ(SoundVolume, 0);
    EXPECT_FALSE(DeveloperMode);
}

// The engine opens an 800 x 600 window for a size of 0 or less: each side on its own, and the
// screens are laid out for that window. The file itself stays as it is.
TEST_F(Settings, ASizeOfZeroOrLessIsTheWindowsOwn800By600) {
    const struct {
        const char *w, *h;
        std::int32_t width, height;
    } cases[] = {{"0", "0", 800, 600},           {"-2147483648", "-1", 800, 600}, {"1", "-2147483648", 1, 600},
                 {"-5", "2147483647", 800, 2147483647}, {"1024", "768", 1024, 768}};
    for (const auto& c : cases) {
        auto lines = DefaultLines();
        lines[3] = c.w;
        lines[5] = c.h;
        const std::string file = FileOf(lines);
        Write("Setup.ini", file);
        LoadSettings();
        EXPECT_EQ(ScreenWidth, c.width) << c.w;
        EXPECT_EQ(ScreenHeight, c.height) << c.h;
        EXPECT_EQ(Read("Setup.ini"), file);
    }
}

using SettingsDeathTest = Settings;

TEST_F(SettingsDeathTest, ANumberThatDoesNotParseIsRunTimeError106) {
    for (const std::string width : {"800px", "", "99999999999", "0x320"}) {
        auto lines = DefaultLines();
        lines[3] = width; // an empty line lets the next label be taken as the number
        Write("Setup.ini", FileOf(lines));
        EXPECT_EXIT(LoadSettings(), ::testing::ExitedWithCode(106), "Error: Runtime error 106 at [0-9A-F]{8}")
            << "'" << width << "'";
    }
}

TEST_F(SettingsDeathTest, AFailedSaveLeavesTheOldFileUntouched) {
    const std::string old = "not our header\r\n";
    Write("Setup.ini", old);
    std::filesystem::create_directory("Setup.ini.tmp"); // the temporary file cannot be created
    EXPECT_EXIT(LoadSettings(), ::testing::ExitedWithCode(5), "Error: Runtime error 5 at");
    EXPECT_EQ(Read("Setup.ini"), old);
}

// The game folder the build makes comes with a file for a 1024 x 768 window, in the game's own
// bytes, which the game reads as it is and never rewrites.
TEST_F(Settings, TheShippedFileIsTheGamesOwnForA1024x768Window) {
    auto lines = DefaultLines();
    lines[3] = "1024";
    lines[5] = "768";
    const std::string shipped = FileOf(lines);
    std::ifstream in(SHIPPED_SETUP, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ASSERT_EQ(bytes.str(), shipped) << SHIPPED_SETUP;

    Write("Setup.ini", shipped);
    LoadSettings();
    EXPECT_EQ(ScreenWidth, 1024);
    EXPECT_EQ(ScreenHeight, 768);
    ScreenWidth = 800;
    ScreenHeight = 600;
    ExpectDefaults();
    EXPECT_EQ(Read("Setup.ini"), shipped);
}

// The build's tool writes the file only where none is, since it may be the player's own.
TEST_F(Settings, TheSettingsToolNeverOverwritesAFileUnlessAskedTo) {
    const auto run = [](const std::string& args) {
        const int status = std::system((std::string(SETUPINI_EXE) + " " + args + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    auto lines = DefaultLines();
    lines[3] = "1280";
    lines[5] = "720";
    ASSERT_EQ(run("Setup.ini 1280 720"), 0);
    EXPECT_EQ(Read("Setup.ini"), FileOf(lines)) << "written where none was";
    const std::string own = FileOf(DefaultLines());
    Write("Setup.ini", own);
    ASSERT_EQ(run("Setup.ini 1024 768"), 0);
    EXPECT_EQ(Read("Setup.ini"), own) << "the player's own file is kept";
    ASSERT_EQ(run("--replace Setup.ini 1280 720"), 0);
    EXPECT_EQ(Read("Setup.ini"), FileOf(lines));
    for (const char* wrong : {"Setup.ini 1024", "Setup.ini 0 768", "Setup.ini 1024 x", "--replace 1024 768"})
        EXPECT_EQ(run(wrong), 2) << wrong;
    EXPECT_EQ(Read("Setup.ini"), FileOf(lines));
}

} // namespace
