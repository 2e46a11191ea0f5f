// The packer's pieces on their own: where the set goes, the captions, the list, the pick, the
// treatment of the sound.
#include "audio.h"
#include "pack.h"
#include "progress.h"
#include "song_fixtures.h"
#include "song_set.h"
#include "sources.h"
#include "titles.h"

#include "audio_fixtures.h"
#include "cp1251.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <set>

namespace fs = std::filesystem;

namespace {

using namespace cp1251::literals;

// Each case pairs an XDG_DATA_HOME value with a HOME value. An empty or relative XDG value falls
// back to HOME plus .local/share. With neither set, the result is an empty path, which ParseArgs
// rejects when no --into is given.
TEST(UserFolder, FollowsTheXdgDataHomeAndFallsBackToTheHomeFolder) {
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data", "/home/a", "/data/tarlin"},
        {nullptr, "/home/a", "/home/a/.local/share/tarlin"},
        {"", "/home/a", "/home/a/.local/share/tarlin"},
        {"relative/dir", "/home/a", "/home/a/.local/share/tarlin"}, // only an absolute path counts
        {nullptr, nullptr, ""},
        {"/data", nullptr, "/data/tarlin"},
    };
    // The message prints null inputs as "(unset)" so a failing case can be told apart from an
    // empty string.
    for (const auto& c : cases)
        EXPECT_EQ(pack::UserDataFolder(c.xdg, c.home), fs::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)") << ", " << (c.home ? c.home : "(unset)");
}

TEST(CommandLine, OptionsAndTheirMistakes) {
    const fs::path user = "/home/a/.local/share/tarlin";
    // Options may follow the source, and the seed comes back as an unsigned number.
    auto ok = pack::ParseArgs({"songs", "--seed", "42", "--into", "game"}, user);
    ASSERT_TRUE(ok.options) << ok.error;
    EXPECT_EQ(ok.options->source, "songs");
    EXPECT_EQ(ok.options->into, "game");
    EXPECT_EQ(ok.options->seed, 42u);
    // Without --into the destination is the user folder, and the seed stays an empty optional.
    ok = pack::ParseArgs({"songs"}, user);
    ASSERT_TRUE(ok.options);
    EXPECT_EQ(ok.options->into, user);
    EXPECT_FALSE(ok.options->seed);
    // The bad inputs are: nothing, a missing seed value, a negative or non-numeric seed, a second
    // source, an unknown option, and no source at all. Each must give no options and a non-empty
    // error.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {}, {"songs", "--seed"}, {"songs", "--seed", "-3"}, {"songs", "--seed", "x1"},
             {"songs", "more"}, {"songs", "--colour"}, {"--into", "game"}}) {
        const auto parsed = pack::ParseArgs(bad, user);
        EXPECT_FALSE(parsed.options);
        EXPECT_FALSE(parsed.error.empty());
    }
    // An empty user folder is what UserDataFolder returns when HOME is unset.
    EXPECT_FALSE(pack::ParseArgs({"songs"}, "").options) << "no HOME and no --into";
}

// A button that holds `n` letters.
pack::FitsButton Holds(std::size_t n) {
    // Room is counted in bytes; in CP1251 every letter is one byte.
    return [n](std::string_view s) { return s.size() <= n; };
}

// For example, at 16 bytes "Dance of the" plus the ellipsis is 13 and fits, while adding "little"
// would make 20. A single word that is too long is cut mid-word instead.
TEST(Captions, ShortenedAtAWordWithAnEllipsis) {
    const std::string e(1, pack::kEllipsis);
    const struct {
        std::string title;
        std::size_t room;
        std::string expected;
    } cases[] = {
        {"Short", 10, "Short"},
        {"Dance of the little swans", 16, "Dance of the" + e},
        {"Dance of the little swans", 12, "Dance of" + e},
        {"Tea, coffee, milk", 12, "Tea, coffee" + e},  // no comma before the ellipsis
        {"Supercalifragilistic", 8, "Superca" + e},    // one word too long: cut at a letter
    };
    for (const auto& c : cases) EXPECT_EQ(pack::Shorten(c.title, "", Holds(c.room)), c.expected) << c.title;
    // The suffix counts against the room: "Dance of" + ellipsis + " (2)" is 13 bytes, but "Dance
    // of the" would make 17.
    EXPECT_EQ(pack::Shorten("Dance of the little swans", " (2)", Holds(16)), "Dance of" + e + " (2)");
}

TEST(Captions, EqualTitlesGetTheirArtistOrANumberAndAllEndUpDistinct) {
    // Converts to CP1251 so that sizes count letters, as the game's list does.
    const auto w = [](std::string_view utf8) { return *cp1251::FromUtf8(utf8); };
    // Titles are compared ignoring case, so the two "Весна" songs both get their artist. The three
    // "Зима" songs cannot be told apart by artist, so they get numbers instead.
    const std::vector<pack::Named> songs = {
        {w("Весна"), w("Вивальди")}, {w("весна"), w("Чайковский")}, {w("Осень"), "Band"},
        {w("Зима"), "Band"},         {w("Зима"), "Band"},          {w("Зима"), ""},
        {"Long title number one", ""}, {"Long title number two", ""},
    };
    const auto captions = pack::MakeCaptions(songs, Holds(20));
    std::vector<std::string> texts;
    for (const auto& c : captions) texts.push_back(cp1251::ToUtf8(c.text));
    EXPECT_EQ(texts[0], "Весна (Вивальди)");
    EXPECT_EQ(texts[1], "весна (Чайковский)");
    EXPECT_EQ(texts[2], "Осень");
    EXPECT_EQ(texts[3], "Зима");
    EXPECT_EQ(texts[4], "Зима (2)");
    EXPECT_EQ(texts[5], "Зима (3)");
    EXPECT_EQ(texts[6], "Long title number…");
    // Title 7 shortens to "Long title number…" (18 bytes), the same as title 6. It therefore needs
    // " (2)", and 22 bytes no longer fit, so it is cut further back to "Long title".
    EXPECT_EQ(texts[7], "Long title… (2)") << "shortening met the other title";
    EXPECT_TRUE(captions[6].shortened);
    EXPECT_FALSE(captions[0].shortened);
    EXPECT_FALSE(captions[4].shortened);
    // Every caption must fit the 20-byte button and stay distinct after case folding.
    std::set<std::string> folded;
    for (const auto& c : captions) {
        EXPECT_LE(c.text.size(), 20u) << cp1251::ToUtf8(c.text);
        std::string f = c.text;
        for (char& ch : f) ch = static_cast<char>(cp1251::FoldCase(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(folded.insert(f).second) << cp1251::ToUtf8(c.text);
    }
}

// Runs of whitespace, including tabs and CR/LF, become one space and the ends are trimmed. Control
// bytes are dropped, so a title made only of them ends up empty.
TEST(Titles, TagTextIsMadeOneClean) {
    EXPECT_EQ(pack::CleanTitle("  A\tsong\r\nwith  breaks "), "A song with breaks");
    EXPECT_EQ(pack::CleanTitle("\x01\x02"), "");
}

// Each entry is written as a file line then a title line, each ending in CRLF, with title bytes
// kept as they are. ListedFiles takes every other line starting from the first and also accepts
// bare LF endings.
TEST(List, HundredCrLfLinesAndTheFilesItNames) {
    const std::vector<pack::ListEntry> entries = {{"pack-1-01.ogg", "\xC0"}, {"pack-1-02.mid", "B c"}};
    const std::string bytes = pack::ListBytes(entries);
    EXPECT_EQ(bytes, "pack-1-01.ogg\r\n\xC0\r\npack-1-02.mid\r\nB c\r\n");
    EXPECT_EQ(pack::ListedFiles(bytes), (std::set<std::string>{"pack-1-01.ogg", "pack-1-02.mid"}));
    EXPECT_EQ(pack::ListedFiles("a.mid\nTitle\nb.mid\n"), (std::set<std::string>{"a.mid", "b.mid"}));
}

// The same count and seed must give the same order, and seeds 7 and 8 must give different orders.
TEST(Pick, ASeedPicksTheSameSongsEveryTimeAndAnotherSeedOthers) {
    const auto a = pack::ShuffledOrder(80, 7);
    EXPECT_EQ(a, pack::ShuffledOrder(80, 7));
    EXPECT_NE(a, pack::ShuffledOrder(80, 8));
    // 80 distinct values whose largest is 79 can only be 0 to 79.
    EXPECT_EQ(std::set<std::size_t>(a.begin(), a.end()).size(), 80u) << "a permutation";
    EXPECT_EQ(*std::max_element(a.begin(), a.end()), 79u);
}

// Both a plain MIDI file and an RMID wrapper count. A bare "MThd" tag, a header length of 7
// instead of 6, and a RIFF WAVE do not.
TEST(Midi, RecognisedByItsContent) {
    EXPECT_TRUE(pack::LooksLikeMidi(packtest::MidiTune(1)));
    const auto rmid = musictest::AsRmid(musictest::FluteNote(69, 1));
    EXPECT_TRUE(pack::LooksLikeMidi(std::string(rmid.begin(), rmid.end())));
    EXPECT_FALSE(pack::LooksLikeMidi("MThd"));
    EXPECT_FALSE(pack::LooksLikeMidi(std::string("MThd\0\0\0\7", 8)));
    EXPECT_FALSE(pack::LooksLikeMidi("RIFF....WAVEfmt "));
}

// 25 of 50 over 10 cells fills 5 cells with '#'.
TEST(ProgressBar, FillsInProportion) {
    EXPECT_EQ(pack::Progress::Bar(0, 50, 10), "[..........]   0/50");
    EXPECT_EQ(pack::Progress::Bar(25, 50, 10), "[#####.....]  25/50");
    EXPECT_EQ(pack::Progress::Bar(50, 50, 10), "[##########]  50/50");
}

// A 440 Hz sine written identically to every interleaved channel, truncated to seconds × rate
// frames.
pack::Pcm Tone(double seconds, double amplitude, int channels = 1, int rate = 8000) {
    pack::Pcm pcm{rate, channels, {}};
    for (int i = 0; i < static_cast<int>(seconds * rate); ++i)
        for (int c = 0; c < channels; ++c)
            pcm.samples.push_back(static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 440 * i / rate)));
    return pcm;
}

// -50 dBFS is an amplitude of about 0.00316, so 0.003 stays below it and 0.004 (about -48 dBFS) is
// above. Sample 151 of interleaved stereo is frame 75. When no sample is loud enough, the result
// is the frame count, 100.
TEST(Sound, TheFirstSoundIsTheFirstSampleAboveMinus50Dbfs) {
    pack::Pcm pcm{8000, 2, std::vector<float>(200, 0.0f)};
    pcm.samples[100] = 0.003f; // -50.5 dBFS: still silence
    pcm.samples[151] = -0.004f; // frame 75, right channel
    EXPECT_EQ(pack::FirstSoundFrame(pcm), 75u);
    pcm.samples[151] = 0;
    EXPECT_EQ(pack::FirstSoundFrame(pcm), 100u) << "none: the end";
}

// At 100 frames per second, 60 s is 6000 frames and the 2 s fade starts at frame 5800. Frame 5900
// is halfway through it, so 0.5 has dropped to about 0.25.
TEST(Sound, ALongSongIsCutToAMinuteAndFadesOut) {
    pack::Pcm pcm{100, 1, std::vector<float>(100 * 70, 0.5f)};
    EXPECT_TRUE(pack::Trim(pcm, 10, 60, 2));
    ASSERT_EQ(pcm.Frames(), 6000u);
    EXPECT_FLOAT_EQ(pcm.samples[5799], 0.5f) << "before the fade";
    EXPECT_NEAR(pcm.samples[5900], 0.25f, 0.01f) << "halfway through the fade";
    EXPECT_FLOAT_EQ(pcm.samples[5999], 0.0f);
    pack::Pcm short_song{100, 1, std::vector<float>(300, 0.5f)};
    // A 3 s song needs no cut, so Trim returns false and leaves every sample alone.
    EXPECT_FALSE(pack::Trim(short_song, 0, 60, 2));
    EXPECT_EQ(short_song.samples, std::vector<float>(300, 0.5f)) << "nothing to fade";
}

// The gain is target minus loudness: -16 - (-23) = 7, which puts the peak at -3, still under the
// -1 ceiling. In the third case 14 dB would put the peak at +9, so the gain is capped at -1 - (-5)
// = 4 and marked limited.
TEST(Sound, GainReachesTheTargetUnlessThePeaksWouldClip) {
    const struct {
        double lufs, peak, gain;
        bool limited;
    } cases[] = {
        {-23, -10, 7, false},   // quiet: raised
        {-9, -0.1, -7, false},  // loud: lowered
        {-30, -5, 4, true},     // raising to the target would put the peak at +9 dBTP
    };
    for (const auto& c : cases) {
        const auto g = pack::ChooseGain({c.lufs, c.peak}, -16, -1);
        EXPECT_DOUBLE_EQ(g.db, c.gain) << c.lufs;
        EXPECT_EQ(g.limited, c.limited) << c.lufs;
    }
}

// A 0.1-amplitude sine peaks at 20·log10(0.1) = -20 dBTP. Pure silence yields no measurement.
TEST(Sound, MonoCountsAsHeardFromBothSpeakers) {
    const auto mono = pack::Measure(Tone(3, 0.1, 1));
    const auto stereo = pack::Measure(Tone(3, 0.1, 2));
    ASSERT_TRUE(mono && stereo);
    EXPECT_NEAR(mono->integrated_lufs, stereo->integrated_lufs, 0.05);
    EXPECT_NEAR(stereo->true_peak_dbtp, -20, 0.3);
    EXPECT_FALSE(pack::Measure(pack::Pcm{8000, 1, std::vector<float>(8000, 0.0f)})) << "silence";
}

// Reads back what the packer wrote.
pack::Pcm ReadBack(const fs::path& path) {
    // On failure an empty Pcm is returned, so the caller's checks fail rather than crash.
    std::size_t skipped = 0;
    std::string error;
    auto pcm = pack::Decode(path, skipped, error, 1000);
    EXPECT_TRUE(pcm) << error;
    return pcm.value_or(pack::Pcm{});
}

TEST(TreatSong, ASpikySongIsHeldBelowTheCeilingAndALongOneEndsAtAMinute) {
    musictest::TempDir dir;
    // A quiet hum with loud clicks: the target would clip the clicks.
    pack::Pcm spiky = Tone(4, 0.01, 1, 44100);
    for (std::size_t i = 0; i < spiky.samples.size(); i += 11025) spiky.samples[i] = 0.9f;
    std::string error;
    ASSERT_TRUE(pack::EncodeOgg(spiky, dir / "spiky.ogg", error)) << error;
    const auto spiky_done = pack::TreatSong(dir / "spiky.ogg", dir / "spiky-out.ogg", error);
    ASSERT_TRUE(spiky_done) << error;
    EXPECT_TRUE(spiky_done->gain.limited);
    const auto out = ReadBack(dir / "spiky-out.ogg");
    const float peak = std::abs(*std::max_element(out.samples.begin(), out.samples.end(),
                                                  [](float a, float b) { return std::abs(a) < std::abs(b); }));
    EXPECT_LT(peak, 1.0f);
    EXPECT_LT(pack::Measure(out)->true_peak_dbtp, -0.5);

    // A minute of stereo at 48 kHz: also more than the Vorbis encoder takes in one write.
    packtest::WriteSong(dir.path(), {"long.flac", packtest::Format::Flac, "", "", 440, 0.3, 1.25, 62, 48000, 2});
    // The 1.25 given to WriteSong must come back as the cut_seconds, and the 62 s song must be
    // reported as shortened to a minute.
    const auto long_done = pack::TreatSong(dir / "long.flac", dir / "long-out.ogg", error);
    ASSERT_TRUE(long_done) << error;
    EXPECT_NEAR(long_done->cut_seconds, 1.25, 0.01);
    EXPECT_TRUE(long_done->shortened);
    const auto cut = ReadBack(dir / "long-out.ogg");
    EXPECT_NEAR(static_cast<double>(cut.Frames()) / cut.rate, 60.0, 0.01);
    // Returns the RMS between two times; per_second counts the samples of all channels.
    const auto level = [&cut](double from, double to) {
        const auto per_second = static_cast<double>(cut.rate * cut.channels);
        const auto a = static_cast<std::size_t>(from * per_second), b = static_cast<std::size_t>(to * per_second);
        return musictest::Rms(std::span(cut.samples).subspan(a, b - a));
    };
    // The last 0.2 s must be under a fifth of the level at 57 s.
    EXPECT_LT(level(59.8, 60.0), level(57.0, 57.5) * 0.2) << "faded out";
    EXPECT_NEAR(pack::Measure(cut)->integrated_lufs, pack::kTargetLufs, 0.5);

    // A missing input gives no result and leaves an error message.
    EXPECT_FALSE(pack::TreatSong(dir / "missing.ogg", dir / "x.ogg", error));
    EXPECT_FALSE(error.empty());
}

} // namespace
