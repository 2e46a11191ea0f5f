// The real game started with the engine double in place of its engine.
#include "cp1251.h"
#include "game_run.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using game_run::GameFolder;
using game_run::Result;

std::string Caption() {
    return "OE_SetWndName \"" + *cp1251::FromUtf8("Тарлинь (4.05.10) brenox для https://tarlin.example.org") + "\"";
}

TEST(Startup, HandsTheGameToTheEngineInOrder) {
    GameFolder game;
    const Result r = game.Run("run 100\nquit\n", /*display=*/true); // the test runs in a 1024x768 Xvfb
    ASSERT_TRUE(r.traced) << r.error_output;
    EXPECT_EQ(r.exit_code, 0);
    const std::vector<std::string> expected = {
        "OE_RegProcedure 1", "OE_RegProcedure 0", "OE_RegProcedure 2", "Timer_Create 15 0",
        "OE_SetScreenOptions 800 600 32 0 0 0", "OE_SetWndPosition 112 64", "OE_ShowCursor 0",
        Caption(), "OE_Init 16 0", "@timer-active 1", "@init"};
    ASSERT_GE(r.trace.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(r.trace.begin(), r.trace.begin() + static_cast<long>(expected.size())),
              expected);
    EXPECT_GE(r.Find("@tick 100"), 0);
    EXPECT_EQ(r.trace.back(), "@quit");
    EXPECT_EQ(r.error_output, "");
}

TEST(Startup, SettingsShapeTheWindowAndFullScreenHasNoPosition) {
    GameFolder game;
    std::string settings = game.Read("Setup.ini");
    ASSERT_TRUE(settings.empty());
    const std::string file = "_brenox game_\r\nx\r\nx\r\n1024\r\nx\r\n768\r\nx\r\n16\r\nx\r\nTRUE\r\nx\r\nTRUE\r\n";
    game.Write("Setup.ini", file);
    const Result r = game.Run("quit\n", true);
    EXPECT_GE(r.Find("OE_SetScreenOptions 1024 768 16 0 1 1"), 0);
    EXPECT_EQ(r.Find("OE_SetWndPosition"), -1);
    EXPECT_EQ(game.Read("Setup.ini"), file) << "read, not rewritten";
    EXPECT_EQ(r.exit_code, 0);
}

TEST(Startup, AMissingSettingsFileIsWrittenBeforeTheEngineLoads) {
    GameFolder game;
    const Result r = game.Run("quit\n");
    EXPECT_EQ(game.Read("Setup.ini").size(), 217u);
    EXPECT_GE(r.Find("OE_SetScreenOptions 800 600 32 0 0 0"), 0);
    EXPECT_EQ(r.exit_code, 0);
}

TEST(Startup, AMissingMelodyListStopsTheGameBeforeAnythingElse) {
    GameFolder game;
    game.Remove("Data/List.txt");
    const Result r = game.Run();
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(r.error_output.starts_with("Error: Runtime error 2 at ")) << r.error_output;
    EXPECT_FALSE(game.Exists("Setup.ini")) << "settings are read after the list";
    EXPECT_FALSE(r.traced) << "the engine never started";
}

TEST(Startup, ABadNumberInTheSettingsStopsTheGameBeforeTheEngine) {
    GameFolder game;
    game.Write("Setup.ini", "_brenox game_\r\nx\r\nx\r\n800px\r\n");
    const Result r = game.Run();
    EXPECT_EQ(r.exit_code, 106);
    EXPECT_TRUE(r.error_output.starts_with("Error: Runtime error 106 at ")) << r.error_output;
    EXPECT_FALSE(r.traced);
}

TEST(Startup, AnEngineThatDoesNotLoadOrLacksAnOperationIsReported) {
    for (const bool missing : {true, false}) {
        GameFolder game(missing ? SCRIPTED_ENGINE : INCOMPLETE_ENGINE);
        if (missing) game.Remove("Data/OMEGA.so");
        const Result r = game.Run();
        EXPECT_EQ(r.exit_code, 1) << (missing ? "missing" : "incomplete");
        EXPECT_EQ(r.error_output, "Error: Error while loading OMEGA Engine\n");
        EXPECT_FALSE(r.traced);
        EXPECT_TRUE(game.Exists("Setup.ini")) << "settings come before the engine";
    }
}

// The system loader dies (SIGBUS) on a library cut short; the game checks the file first.
TEST(Startup, ACutOrDamagedEngineLibraryIsReportedAsNotLoading) {
    for (const std::uintmax_t cut : {std::uintmax_t{1}, std::uintmax_t{64}, std::uintmax_t{5000},
                                     std::uintmax_t{40000}, std::uintmax_t{90000}, std::uintmax_t{0}}) {
        GameFolder game;
        const auto library = game.Path() / "Data/OMEGA.so";
        const auto size = std::filesystem::file_size(library);
        if (cut == 0) { // whole, but its program headers pointed past the end
            std::fstream f(library, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(32);
            const char far[8] = {0, 0, 0, 0, 0, 0, 0, 0x10};
            f.write(far, 8);
        } else {
            ASSERT_LT(cut, size);
            std::filesystem::resize_file(library, cut);
        }
        const Result r = game.Run();
        EXPECT_EQ(r.exit_code, 1) << "cut at " << cut << ": " << r.error_output;
        EXPECT_EQ(r.error_output, "Error: Error while loading OMEGA Engine\n") << cut;
        EXPECT_FALSE(r.traced);
    }
}

TEST(Startup, TheEngineIsFoundWhateverTheLetterCaseOfItsFolder) {
    GameFolder game;
    std::filesystem::rename(game.Path() / "Data", game.Path() / "data");
    const Result r = game.Run();
    EXPECT_TRUE(r.traced) << r.error_output;
    EXPECT_EQ(r.exit_code, 0);
}

// A size of 0 or less gets the engine's 800 x 600 window, and every screen is laid out for it:
// the run draws exactly what a run at 800 x 600 draws.
TEST(Startup, ASizeOfZeroOrLessPlaysAsThe800By600WindowItGets) {
    const std::string script = "run 100\nmouse 208 332\nrun 1\nframe\nmouse 464 332\npress mouse 1\nrun 1\n"
                               "release mouse 1\nrun 100\nframe\nquit\n"; // the menu, then the name entry
    std::vector<std::string> expected;
    for (const std::string size : {"800\r\nx\r\n600", "0\r\nx\r\n-2147483648", "-2147483648\r\nx\r\n0"}) {
        GameFolder game;
        const std::string file = "_brenox game_\r\nx\r\nx\r\n" + size + "\r\n";
        game.Write("Setup.ini", file);
        const Result r = game.Run(script, true);
        ASSERT_EQ(r.exit_code, 0) << r.error_output;
        EXPECT_GE(r.Find("OE_SetScreenOptions 800 600 "), 0);
        EXPECT_GE(r.Find("OE_SetWndPosition 112 64"), 0);
        EXPECT_EQ(game.Read("Setup.ini"), file) << "the file stays as it is";
        if (expected.empty()) expected = r.trace;
        else EXPECT_EQ(r.trace, expected) << size;
    }
}

} // namespace
