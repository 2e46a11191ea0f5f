// The fifty melodies as the build made them: each converts cleanly, starts with its tune at once,
// plays long enough for a whole question, opens differently from every other, and the list the
// game loads names them all with titles that fit the answer buttons.
#include "smf.h"
#include "songlist.h"
#include "title_width.h"

#include "cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(AllMelodies, NoTwoShareTheirFirstEightNotes) {
    std::map<std::vector<int>, std::string> seen;
    for (const fs::path& source : Sources()) {
        const smf::Song song = ReadMidi(MidiOf(source));
        ASSERT_EQ(song.error, "") << MidiOf(source);
        const std::vector<int> opening = smf::LeadingPitches(song, kTuneChannel, 8);
        EXPECT_EQ(opening.size(), 8u) << source.filename();
        const auto [it, fresh] = seen.emplace(opening, source.filename().string());
        EXPECT_TRUE(fresh) << source.filename() << " opens like " << it->second;
    }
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
