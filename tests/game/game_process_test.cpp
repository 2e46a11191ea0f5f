// Whole games of the real executable against the engine double, with its files checked byte for
// byte afterwards.
#include "game_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

using game_run::GameFolder;
using game_run::Result;

const std::string kIgrok = "\xC8\xE3\xF0\xEE\xEA"; // "Игрок"

// Script pieces at 800 x 600: the menu's icons in a row at y 300..364, the answers in two
// columns, the result screen's button at the bottom.
std::string ClickAt(int x, int y) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\npress mouse 1\nrun 1\nrelease mouse 1\nrun 1\n";
}
const std::string kFade = "run 100\n";
std::string PlayWholeGameAnsweringButtonOne() {
    std::string s = ClickAt(208, 332) + kFade; // "Играть"
    for (int q = 0; q < 25; ++q) s += ClickAt(100, 332);
    return s + kFade;
}

std::string DefaultTable() {
    std::string t(1080, '\0');
    for (std::size_t n = 0; n < 10; ++n) {
        t[108 * n] = 5;
        std::memcpy(t.data() + 108 * n + 1, kIgrok.data(), 5);
    }
    return t;
}

TEST(WholeGame, TheScoreEntersTheTableAndTheResultScreenFollows) {
    GameFolder game;
    game.Write("Data/Player.txt", "Tester\r\nold second line\r\n");
    const Result r = game.Run(PlayWholeGameAnsweringButtonOne() + "frame\n" + ClickAt(400, 504) + kFade + "quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.error_output;
    EXPECT_EQ(r.Calls("Media_Play").size(), 25u);

    // The result screen showed the score that went into the file.
    const std::string table = game.Read("records.qur");
    ASSERT_EQ(table.size(), 1080u);
    std::uint32_t score = 0;
    std::memcpy(&score, table.data() + 104, 4);
    EXPECT_LE(score, 25u * 49u);
    std::string expected = DefaultTable();
    std::memmove(expected.data() + 108, expected.data(), 972); // the defaults moved down one
    expected[0] = 6;
    std::memcpy(expected.data() + 1, "Tester", 6);
    std::memcpy(expected.data() + 104, &score, 4);
    EXPECT_EQ(table, expected);
    const std::string shown = "\"\xC2\xFB \xED\xE0\xE1\xF0\xE0\xEB\xE8 \xEE\xF7\xEA\xEE\xE2 : " + std::to_string(score) + "\"";
    bool score_shown = false, congratulated = false;
    for (const auto& line : r.Calls("Text_Draw")) {
        score_shown = score_shown || line.find(shown) != std::string::npos;
        congratulated = congratulated || line.find("\xD3\xF0\xE0,") != std::string::npos; // "Ура,"
    }
    EXPECT_TRUE(score_shown);
    EXPECT_TRUE(congratulated) << "the first game of a run on the default table is a new record";
    EXPECT_EQ(game.Read("Data/Player.txt"), "Tester\r\nold second line\r\n") << "no name was confirmed";
    EXPECT_FALSE(game.Exists("records.qur.tmp"));
}

TEST(WholeGame, TheExitIconEndsTheProgramWithZeroAndNothingIsWritten) {
    GameFolder game;
    const Result r = game.Run(ClickAt(592, 332) + "run 10\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.Calls("OE_Quit").size(), 1u);
    EXPECT_EQ(r.trace.back(), "@quit") << "the loop ended at once";
    EXPECT_FALSE(game.Exists("records.qur"));
    EXPECT_EQ(game.Read("Data/Player.txt"), kIgrok + "\r\n");
}

TEST(WholeGame, ATypedNameIsSavedAndGreetsThePlayer) {
    GameFolder game;
    std::string s = ClickAt(464, 332) + kFade; // "Сменить игрока"
    for (int i = 0; i < 5; ++i) s += "press key 8\nrun 1\nrelease key 8\nrun 1\n"; // erase "Игрок"
    s += "press key 16\npress key 80\nrun 1\nrelease key 80\nrelease key 16\nrun 1\n"; // Shift+P: "З"
    s += "press key 190\nrun 1\nrelease key 190\nrun 1\n";                            // "ю"
    s += "press key 13\nrun 1\nrelease key 13\n" + kFade + "quit\n";
    const Result r = game.Run(s);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(game.Read("Data/Player.txt"), "\xC7\xFE\r\n");
    EXPECT_GE(r.Find("Text_Draw 1 295 226 \"\xC4\xEE\xE1\xF0\xEE \xEF\xEE\xE6\xE0\xEB\xEE\xE2\xE0\xF2\xFC,  \xC7\xFE\""), 0)
        << "the menu greets the new name";
}

TEST(RecordsFile, AShortFileStopsTheGameAtStart) {
    GameFolder game;
    game.Write("records.qur", std::string(1079, '\0'));
    const Result r = game.Run("run 1\nquit\n");
    EXPECT_EQ(r.exit_code, 100);
    EXPECT_NE(r.error_output.find("Error: Runtime error 100 at "), std::string::npos) << r.error_output;
    EXPECT_EQ(r.Find("@tick"), -1) << "stopped during the engine's initialisation";
    EXPECT_EQ(game.Read("records.qur"), std::string(1079, '\0'));
}

TEST(RecordsFile, ALongerFileIsReadAndCutTo1080AtTheNextSave) {
    GameFolder game;
    std::string table = DefaultTable() + std::string(200, 'x');
    game.Write("records.qur", table);
    const Result r = game.Run(PlayWholeGameAnsweringButtonOne() + "quit\n");
    EXPECT_EQ(r.exit_code, 0) << r.error_output;
    EXPECT_EQ(game.Read("records.qur").size(), 1080u);
}

TEST(RecordsFile, AFileThatCanBeReadButNotWrittenStopsTheGameAtStart) {
    GameFolder game;
    game.Run(); // writes Setup.ini, so that this run needs to write nothing else
    game.Write("records.qur", DefaultTable());
    ASSERT_EQ(chmod((game.Path() / "records.qur").c_str(), 0444), 0);
    // Permissions bind everyone but root: as root the game runs as nobody for this test.
    const Result r = game.Run("run 1\nquit\n", false, /*as_nobody=*/geteuid() == 0);
    EXPECT_EQ(r.exit_code, 5) << r.error_output;
    EXPECT_NE(r.error_output.find("Error: Runtime error 5 at "), std::string::npos) << r.error_output;
}

// A file that is there but does not open for reading is never taken for a missing one: the game
// stops with run-time error 5 before it could put defaults in its place.
TEST(PlayerFiles, AFileThatCannotBeReadIsNeverReplaced) {
    const std::string settings = "_brenox game_\r\nx\r\nx\r\n1024\r\nx\r\n768\r\n";
    const struct {
        const char* file;
        std::string bytes;
        mode_t mode;
    } cases[] = {{"records.qur", DefaultTable(), 0200}, {"records.qur", DefaultTable(), 0},
                 {"Setup.ini", settings, 0200}, {"Setup.ini", settings, 0}};
    for (const auto& c : cases) {
        GameFolder game;
        game.Run(); // writes Setup.ini
        game.Write(c.file, c.bytes);
        ASSERT_EQ(chmod((game.Path() / c.file).c_str(), c.mode), 0);
        const Result r = game.Run(PlayWholeGameAnsweringButtonOne() + "quit\n", false, /*as_nobody=*/geteuid() == 0);
        EXPECT_EQ(r.exit_code, 5) << c.file << " " << c.mode << ": " << r.error_output;
        EXPECT_NE(r.error_output.find("Error: Runtime error 5 at "), std::string::npos) << r.error_output;
        EXPECT_EQ(r.Find("@tick"), -1) << c.file << ": stopped before the first tick";
        ASSERT_EQ(chmod((game.Path() / c.file).c_str(), 0644), 0);
        EXPECT_EQ(game.Read(c.file), c.bytes) << c.file << " " << c.mode;
        EXPECT_FALSE(game.Exists(std::string(c.file) + ".tmp"));
    }
}

// The table and the name are saved through a symbolic link into the file it points to.
TEST(PlayerFiles, SavingThroughASymbolicLinkKeepsTheLink) {
    GameFolder game;
    std::filesystem::create_directory(game.Path() / "kept");
    game.Write("kept/table", DefaultTable());
    game.Write("kept/name", "Tester\r\n");
    std::filesystem::create_symlink("kept/table", game.Path() / "records.qur");
    game.Remove("Data/Player.txt");
    std::filesystem::create_symlink("../kept/name", game.Path() / "Data/Player.txt");
    std::string s = PlayWholeGameAnsweringButtonOne() + ClickAt(400, 504) + kFade; // back to the menu
    s += ClickAt(464, 332) + kFade + "press key 65\nrun 1\nrelease key 65\nrun 1\n"; // "ф" after the name
    s += "press key 13\nrun 1\nrelease key 13\n" + kFade + "quit\n";
    const Result r = game.Run(s);
    ASSERT_EQ(r.exit_code, 0) << r.error_output;
    for (const char* link : {"records.qur", "Data/Player.txt"})
        EXPECT_TRUE(std::filesystem::is_symlink(game.Path() / link)) << link;
    const std::string table = game.Read("kept/table");
    ASSERT_EQ(table.size(), 1080u);
    EXPECT_EQ(table.substr(0, 7), "\x06Tester") << "the game's result went into the linked file";
    EXPECT_EQ(game.Read("kept/name"), "Tester\xF4\r\n");
    EXPECT_FALSE(game.Exists("kept/table.tmp"));
}

} // namespace
