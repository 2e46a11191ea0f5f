// The fifty melodies as the build made them: each converts cleanly, starts with its tune at once,
// plays long enough for a whole question, opens differently from every other, and the list the
// game loads names them all with titles that fit the answer buttons.
#include "smf.h"
#include "songlist.h"
#include "title_width.h"

#include "cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSources = MELODY_SOURCE_DIR;
const fs::path kMidi = MELODY_MIDI_DIR;
const fs::path kData = GAME_DATA_DIR;

// A question lasts 2500 ticks of 15 ms; the melody must not stop before.
constexpr double kMinimumLength = 40.0;
// abc2midi gives the first voice, the tune, channel 1 (0 here); chords and bass get others.
constexpr int kTuneChannel = 0;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> Sources() {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(kSources))
        if (!songlist::ParseSourceName(entry.path().filename().string()).stem.empty())
            out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

fs::path MidiOf(const fs::path& source) {
    return kMidi / songlist::ParseSourceName(source.filename().string()).midi;
}

smf::Song ReadMidi(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    return smf::Read({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Runs a command and returns what it printed on both streams, or nullopt when it did not exit 0.
std::optional<std::string> RunCommand(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
    if (!pipe) return std::nullopt;
    std::string out;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
        out.append(buffer.data(), n);
    const int status = ::pclose(pipe.release());
    if (status != 0) return std::nullopt;
    return out;
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class EachMelody : public ::testing::TestWithParam<fs::path> {};

TEST_P(EachMelody, ConvertsWithoutErrorsOrWarnings) {
    const fs::path out = fs::temp_directory_path() /
                         ("melody-check-" + std::to_string(::getpid()) + ".mid");
    const auto printed = RunCommand(std::string(ABC2MIDI) + " " + Quoted(GetParam()) + " -o " + Quoted(out));
    const smf::Song converted = ReadMidi(out);
    fs::remove(out);
    ASSERT_TRUE(printed.has_value()) << "abc2midi failed on " << GetParam();
    EXPECT_EQ(printed->find("arning"), std::string::npos) << *printed;
    EXPECT_EQ(printed->find("rror"), std::string::npos) << *printed;

    // The built file is this conversion moved to its first note: the same notes, each as long and
    // as far from the others as abc2midi made them.
    ASSERT_EQ(converted.error, "");
    const smf::Song built = ReadMidi(MidiOf(GetParam()));
    ASSERT_EQ(built.error, "");
    ASSERT_EQ(built.notes.size(), converted.notes.size());
    ASSERT_FALSE(built.notes.empty());
    const std::int64_t shift = converted.notes.front().start_tick;
    for (std::size_t i = 0; i < built.notes.size(); ++i) {
        const smf::Note& b = built.notes[i];
        const smf::Note& c = converted.notes[i];
        ASSERT_TRUE(b.channel == c.channel && b.pitch == c.pitch && b.velocity == c.velocity &&
                    b.start_tick == c.start_tick - shift && b.end_tick == c.end_tick - shift)
            << "note " << i << " differs from abc2midi's, moved " << shift << " ticks";
    }
}

TEST_P(EachMelody, HeaderGivesTitleComposerTempoInstrumentAndChords) {
    const std::string abc = ReadFile(GetParam());
    const songlist::AbcHeader header = songlist::ReadAbcHeader(abc);
    EXPECT_NE(header.title, "");
    EXPECT_NE(header.composer, "") << "C: says who wrote it, or that it is folk";
    EXPECT_NE(abc.find("\nQ:"), std::string::npos) << "no tempo";
    EXPECT_NE(abc.find("\n%%MIDI program "), std::string::npos) << "no instrument";
    EXPECT_NE(abc.find("\n%%MIDI gchord "), std::string::npos) << "no accompaniment pattern";
    EXPECT_NE(abc.find("\"", abc.find("\nK:")), std::string::npos) << "no chord symbols";
}

TEST_P(EachMelody, TuneSoundsAtOnceAndPlaysForAWholeQuestion) {
    const smf::Song song = ReadMidi(MidiOf(GetParam()));
    ASSERT_EQ(song.error, "") << MidiOf(GetParam());
    const auto first = std::find_if(song.notes.begin(), song.notes.end(),
                                    [](const smf::Note& n) { return n.channel == kTuneChannel; });
    ASSERT_NE(first, song.notes.end()) << "no tune notes";
    // Not a tick late: abc2midi starts one tick in, and the build moves the music to the start.
    EXPECT_EQ(first->start_tick, 0);
    EXPECT_GE(song.length, kMinimumLength);
}

// The player answers within seconds, so the theme must be heard at once: its first eight notes
// within 5 s, and in the first 10 s no melody note left alone (held, or followed by a rest) for
// more than 2 s before the next one. Returns what breaks that, or "".
std::string SlowReveal(const smf::Song& song) {
    const std::vector<smf::Note> lead = smf::LeadingNotes(song, kTuneChannel, SIZE_MAX);
    if (lead.size() < 8) return "fewer than eight notes";
    if (lead[7].start > 5.0)
        return "the eighth note of the tune starts only at " + std::to_string(lead[7].start) + " s";
    // A note written to start at 10 s reads back a few microseconds early from the file's ticks.
    for (std::size_t i = 1; i < lead.size() && lead[i - 1].start < 10.0 - 1e-3; ++i)
        if (lead[i].start - lead[i - 1].start > 2.0)
            return "note " + std::to_string(i) + " at " + std::to_string(lead[i - 1].start) +
                   " s sounds alone for " + std::to_string(lead[i].start - lead[i - 1].start) + " s";
    return "";
}

TEST_P(EachMelody, ThemeRevealsItselfQuickly) {
    const smf::Song song = ReadMidi(MidiOf(GetParam()));
    ASSERT_EQ(song.error, "") << MidiOf(GetParam());
    EXPECT_EQ(SlowReveal(song), "");
}

TEST(AllMelodies, SlowRevealIsFound) {
    const auto song = [](std::vector<double> onsets) {
        smf::Song s;
        for (const double at : onsets) {
            const auto tick = static_cast<std::int64_t>(at * 1000);
            s.notes.push_back({kTuneChannel, 60, 100, tick, tick + 100, at, at + 0.1});
        }
        return s;
    };
    EXPECT_EQ(SlowReveal(song({0, .5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 6, 8, 10, 12.5})), "");
    EXPECT_NE(SlowReveal(song({0, .5, 1, 1.5, 2, 2.5, 3, 5.5, 6})), "");       // eighth note late
    EXPECT_NE(SlowReveal(song({0, .5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 6.5})), "");  // held 2.5 s
    EXPECT_NE(SlowReveal(song({0, 1, 2, 3})), "");                            // too few notes
}

std::string NameOf(const ::testing::TestParamInfo<fs::path>& info) {
    std::string name = songlist::ParseSourceName(info.param.filename().string()).stem;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sources, EachMelody, ::testing::ValuesIn(Sources()), NameOf);

TEST(AllMelodies, FiftySourcesEachBuiltIntoAMidiFile) {
    const auto sources = Sources();
    EXPECT_EQ(sources.size(), static_cast<std::size_t>(songlist::kMelodyCount));
    for (const fs::path& source : sources) EXPECT_TRUE(fs::exists(MidiOf(source))) << MidiOf(source);
}

// An opening as the ear knows it, whatever the key and tempo: the seven steps between its first
// eight notes in semitones, and the time from each note to the next as a share of all seven.
struct Opening {
    std::vector<int> steps;
    std::vector<double> rhythm;
};

Opening OpeningOf(const smf::Song& song) {
    const std::vector<smf::Note> lead = smf::LeadingNotes(song, kTuneChannel, 8);
    Opening out;
    if (lead.size() < 2) return out;
    const auto span = static_cast<double>(lead.back().start_tick - lead.front().start_tick);
    for (std::size_t i = 1; i < lead.size(); ++i) {
        out.steps.push_back(lead[i].pitch - lead[i - 1].pitch);
        out.rhythm.push_back(static_cast<double>(lead[i].start_tick - lead[i - 1].start_tick) / span);
    }
    return out;
}

bool SoundAlike(const Opening& a, const Opening& b) {
    if (a.steps != b.steps) return false;
    for (std::size_t i = 0; i < a.rhythm.size(); ++i)
        if (std::abs(a.rhythm[i] - b.rhythm[i]) > 0.02) return false; // a dotted note differs by more
    return true;
}

TEST(AllMelodies, NoTwoOpenAlikeInAnyKeyOrTempo) {
    std::vector<std::pair<std::string, Opening>> openings;
    for (const fs::path& source : Sources()) {
        const smf::Song song = ReadMidi(MidiOf(source));
        ASSERT_EQ(song.error, "") << MidiOf(source);
        openings.emplace_back(source.filename().string(), OpeningOf(song));
        EXPECT_EQ(openings.back().second.steps.size(), 7u) << source.filename() << ": fewer than eight notes";
    }
    for (std::size_t i = 0; i < openings.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(SoundAlike(openings[i].second, openings[j].second))
                << openings[i].first << " opens like " << openings[j].first;
}

TEST(AllMelodies, OpeningsAreComparedByIntervalsAndRhythm) {
    const auto song = [](std::vector<std::pair<int, int>> notes) { // pitch, ticks to the next
        smf::Song s;
        std::int64_t at = 0;
        for (const auto& [pitch, length] : notes) {
            s.notes.push_back({kTuneChannel, pitch, 100, at, at + length, 0, 0});
            at += length;
        }
        return OpeningOf(s);
    };
    const Opening ode = song({{64, 2}, {64, 2}, {65, 2}, {67, 2}, {67, 2}, {65, 2}, {64, 2}, {62, 2}});
    // A fifth lower and twice as slow: the same tune to the ear.
    const Opening lower = song({{57, 4}, {57, 4}, {58, 4}, {60, 4}, {60, 4}, {58, 4}, {57, 4}, {55, 4}});
    const Opening other_step = song({{64, 2}, {64, 2}, {65, 2}, {67, 2}, {67, 2}, {65, 2}, {64, 2}, {60, 2}});
    const Opening dotted = song({{64, 3}, {64, 1}, {65, 2}, {67, 2}, {67, 2}, {65, 2}, {64, 2}, {62, 2}});
    EXPECT_TRUE(SoundAlike(ode, lower));
    EXPECT_FALSE(SoundAlike(ode, other_step));
    EXPECT_FALSE(SoundAlike(ode, dotted));
}

// The list as the game reads it: lines split at CR LF.
std::vector<std::string> ListLines(const std::string& bytes, std::string& fault) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2) {
        lines.push_back(bytes.substr(from, at - from));
        if (lines.back().find_first_of("\r\n") != std::string::npos)
            fault = "a line ends without CR LF: " + std::to_string(lines.size());
    }
    if (from != bytes.size()) fault = "the last line has no CR LF";
    return lines;
}

// How wide a caption draws on an answer button; the game's font once the build has made it,
// until then a count of letters that fits at the font's expected size.
class TitleWidth {
public:
    TitleWidth() {
        const fs::path description = kData / "Font1.ofi";
        if (fs::exists(description)) font_.emplace(ReadFile(description));
    }
    std::string FontError() const { return font_ ? font_->Error() : ""; }
    bool Fits(const std::string& title_1251, std::string& measured) const {
        if (font_) {
            measured = std::to_string(font_->Width(title_1251)) + " px";
            return font_->Fits(title_1251);
        }
        measured = std::to_string(title_1251.size()) + " letters";
        return title_1251.size() <= kMaxLetters;
    }

private:
    static constexpr std::size_t kMaxLetters = 30;
    std::optional<songlist::TitleWidth> font_;
};

TEST(MelodyList, HundredCrLfLinesNamingEveryMelodyWithItsTitle) {
    const std::string bytes = ReadFile(kData / "List.txt");
    std::string fault;
    const std::vector<std::string> lines = ListLines(bytes, fault);
    EXPECT_EQ(fault, "");
    ASSERT_EQ(lines.size(), 100u);

    const auto sources = Sources();
    ASSERT_EQ(sources.size(), 50u);
    const TitleWidth width;
    ASSERT_EQ(width.FontError(), "") << "Font1.ofi does not load";
    std::map<std::string, int> titles;
    for (std::size_t n = 0; n < 50; ++n) {
        const std::string& file = lines[2 * n];
        const std::string& title = lines[2 * n + 1];
        EXPECT_TRUE(fs::is_regular_file(kMidi / file)) << "line " << 2 * n + 1 << ": " << file;
        EXPECT_EQ(file, MidiOf(sources[n]).filename().string());
        EXPECT_EQ(title.find('\x98'), std::string::npos) << "byte Windows-1251 leaves unassigned";
        // The list is the sources' titles, not a stale copy.
        EXPECT_EQ(cp1251::ToUtf8(title), songlist::ReadAbcHeader(ReadFile(sources[n])).title);
        EXPECT_FALSE(title.empty());
        if (title.empty()) continue;
        // The game shows blanks as they are; one at either end would put a caption off centre.
        EXPECT_NE(title.front(), ' ') << "leading blank in \"" << cp1251::ToUtf8(title) << "\"";
        EXPECT_NE(title.back(), ' ') << "trailing blank in \"" << cp1251::ToUtf8(title) << "\"";
        std::string measured;
        EXPECT_TRUE(width.Fits(title, measured))
            << "\"" << cp1251::ToUtf8(title) << "\" is too wide for a button: " << measured;
        const auto [it, fresh] = titles.emplace(title, static_cast<int>(n));
        EXPECT_TRUE(fresh) << "melodies " << it->second << " and " << n << " share a title";
    }
}

} // namespace
