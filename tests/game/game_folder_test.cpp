// Where the game works and which file a name reads: the choice from what start-up finds, and the
// user's folder laid over an installation.
#include "Files.h"
#include "cp1251.h"
#include "game_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using gamefolder::Candidate;
using gamefolder::Layout;
using gamefolder::Surroundings;
using namespace cp1251::literals;

TEST(GameFolderChoice, FollowsTheEngineAndTheMarker) {
    const fs::path cwd = "/home/u/somewhere", exe = "/opt/tarlin", root = "/home/u/.local/share";
    const Candidate plain{cwd, false, false}, game_here{cwd, true, false}, installed_here{cwd, true, true};
    const Candidate no_exe{}, exe_game{exe, true, false}, exe_installed{exe, true, true}, exe_bare{exe, false, false};
    const struct {
        const char* what;
        Candidate working, program;
        fs::path user_root;
        std::optional<Layout> expected;
    } cases[] = {
        {"a game folder here is used as it is", game_here, exe_game, root, Layout{cwd, cwd}},
        {"even when the executable is an installed copy", game_here, exe_installed, root, Layout{cwd, cwd}},
        {"else the executable's portable folder", plain, exe_game, root, Layout{exe, exe}},
        {"nowhere: the working directory, to fail as before", plain, exe_bare, root, Layout{cwd, cwd}},
        {"no executable found", plain, no_exe, root, Layout{cwd, cwd}},
        {"an installed copy works in the user's folder", plain, exe_installed, root, Layout{exe, root / "tarlin"}},
        {"also when started inside the installation", installed_here, exe_installed, root, Layout{cwd, root / "tarlin"}},
        {"an installed copy with no user's folder", plain, exe_installed, fs::path(), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = gamefolder::Choose(Surroundings{c.working, c.program, c.user_root});
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (!got) continue;
        EXPECT_EQ(got->program, c.expected->program) << c.what;
        EXPECT_EQ(got->work, c.expected->work) << c.what;
    }
}

TEST(GameFolderChoice, UserDataRootFollowsTheBaseDirectoryRules) {
    const struct {
        std::string xdg, home;
        fs::path expected;
    } cases[] = {
        {"/data/u", "/home/u", "/data/u"},
        {"", "/home/u", "/home/u/.local/share"},
        {"data/u", "/home/u", "/home/u/.local/share"}, // relative: not a valid setting
        {"", "", ""},
        {"", "home/u", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gamefolder::UserDataRoot(c.xdg, c.home), c.expected) << c.xdg << " | " << c.home;
}

// An installation and a user's folder in a scratch folder; the test works in the layout and
// returns to where it was afterwards.
class Layered : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        root_ = fs::temp_directory_path() / ("gamefolder-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        program_ = root_ / "install";
        user_ = root_ / "home/.local/share/tarlin";
        for (const char* f : {"Data/OMEGA.so", "Data/List.txt", "Data/Mid/a.mid", "Data/Mid/b.mid", "Setup.ini", "installed.txt"})
            Put(program_ / f, std::string("shipped ") + f);
    }
    void TearDown() override {
        EXPECT_FALSE(gamefolder::Enter(Layout{old_, old_}));
        fs::remove_all(root_);
    }
    static void Put(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string Slurp(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path old_, root_, program_, user_;
};

TEST_F(Layered, ReadsTheUsersFileFirstTheInstallationsOtherwiseAndWritesOnlyTheUsers) {
    ASSERT_FALSE(gamefolder::Enter(Layout{program_, user_}));
    EXPECT_TRUE(fs::is_directory(user_ / "Data")) << "made on entering";
    EXPECT_TRUE(fs::equivalent(fs::current_path(), user_));
    Put(user_ / "Data/list.TXT", "own list");
    Put(user_ / "Data/Mid/b.mid", "own b");
    Put(user_ / "Data/OMEGA.so", "a user's library");

    const struct {
        std::string name;
        fs::path read;
        bool shipped;
        fs::path written;
    } cases[] = {
        {"Data\\List.txt", "Data/list.TXT", false, "Data/list.TXT"}, // the user's, whatever its letter case
        {"DATA\\MID\\A.MID", program_ / "Data/Mid/a.mid", true, "Data/Mid/A.MID"},
        {"Data\\Mid\\b.mid", "Data/Mid/b.mid", false, "Data/Mid/b.mid"},
        {"Setup.ini", program_ / "Setup.ini", true, "Setup.ini"}, // until the player has their own
        {"records.qur", "records.qur", false, "records.qur"},     // nowhere: missing in the user's folder
        {"Data\\Mid\\x\\y.mid", "Data/Mid/x/y.mid", false, "Data/Mid/x/y.mid"},
    };
    for (const auto& c : cases) {
        const gamefolder::Source s = gamefolder::Find(c.name);
        EXPECT_EQ(s.path, c.read) << c.name;
        EXPECT_EQ(s.shipped, c.shipped) << c.name;
        EXPECT_EQ(gamefolder::ForWriting(c.name), c.written) << c.name;
    }
    EXPECT_EQ(gamefolder::ForEngine("Data\\Mid\\b.mid"), "Data\\Mid\\b.mid");
    EXPECT_EQ(gamefolder::ForEngine("Data\\Mid\\a.mid"), (program_ / "Data/Mid/a.mid").string());
    EXPECT_EQ(gamefolder::Library("DATA\\OMEGA.dll"), program_ / "Data/OMEGA.so") << "never a user's";

    // The game's own reading and saving go through the layers.
    EXPECT_EQ(files::ReadAll("Setup.ini"), "shipped Setup.ini");
    files::WriteAtomically("Setup.ini", "own settings");
    EXPECT_EQ(files::ReadAll("Setup.ini"), "own settings");
    EXPECT_EQ(Slurp(program_ / "Setup.ini"), "shipped Setup.ini");
    EXPECT_EQ(Slurp(user_ / "Setup.ini"), "own settings");
}

TEST_F(Layered, AnInstallationPathTheCodePageCannotHoldIsHandedOverUnchanged) {
    const fs::path odd = root_ / "安装";
    fs::rename(program_, odd);
    ASSERT_FALSE(gamefolder::Enter(Layout{odd, user_}));
    EXPECT_EQ(gamefolder::ForEngine("Data\\Mid\\a.mid"), "Data\\Mid\\a.mid");
    const fs::path cyrillic = root_ / "Игра";
    fs::rename(odd, cyrillic);
    ASSERT_FALSE(gamefolder::Enter(Layout{cyrillic, user_}));
    EXPECT_EQ(gamefolder::ForEngine("Data\\Mid\\a.mid"), *cp1251::FromUtf8((cyrillic / "Data/Mid/a.mid").string()));
}

TEST_F(Layered, APortableFolderReadsAndWritesOnlyItself) {
    ASSERT_FALSE(gamefolder::Enter(Layout{program_, program_}));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), program_));
    EXPECT_EQ(gamefolder::Find("Data\\Mid\\a.mid").path, fs::path("Data/Mid/a.mid"));
    EXPECT_EQ(gamefolder::ForEngine("Data\\Mid\\a.mid"), "Data\\Mid\\a.mid");
    EXPECT_EQ(gamefolder::Library("DATA\\OMEGA.dll"), fs::path("Data/OMEGA.so"));
    EXPECT_FALSE(fs::exists(root_ / "home"));
}

TEST_F(Layered, AUsersFolderThatCannotBeMadeIsAnErrorAndChangesNothing) {
    Put(root_ / "home/.local", "a file where a folder should be");
    const std::error_code ec = gamefolder::Enter(Layout{program_, user_});
    EXPECT_EQ(ec, std::errc::not_a_directory) << ec.message();
    EXPECT_TRUE(fs::equivalent(fs::current_path(), old_));
    EXPECT_FALSE(gamefolder::Current().Layered());
}

TEST_F(Layered, SurveyFindsTheEngineAndTheMarker) {
    ASSERT_FALSE(gamefolder::Enter(Layout{program_, program_}));
    const Surroundings s = gamefolder::Survey("DATA\\OMEGA.dll");
    EXPECT_TRUE(fs::equivalent(s.working_dir.path, program_));
    EXPECT_TRUE(s.working_dir.has_engine);
    EXPECT_TRUE(s.working_dir.installed);
    EXPECT_FALSE(s.program_dir.path.empty()) << "the test executable's folder";
    EXPECT_FALSE(s.program_dir.has_engine);
    fs::remove(program_ / "Data/OMEGA.so");
    EXPECT_FALSE(gamefolder::Survey("DATA\\OMEGA.dll").working_dir.installed) << "a marker alone is no game";
}

} // namespace
