// The real game started on a packed set: the question plays one of the packed songs and its title
// is on an answer button (the game runs against the engine double, which traces every call).
#include "song_fixtures.h"

#include "audio_fixtures.h"
#include "game_run.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

int RunPackInto(const fs::path& songs, const fs::path& game) {
    const std::string command = std::string(TARLIN_PACK) + " '" + songs.string() + "' --into '" + game.string() +
                                "' >/dev/null 2>&1";
    return std::system(command.c_str());
}

// The quoted argument of a traced call, unescaped: Media_Play "Data\\Mid\\x.ogg" 1.
std::string Quoted(const std::string& line) {
    const auto from = line.find('"');
    std::string out;
    for (std::size_t i = from + 1; from != std::string::npos && i < line.size() && line[i] != '"'; ++i)
        out += line[i] == '\\' && i + 1 < line.size() ? line[++i] : line[i];
    return out;
}

TEST(PackedGame, TheQuestionPlaysAPackedSongAndShowsItsTitle) {
    musictest::TempDir songs;
    packtest::WriteFixtureSet(songs.path());
    game_run::GameFolder game;
    ASSERT_EQ(RunPackInto(songs.path(), game.Path()), 0);

    // The list: file name to title.
    std::map<std::string, std::string> title_of;
    const std::string list = game.Read("Data/List.txt");
    for (std::size_t at = 0; at < list.size();) {
        const auto file_end = list.find("\r\n", at), title_end = list.find("\r\n", file_end + 2);
        ASSERT_NE(title_end, std::string::npos);
        title_of["Data\\Mid\\" + list.substr(at, file_end - at)] = list.substr(file_end + 2, title_end - file_end - 2);
        at = title_end + 2;
    }
    ASSERT_EQ(title_of.size(), 50u);

    // "Играть", then one question's first frames.
    const auto r = game.Run("mouse 208 332\npress mouse 1\nrun 1\nrelease mouse 1\nrun 1\nrun 100\nframe\nquit\n");
    ASSERT_EQ(r.exit_code, 0) << r.error_output;
    const auto played = r.Calls("Media_Play");
    ASSERT_FALSE(played.empty());
    const std::string file = Quoted(played.back());
    ASSERT_TRUE(title_of.contains(file)) << file << " is not a packed song";
    const std::string title = title_of[file];
    int shown = 0;
    for (const auto& line : r.Calls("Text_Draw")) shown += Quoted(line) == title ? 1 : 0;
    EXPECT_GE(shown, 1) << "its title is on a button";
}

} // namespace
