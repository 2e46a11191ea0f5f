// tarlin-pack as a player runs it, on songs the test makes: the set it writes loads through the
// game's own list reading, every song starts at once and plays at the target loudness through the
// engine, and a run that is stopped or cannot finish leaves the old set as it was.
#include "song_fixtures.h"

#include "audio.h"
#include "audio_fixtures.h"
#include "cp1251.h"
#include "host_path.h"
#include "music.h"
#include "title_width.h"
#include "u_Songs.h"

#include <SDL_mixer.h>
#include <ebur128.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using packtest::Read;

struct PackRun {
    int status = -1;
    bool killed = false;
    std::string out, err;
};

// Runs tarlin-pack; with `kill_on`, kills it the moment its messages contain that text.
PackRun RunPack(const std::vector<std::string>& args, const std::string& kill_on = "") {
    musictest::TempDir scratch;
    int err_pipe[2];
    if (pipe(err_pipe) != 0) return {};
    const fs::path out_file = scratch / "out.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err_pipe[1], 2);
        close(err_pipe[0]);
        std::vector<char*> argv = {const_cast<char*>(TARLIN_PACK)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TARLIN_PACK, argv.data());
        _exit(127);
    }
    close(err_pipe[1]);
    PackRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(err_pipe[0], buffer, sizeof buffer)) > 0;) {
        run.err.append(buffer, static_cast<std::size_t>(n));
        if (!kill_on.empty() && !run.killed && run.err.find(kill_on) != std::string::npos) {
            kill(pid, SIGKILL);
            run.killed = true;
        }
    }
    close(err_pipe[0]);
    waitpid(pid, &run.status, 0);
    run.out = Read(out_file);
    return run;
}

bool Succeeded(const PackRun& run) { return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0; }

// The game folder's melody files and list, as bytes, to compare before and after.
std::map<std::string, std::string> Snapshot(const fs::path& game) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(game / "Data"))
        if (entry.is_regular_file()) files[entry.path().lexically_relative(game).string()] = Read(entry.path());
    return files;
}

// A game folder that already holds a melody set.
void WriteOldSet(const fs::path& game) {
    fs::create_directories(game / "Data" / "Mid");
    std::string list;
    for (int n = 0; n < 50; ++n) {
        const std::string file = "old" + std::to_string(n) + ".mid";
        std::ofstream(game / "Data" / "Mid" / file, std::ios::binary) << packtest::MidiTune(1);
        list += file + "\r\nOld " + std::to_string(n) + "\r\n";
    }
    std::ofstream(game / "Data" / "List.txt", std::ios::binary) << list;
}

// The list read by the game's own code, from the game folder as its working folder.
std::array<TSong, kSongCount> LoadWithTheGame(const fs::path& game) {
    const fs::path was = fs::current_path();
    fs::current_path(game);
    for (TSong& song : Songs) song = {};
    LoadSongList();
    fs::current_path(was);
    return Songs;
}

fs::path MelodyFile(const fs::path& game, const std::string& file) {
    const fs::path was = fs::current_path();
    fs::current_path(game);
    const fs::path found = fs::absolute(hostpath::Resolve("Data\\Mid\\" + file));
    fs::current_path(was);
    return found;
}

std::string W(std::string_view utf8) { return cp1251::FromUtf8(utf8).value(); }

class PackedSet : public testing::Test {
protected:
    void SetUp() override {
        fixture = packtest::WriteFixtureSet(songs.path());
        run = RunPack({songs.path().string(), "--into", game.path().string()});
        ASSERT_TRUE(Succeeded(run)) << run.err;
        list = LoadWithTheGame(game.path());
    }
    musictest::TempDir songs, game;
    packtest::FixtureSet fixture;
    PackRun run;
    std::array<TSong, kSongCount> list;
};

TEST_F(PackedSet, LoadsThroughTheGamesListAsFiftyMelodiesWithDistinctTitlesThatFit) {
    const std::string bytes = Read(game / "Data/List.txt");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 100);
    EXPECT_EQ(bytes.find("\r\n\r\n"), std::string::npos);
    const songlist::TitleWidth font(Read(fs::path(GAME_DATA_DIR) / "Font1.ofi"));
    ASSERT_TRUE(font.Loaded()) << font.Error();
    std::set<std::string> titles;
    for (const TSong& song : list) {
        ASSERT_FALSE(song.File.empty());
        EXPECT_TRUE(fs::is_regular_file(MelodyFile(game.path(), song.File))) << song.File;
        EXPECT_TRUE(titles.insert(song.Title).second) << cp1251::ToUtf8(song.Title) << " twice";
        EXPECT_TRUE(font.Fits(song.Title)) << cp1251::ToUtf8(song.Title) << ": " << font.Width(song.Title) << " px";
        EXPECT_EQ(song.Title.find_first_of("\r\n"), std::string::npos);
    }
    EXPECT_TRUE(titles.contains(W(packtest::kCyrillicTitle)));
    EXPECT_TRUE(titles.contains(W("Весна (Вивальди)")));
    EXPECT_TRUE(titles.contains(W("Весна (Чайковский)")));
    EXPECT_TRUE(titles.contains(W("Без тегов"))) << "named by its file";
    EXPECT_TRUE(titles.contains("tune")) << "the MIDI file, named by its file";
    for (int n = 0; n < 44; ++n) EXPECT_TRUE(titles.contains("Song " + std::to_string(n))) << n;

    // The long title: its first words, then "…", reported.
    const auto shortened = std::find_if(titles.begin(), titles.end(), [](const std::string& t) {
        return t.back() == '\x85';
    });
    ASSERT_NE(shortened, titles.end());
    const std::string head = shortened->substr(0, shortened->size() - 1);
    EXPECT_TRUE(W(packtest::kLongTitle).starts_with(head));
    EXPECT_EQ(W(packtest::kLongTitle)[head.size()], ' ') << "cut at a word";
    EXPECT_NE(run.err.find("is too wide for an answer button"), std::string::npos) << run.err;

    // Left out, each on a line naming it.
    const auto line_with = [this](const std::string& text) {
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);)
            if (line.find(text) != std::string::npos) return line;
        return std::string();
    };
    EXPECT_NE(line_with(packtest::kDamagedFile).find("skipped"), std::string::npos) << run.err;
    EXPECT_NE(line_with("far/east.flac").find("Windows-1251 cannot spell"), std::string::npos) << run.err;
    EXPECT_EQ(line_with("notes.txt"), "") << "not music, not a problem";

    // The MIDI file as it was; the summary names every source.
    const auto midi = std::find_if(list.begin(), list.end(), [](const TSong& s) { return s.Title == "tune"; });
    ASSERT_NE(midi, list.end());
    EXPECT_EQ(Read(MelodyFile(game.path(), midi->File)), packtest::MidiTune(5));
    EXPECT_NE(run.out.find("kalinka.ogg"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("MIDI, copied as it is"), std::string::npos) << run.out;
}

// What the engine's music output produces from the first sample of a song on.
class Tap {
public:
    void Attach() { Mix_SetPostMix(&Tap::Mixed, this); }
    // Forgets what was heard; records again from the next sample that is not zero.
    void Rearm() {
        std::lock_guard lock(mutex_);
        samples_.clear();
        armed_ = true;
    }
    std::vector<std::int16_t> WaitFor(std::size_t frames) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 20s, [&] { return samples_.size() >= 2 * frames; });
        return samples_;
    }

private:
    static void Mixed(void* self, Uint8* stream, int len) {
        auto& tap = *static_cast<Tap*>(self);
        const auto* s = reinterpret_cast<const std::int16_t*>(stream);
        const auto n = static_cast<std::size_t>(len) / 2;
        std::lock_guard lock(tap.mutex_);
        std::size_t from = 0;
        if (tap.armed_ && tap.samples_.empty()) {
            while (from < n && s[from] == 0) ++from;
            from -= from % 2; // a whole frame
        }
        if (tap.armed_ && from < n && tap.samples_.size() < 2 * 44100 * 4) tap.samples_.insert(tap.samples_.end(), s + from, s + n);
        tap.changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::int16_t> samples_;
    bool armed_ = false;
};

double IntegratedLoudness(const std::vector<std::int16_t>& stereo) {
    ebur128_state* state = ebur128_init(2, 44100, EBUR128_MODE_I);
    ebur128_add_frames_short(state, stereo.data(), stereo.size() / 2);
    double lufs = -1000;
    ebur128_loudness_global(state, &lufs);
    ebur128_destroy(&state);
    return lufs;
}

TEST_F(PackedSet, EverySongStartsAtOnceThroughTheEngineAtTheTargetLoudness) {
    // SDL's disk driver with no delay renders as fast as it can; the output goes nowhere.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    omega::Music music;
    music.Start();
    ASSERT_TRUE(music.WaitUntilReady(30s));
    Tap tap;
    tap.Attach();
    constexpr std::size_t kRate = 44100, kHeard = kRate * 2; // two seconds of each song
    const auto silence = (songs / "nothing.ogg").string();
    double lowest = 0, highest = -100;
    for (const TSong& song : list) {
        SCOPED_TRACE(cp1251::ToUtf8(song.Title));
        const fs::path file = MelodyFile(game.path(), song.File);
        music.Play(silence, 1); // stops the song before and plays nothing
        std::this_thread::sleep_for(50ms);
        tap.Rearm();
        music.Play(file.string(), 1);
        const auto heard = tap.WaitFor(kHeard);
        ASSERT_GE(heard.size(), 2 * kHeard) << "silent";
        if (song.Title == "tune") { // MIDI plays as it was made: it sounds, at its own level
            EXPECT_GT(musictest::Rms(musictest::ToMono(heard)), 0.01);
            continue;
        }
        // Sound (above -30 dBFS) within 50 ms of the song's first sample.
        std::size_t onset = 0;
        while (onset < heard.size() && std::abs(int{heard[onset]}) < 1036) ++onset;
        EXPECT_LE(static_cast<double>(onset / 2) / kRate, 0.050);
        const double lufs = IntegratedLoudness({heard.begin(), heard.begin() + 2 * kHeard});
        EXPECT_NEAR(lufs, pack::kTargetLufs, 1.0);
        lowest = std::min(lowest, lufs);
        highest = std::max(highest, lufs);
    }
    std::printf("loudness through the engine: %.2f to %.2f LUFS\n", lowest, highest);
    music.Shutdown();
}

TEST(PackRun, StoppedHalfwayTheOldSetIsUntouchedAndTheNextRunCleansUp) {
    musictest::TempDir songs, game;
    packtest::WriteFixtureSet(songs.path());
    WriteOldSet(game.path());
    const auto before = Snapshot(game.path());

    const PackRun stopped = RunPack({songs.path().string(), "--into", game.path().string()}, "5/50");
    ASSERT_TRUE(stopped.killed) << stopped.err;
    ASSERT_TRUE(WIFSIGNALED(stopped.status)) << "it had finished before it was stopped";
    auto after = Snapshot(game.path());
    std::erase_if(after, [](const auto& f) { return f.first.starts_with("Data/Mid/pack-"); });
    EXPECT_EQ(after, before) << "only new files of the packer's own were added";

    const PackRun full = RunPack({songs.path().string(), "--into", game.path().string()});
    ASSERT_TRUE(Succeeded(full)) << full.err;
    EXPECT_EQ(Read(game / "Data/List.txt.bak"), before.at("Data/List.txt"));
    int packed = 0;
    for (const auto& entry : fs::directory_iterator(game / "Data/Mid")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pack-")) ++packed;
        else EXPECT_EQ(Read(entry.path()), before.at("Data/Mid/" + name)) << "the old melodies stay";
    }
    EXPECT_EQ(packed, 50) << "the stopped run's files are gone";
}

TEST(PackRun, FewerThanFiftyUsableSongsChangeNothing) {
    musictest::TempDir songs, game;
    packtest::WriteFixtureSet(songs.path());
    fs::remove(songs / "album/track7.mp3");
    WriteOldSet(game.path());
    const auto before = Snapshot(game.path());
    const PackRun run = RunPack({songs.path().string(), "--into", game.path().string()});
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1);
    EXPECT_NE(run.err.find("49 usable songs"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Nothing was changed"), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(game.path()), before);
}

std::set<std::string> Titles(const fs::path& game) {
    std::set<std::string> titles;
    for (const TSong& s : LoadWithTheGame(game)) titles.insert(s.Title);
    return titles;
}

TEST(PackRun, FromMoreThanFiftyASeedPicksTheSameFiftyAgain) {
    musictest::TempDir songs, a, b, c;
    packtest::WriteFixtureSet(songs.path(), /*extra=*/4);
    const PackRun first = RunPack({songs.path().string(), "--into", a.path().string(), "--seed", "11"});
    ASSERT_TRUE(Succeeded(first)) << first.err;
    EXPECT_NE(first.err.find("54 usable songs: picking 50 at random with seed 11"), std::string::npos) << first.err;
    ASSERT_TRUE(Succeeded(RunPack({songs.path().string(), "--into", b.path().string(), "--seed", "11"})));
    ASSERT_TRUE(Succeeded(RunPack({songs.path().string(), "--into", c.path().string(), "--seed", "12"})));
    EXPECT_EQ(Titles(a.path()), Titles(b.path()));
    EXPECT_NE(Titles(a.path()), Titles(c.path()));
    EXPECT_EQ(Titles(a.path()).size(), 50u);
}

} // namespace
