// The real executable started from elsewhere: a portable copy works in its own folder as if
// started there; an installed copy works in the user's folder laid over the installation.
#include "game_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using game_run::GameFolder;
using game_run::Result;

const std::string kIgrok = "\xC8\xE3\xF0\xEE\xEA\r\n"; // "Игрок"

// Script pieces at 800 x 600.
std::string ClickAt(int x, int y) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\npress mouse 1\nrun 1\nrelease mouse 1\nrun 1\n";
}
const std::string kFade = "run 100\n";
std::string PlayWholeGame() {
    std::string s = ClickAt(208, 332) + kFade; // "Играть"
    for (int q = 0; q < 25; ++q) s += ClickAt(100, 332);
    return s + kFade;
}

// A scratch folder beside the game's, removed with it.
class Scratch {
public:
    explicit Scratch(const GameFolder& game, const std::string& name)
        : dir_(game.Path().parent_path() / (game.Path().filename().string() + "-" + name)) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& Path() const { return dir_; }

private:
    fs::path dir_;
};

// Every file under `dir` with its contents, but the test's own output file.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(e.path(), dir).string();
        if (name == "stderr.txt") continue;
        std::ifstream in(e.path(), std::ios::binary);
        files[name] = e.is_directory() ? "<folder>" : std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(PortableFolder, StartedFromAnotherFolderItWorksInItsOwnAsIfStartedThere) {
    // The menu, the records table and back: nothing drawn at random, so every call must match.
    const std::string script = "run 20\n" + ClickAt(336, 332) + kFade + ClickAt(400, 504) + kFade + "quit\n";
    GameFolder here;
    const Result at_home = here.Run(script);
    ASSERT_EQ(at_home.exit_code, 0) << at_home.error_output;

    GameFolder game;
    Scratch elsewhere(game, "elsewhere");
    game.StartFrom(elsewhere.Path());
    const Result r = game.Run(script);
    EXPECT_EQ(r.exit_code, 0) << r.error_output;
    ASSERT_TRUE(r.traced) << "the engine was loaded from the game's folder";
    EXPECT_EQ(r.trace.size(), at_home.trace.size());
    for (std::size_t i = 0; i < std::min(r.trace.size(), at_home.trace.size()); ++i)
        if (r.trace[i] != at_home.trace[i]) {
            ADD_FAILURE() << "call " << i << ": " << r.trace[i] << " instead of " << at_home.trace[i];
            break;
        }
    EXPECT_EQ(game.Read("Setup.ini"), here.Read("Setup.ini"));
    EXPECT_TRUE(fs::is_empty(elsewhere.Path())) << "nothing is written where it was started";
}

TEST(PortableFolder, AGameFolderInTheWorkingDirectoryWinsOverTheExecutablesOwn) {
    GameFolder game, other;
    game.StartFrom(other.Path()); // holds Data/OMEGA.so: the game works there
    const Result r = game.Run();
    EXPECT_EQ(r.exit_code, 0) << r.error_output;
    EXPECT_TRUE(r.traced);
    EXPECT_TRUE(other.Exists("Setup.ini"));
    EXPECT_FALSE(game.Exists("Setup.ini"));
}

// An installed copy: the marker beside Data/, the real data files, and a user's folder.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        game.CopyGameData();
        game.Write("installed.txt", "an installed copy\n");
        // The shipped melodies the default list names: the second half only.
        for (int n = 25; n < 50; ++n) game.Write("Data/Mid/song" + std::to_string(n) + ".mid", "MThd");
        game.StartFrom(home.Path());
        game.SetEnv("HOME", home.Path().string());
        game.SetEnv("XDG_DATA_HOME", std::nullopt);
        shipped = Snapshot(game.Path());
    }
    fs::path UserFolder() const { return home.Path() / ".local/share/tarlin"; }

    GameFolder game;
    Scratch home{game, "home"};
    std::map<std::string, std::string> shipped;
};

TEST_F(Installed, TheFirstStartMakesTheUsersFolderAndNothingIsWrittenToTheInstallation) {
    const Result r = game.Run(PlayWholeGame() + "quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.error_output;
    EXPECT_EQ(Slurp(UserFolder() / "Data/Player.txt"), kIgrok) << "the default name, copied";
    EXPECT_EQ(Slurp(UserFolder() / "Setup.ini").size(), 217u);
    EXPECT_EQ(Slurp(UserFolder() / "records.qur").size(), 1080u);
    EXPECT_EQ(fs::status(UserFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(Snapshot(game.Path()), shipped);
    EXPECT_EQ(Snapshot(home.Path()).size(), 7u) << ".local, share, tarlin, Data and the three files";

    // The engine opens the shipped files by their place in the installation.
    const std::string data = game.Path().string() + "/Data/";
    EXPECT_GE(r.Find("Text_LoadFontFromFile \"" + data + "w_512.GIF\" \"" + data + "Font1.ofi\" -1 330"), 0);
    EXPECT_GE(r.Find("Tex_LoadFromFile \"" + data + "GFX/Cur.JPG\" -1 330"), 0);
}

TEST_F(Installed, APlayersOwnFilesComeFirstAndTheInstallationFillsIn) {
    std::string list;
    for (int n = 0; n < 50; ++n) list += "song" + std::to_string(n) + ".mid\r\nMine " + std::to_string(n) + "\r\n";
    // In any letter case, as on Windows.
    Put(UserFolder() / "data/list.txt", list);
    for (int n = 0; n < 25; ++n) Put(UserFolder() / "data/mid" / ("SONG" + std::to_string(n) + ".MID"), "MThd");
    Put(UserFolder() / "data/Player.txt", "Me\r\n");

    const Result r = game.Run(PlayWholeGame() + "quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.error_output;
    const std::vector<std::string> plays = r.Calls("Media_Play");
    ASSERT_EQ(plays.size(), 25u);
    for (const std::string& play : plays) {
        const int n = std::stoi(play.substr(play.rfind("song") + 4));
        if (n < 25) EXPECT_EQ(play, "Media_Play \"Data\\\\Mid\\\\song" + std::to_string(n) + ".mid\" 1") << "the player's";
        else EXPECT_EQ(play, "Media_Play \"" + game.Path().string() + "/Data/Mid/song" + std::to_string(n) + ".mid\" 1");
    }
    bool own_titles = false;
    for (const std::string& line : r.Calls("Text_Draw")) own_titles = own_titles || line.find("\"Mine ") != std::string::npos;
    EXPECT_TRUE(own_titles);
    EXPECT_EQ(Slurp(UserFolder() / "data/Player.txt"), "Me\r\n") << "a player's name is never replaced";
    EXPECT_FALSE(fs::exists(UserFolder() / "Data")) << "the player's own data folder is used";
    EXPECT_EQ(Slurp(UserFolder() / "records.qur").substr(0, 3), "\x02Me");
    EXPECT_EQ(Snapshot(game.Path()), shipped);
}

TEST_F(Installed, ShippedSettingsAreReadUntilThePlayerHasTheirOwn) {
    const std::string settings = "_brenox game_\r\nx\r\nx\r\n1024\r\nx\r\n768\r\nx\r\n16\r\n";
    game.Write("Setup.ini", settings);
    shipped = Snapshot(game.Path());
    Result r = game.Run();
    EXPECT_GE(r.Find("OE_SetScreenOptions 1024 768 16 0 0 0"), 0);
    EXPECT_FALSE(fs::exists(UserFolder() / "Setup.ini"));

    Put(UserFolder() / "Setup.ini", "not the header\r\n");
    r = game.Run();
    EXPECT_GE(r.Find("OE_SetScreenOptions 800 600 32 0 0 0"), 0);
    EXPECT_EQ(Slurp(UserFolder() / "Setup.ini").size(), 217u) << "the player's broken one, rewritten";
    EXPECT_EQ(Snapshot(game.Path()), shipped);
}

TEST_F(Installed, AShippedRecordsTableIsOnlyReadAndAGameSavesThePlayersOwn) {
    std::string table(1080, '\0');
    for (std::size_t n = 0; n < 10; ++n) {
        table[108 * n] = 3;
        table.replace(108 * n + 1, 3, "Ann");
        const auto score = static_cast<std::uint32_t>(100000 - n); // above any one game's: the table stays as it is
        for (std::size_t k = 0; k < 4; ++k) table[108 * n + 104 + k] = static_cast<char>(score >> (8 * k));
    }
    game.Write("records.qur", table);
    shipped = Snapshot(game.Path());
    // As a player, who cannot write to the installation (the test may run as root).
    fs::permissions(home.Path(), fs::perms::all, fs::perm_options::add);
    const Result r = game.Run(PlayWholeGame() + "quit\n", false, /*as_nobody=*/geteuid() == 0);
    ASSERT_EQ(r.exit_code, 0) << r.error_output;
    const std::string own = Slurp(UserFolder() / "records.qur");
    ASSERT_EQ(own.size(), 1080u);
    EXPECT_EQ(own, table) << "the shipped table, read and saved as the player's";
    EXPECT_EQ(Snapshot(game.Path()), shipped);
}

TEST_F(Installed, TheUsersFolderFollowsXdgDataHomeWhenItIsAnAbsolutePath) {
    Scratch data_home(game, "xdg");
    const struct {
        std::string value;
        fs::path folder;
    } cases[] = {
        {data_home.Path().string(), data_home.Path() / "tarlin"},
        {"", UserFolder()},
        {"relative/path", UserFolder()}, // not a valid setting: ignored
    };
    for (const auto& c : cases) {
        game.SetEnv("XDG_DATA_HOME", c.value);
        const Result r = game.Run();
        EXPECT_EQ(r.exit_code, 0) << c.value << ": " << r.error_output;
        EXPECT_TRUE(r.traced) << c.value;
        EXPECT_TRUE(fs::exists(c.folder / "Data/Player.txt")) << c.value;
    }
    EXPECT_FALSE(fs::exists(home.Path() / "relative"));
}

TEST_F(Installed, AUsersFolderThatCannotBeMadeIsReportedAndNothingRuns) {
    Put(home.Path() / "plain-file", "x");
    game.SetEnv("XDG_DATA_HOME", (home.Path() / "plain-file").string());
    const Result r = game.Run();
    EXPECT_EQ(r.exit_code, 3) << r.error_output;
    EXPECT_EQ(r.error_output, "Error: Cannot use the folder for the player's files, " +
                                  (home.Path() / "plain-file/tarlin").string() + ": Not a directory\n");
    EXPECT_FALSE(r.traced);
    EXPECT_EQ(Snapshot(game.Path()), shipped);
}

TEST_F(Installed, StartedInTheInstallationItStillWorksInTheUsersFolder) {
    game.StartFrom(game.Path());
    const Result r = game.Run();
    EXPECT_EQ(r.exit_code, 0) << r.error_output;
    EXPECT_TRUE(fs::exists(UserFolder() / "Setup.ini"));
    EXPECT_EQ(Snapshot(game.Path()), shipped);
}

} // namespace
