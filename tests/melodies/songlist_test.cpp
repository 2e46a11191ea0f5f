// The list builder: what it reads from a source, and the mistakes in a set of sources that must stop
// the build rather than reach the game.
#include "songlist.h"

#include "cp1251.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(SongListHeader, FieldsOfTheFirstTuneHeaderOnly) {
    struct Case {
        const char* abc;
        const char* title;
        const char* composer;
    };
    const Case cases[] = {
        {"X:1\nT:Калинка\nC:folk\nK:C\nabc|\n", "Калинка", "folk"},
        {"X:1\r\nT:  Ода к радости \r\nT:Ode\r\nK:C\r\n", "Ода к радости", ""},
        {"\xEF\xBB\xBFX:1\nT:Вальс\nK:D\n", "Вальс", ""},      // byte order mark
        {"%abc-2.1\nT:free text\nX:1\nT:Тема\nK:C\n", "Тема", ""}, // text before the tune
        {"X:1\nK:C\nT:Part two\nabc|\n", "", ""},               // a T: in the body names a part
        {"X:1\nC:Бах\nK:C\n", "", "Бах"},
    };
    for (const Case& c : cases) {
        const songlist::AbcHeader h = songlist::ReadAbcHeader(c.abc);
        EXPECT_EQ(h.title, c.title) << c.abc;
        EXPECT_EQ(h.composer, c.composer) << c.abc;
    }
}

TEST(SongListNames, SourceNameGivesNumberAndMidiName) {
    struct Case {
        const char* file;
        int number;
        const char* midi; // "" when the name is refused
    };
    const Case cases[] = {
        {"00_kalinka.abc", 0, "kalinka.mid"},
        {"49_ode-to-joy_2.abc", 49, "ode-to-joy_2.mid"},
        {"7_kalinka.abc", -1, ""},     // one digit
        {"07kalinka.abc", -1, ""},     // no separator
        {"07_.abc", -1, ""},           // no name
        {"07_Kalinka.abc", -1, ""},    // capitals differ between file systems
        {"07_kal inka.abc", -1, ""},   // blank
        {"07_калинка.abc", -1, ""},    // not ASCII
        {"07_kalinka.abc.bak", -1, ""},
    };
    for (const Case& c : cases) {
        const songlist::SourceName n = songlist::ParseSourceName(c.file);
        EXPECT_EQ(n.midi, c.midi) << c.file;
        if (*c.midi) {
            EXPECT_EQ(n.number, c.number) << c.file;
        }
    }
}

std::vector<songlist::Entry> FiftySources() {
    std::vector<songlist::Entry> entries;
    for (int n = 0; n < songlist::kMelodyCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "%02d_tune%d.abc", n, n);
        entries.push_back({name, "X:1\nT:Мелодия " + std::to_string(n) + "\nK:C\nC|\n"});
    }
    return entries;
}

TEST(SongListHeader, GainDirectiveOfTheHeader) {
    EXPECT_EQ(songlist::ReadAbcHeader("X:1\nT:a\n%%gain -2.5\nK:C\n").gain, "-2.5");
    EXPECT_EQ(songlist::ReadAbcHeader("X:1\nT:a\nK:C\n%%gain 3\n").gain, ""); // body: not the header
    EXPECT_EQ(songlist::ParseGain("+1.5"), 1.5);
    EXPECT_EQ(songlist::ParseGain("-0.4"), -0.4);
    EXPECT_EQ(songlist::ParseGain("3dB"), std::nullopt);
    EXPECT_EQ(songlist::ParseGain(""), std::nullopt);
}

TEST(SongListNames, MainWordIsAWholeWordInAnyCase) {
    const struct {
        const char* title;
        const char* main;
    } cases[] = {
        {"Вальс цветов", "вальс"},
        {"Марш из «Щелкунчика»", "марш"},
        {"Турецкий марш", "марш"},
        {"Когда святые маршируют", ""}, // a longer word that starts like one is not it
        {"Лунная СОНАТА", "соната"},
        {"Половецкие пляски", "танец"},
        {"Старинная французская песенка", "песня"},
        {"Сороковая симфония", "симфония"},
        {"Калинка", ""},
        {"Полёт шмеля", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(songlist::MainWordOf(c.title), c.main) << c.title;
}

TEST(SongList, TitlesKnownApartAtAGlanceMayShareTheirWord) {
    auto entries = FiftySources();
    entries[4].abc = "X:1\nT:Турецкий марш\nK:C\n";
    entries[5].abc = "X:1\nT:Свадебный марш\nK:C\n";
    const songlist::ListResult list = songlist::BuildList(entries);
    EXPECT_TRUE(list.errors.empty()) << list.errors.front();
}

TEST(SongList, FiftySourcesGiveHundredCrLfLinesInWindows1251) {
    auto entries = FiftySources();
    std::swap(entries[3], entries[40]); // the order of the arguments does not matter
    const songlist::ListResult list = songlist::BuildList(entries);
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();

    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = list.bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(list.bytes.substr(from, at - from));
    EXPECT_EQ(from, list.bytes.size()) << "text after the last line end";
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[0], "tune0.mid");
    EXPECT_EQ(lines[1], cp1251::FromUtf8("Мелодия 0").value());
    EXPECT_EQ(lines[7], cp1251::FromUtf8("Мелодия 3").value());
    EXPECT_EQ(lines[98], "tune49.mid");
    EXPECT_EQ(list.bytes.find('\n', 0), list.bytes.find("\r\n") + 1);
}

TEST(SongList, FaultySourcesAreReportedAndNoListIsMade) {
    using Entries = std::vector<songlist::Entry>;
    struct Case {
        const char* what;
        std::function<void(Entries&)> spoil;
        const char* message; // part of the error expected
    };
    const Case cases[] = {
        {"a melody missing", [](Entries& e) { e.erase(e.begin() + 17); }, "melody 17 is missing"},
        {"one too many", [](Entries& e) { e.push_back({"50_extra.abc", "X:1\nT:Лишняя\nK:C\n"}); },
         "numbers go from 00 to 49"},
        {"number used twice",
         [](Entries& e) { e[5].file_name = "04_other.abc"; }, "number taken"},
        {"same MIDI name",
         [](Entries& e) { e[5].file_name = "05_tune4.abc"; }, "tune4.mid made by"},
        {"same title", [](Entries& e) { e[9].abc = "X:1\nT:Мелодия 2\nK:C\n"; }, "used by"},
        {"no title", [](Entries& e) { e[9].abc = "X:1\nK:C\nC|\n"; }, "no T: field"},
        {"title Windows-1251 cannot spell",
         [](Entries& e) { e[9].abc = "X:1\nT:Мелодия ♪\nK:C\n"; }, "Windows-1251"},
        {"title broken UTF-8", [](Entries& e) { e[9].abc = "X:1\nT:\xD0\nK:C\n"; }, "Windows-1251"},
        {"bad file name", [](Entries& e) { e[9].file_name = "09 tune.abc"; }, "not named"},
        {"gain that is not a number",
         [](Entries& e) { e[9].abc = "X:1\nT:Мелодия 9\n%%gain loud\nK:C\n"; }, "%%gain loud"},
        {"gain beyond what channel volume reaches",
         [](Entries& e) { e[9].abc = "X:1\nT:Мелодия 9\n%%gain +6\nK:C\n"; }, "%%gain +6"},
        {"two marches",
         [](Entries& e) {
             e[9].abc = "X:1\nT:Марш деревянных солдатиков\nK:C\n";
             e[30].abc = "X:1\nT:Свадебный МАРШ\nK:C\n";
         },
         "\"марш\" names 09_tune9.abc too"},
        {"a pair allowed to share its word, and a third title with that word",
         [](Entries& e) {
             e[4].abc = "X:1\nT:Турецкий марш\nK:C\n";
             e[5].abc = "X:1\nT:Свадебный марш\nK:C\n";
             e[6].abc = "X:1\nT:Похоронный марш\nK:C\n";
         },
         "06_tune6.abc: \"марш\" names 04_tune4.abc too"},
        {"two dances, one of them in another form of the word",
         [](Entries& e) {
             e[2].abc = "X:1\nT:Венгерский танец № 5\nK:C\n";
             e[3].abc = "X:1\nT:Русская пляска\nK:C\n";
         },
         "\"танец\" names"},
    };
    for (const Case& c : cases) {
        Entries entries = FiftySources();
        c.spoil(entries);
        const songlist::ListResult list = songlist::BuildList(entries);
        EXPECT_EQ(list.bytes, "") << c.what;
        bool found = false;
        for (const std::string& e : list.errors) found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": no error mentions \"" << c.message << "\"";
    }
}

class PlayerFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("melody-player-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
};

TEST_F(PlayerFile, WrittenWhenMissingWithTheDefaultNameAndCrLf) {
    std::string error;
    ASSERT_TRUE(songlist::WriteDefaultPlayer(dir_ / "Player.txt", error)) << error;
    EXPECT_EQ(Read(dir_ / "Player.txt"), "\xC8\xE3\xF0\xEE\xEA\r\n"); // "Игрок" in Windows-1251
}

TEST_F(PlayerFile, ThePlayersOwnFileIsNeverOverwritten) {
    const auto path = dir_ / "Player.txt";
    for (const std::string& own : {std::string("Vasya\r\n"), std::string()}) { // an empty name too
        std::ofstream(path, std::ios::binary) << own;
        std::string error;
        EXPECT_TRUE(songlist::WriteDefaultPlayer(path, error)) << error;
        EXPECT_EQ(Read(path), own);
    }
}

TEST_F(PlayerFile, FailureToWriteIsReported) {
    std::string error;
    EXPECT_FALSE(songlist::WriteDefaultPlayer(dir_ / "no-such-folder" / "Player.txt", error));
    EXPECT_NE(error, "");
}

} // namespace
