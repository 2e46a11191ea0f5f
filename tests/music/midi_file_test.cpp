// Recognising MIDI files by content, finding the instruments they use, and finding a SoundFont.
#include "audio_fixtures.h"
#include "midi_file.h"
#include "midi_synth.h"

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;
using musictest::Bytes;
using musictest::MidiTrack;
using omega::MidiPreset;
using namespace std::string_view_literals;

namespace {

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

const Bytes kNote = musictest::FluteNote(69, 0.5);
const Bytes kOddNote = Concat({kNote, Bytes{0}}); // a MIDI file of odd length, padded inside RIFF

// A RIFF RMID file with a 3-byte (odd, so padded) chunk before its data chunk.
Bytes RmidWithListChunk(const Bytes& smf) {
    Bytes riff = musictest::AsRmid(smf);
    const Bytes list = Concat({Text("LIST"), Bytes{3, 0, 0, 0}, Text("abc"), Bytes{0}});
    riff.insert(riff.begin() + 12, list.begin(), list.end());
    riff[4] = static_cast<std::uint8_t>(riff[4] + list.size()); // small sizes: no carry
    return riff;
}

struct DataCase {
    const char* name;
    Bytes file;
    std::optional<Bytes> expected;
};

TEST(StandardMidiData, FindsTheMidiInsideEveryKindOfFile) {
    Bytes wrong_size = musictest::AsRmid(kNote);
    wrong_size[16] = 0xFF; // the data chunk claims more than the file holds
    Bytes not_smf = musictest::AsRmid(Text("this is no MIDI"));
    const DataCase cases[] = {
        {"plain MIDI", kNote, kNote},
        {"RMID", musictest::AsRmid(kNote), kNote},
        {"RMID, odd length", musictest::AsRmid(kOddNote), kOddNote},
        {"RMID, chunk before data", RmidWithListChunk(kNote), kNote},
        {"WAV", musictest::SineWav(440, 0.01), std::nullopt},
        {"RMID, data cut short", wrong_size, std::nullopt},
        {"RMID holding no MIDI", not_smf, std::nullopt},
        {"empty", {}, std::nullopt},
        {"three bytes of a header", Text("MTh"), std::nullopt},
        {"RIFF header only", Text("RIFF\x04\0\0\0RMID"sv), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = omega::StandardMidiData(c.file);
        ASSERT_EQ(data.has_value(), c.expected.has_value());
        if (data) {
            EXPECT_EQ(Bytes(data->begin(), data->end()), *c.expected);
        }
        // The quick look at a file's first 12 bytes agrees for every well-formed case.
        if (c.expected) {
            const auto head = std::span(c.file).first(std::min<std::size_t>(12, c.file.size()));
            EXPECT_TRUE(omega::StartsLikeMidi(head));
        }
    }
    EXPECT_FALSE(omega::StartsLikeMidi(musictest::SineWav(440, 0.01)));
    EXPECT_FALSE(omega::StartsLikeMidi(Text("OggS\0\0\0\0\0\0\0\0"sv)));
}

// Two format-0 files' tracks as one format-1 file, in this order.
Bytes TwoTracks(const Bytes& first, const Bytes& second) {
    Bytes file = first;
    file[9] = 1;  // format 1
    file[11] = 2; // two tracks
    file.insert(file.end(), second.begin() + 14, second.end());
    return file;
}

struct PresetCase {
    const char* name;
    Bytes smf;
    std::vector<MidiPreset> expected;
    std::uint16_t default_channels = 0;
};

TEST(ScanMidi, FindsTheInstrumentsAndTheChannelsThatPlayTheirDefault) {
    Bytes truncated = MidiTrack().Program(0, 40).Note(0, 60, 100).Program(0, 41).File();
    truncated.resize(truncated.size() - 6); // cut inside the last program change's track end
    Bytes overlong = MidiTrack().Program(0, 12).File(false);
    overlong[21] = 0x7F; // the track claims more bytes than the file has
    const PresetCase cases[] = {
        {"flute", kNote, {{0, 73}}},
        {"drum channel takes kits", MidiTrack().Program(9, 25).File(), {{128, 25}}},
        {"bank select holds for its channel only",
         MidiTrack().Controller(1, 0, 8).Program(1, 4).Program(2, 4).Program(1, 5).File(),
         {{0, 4}, {8, 4}, {8, 5}}},
        {"running status", MidiTrack().Program(3, 5).Raw({6}).File(), {{0, 5}, {0, 6}}},
        {"meta and sysex events skipped",
         MidiTrack().Raw({0xFF, 0x03, 2, 'a', 'b'}).Raw({0xF0, 3, 0x7E, 0x7F, 0xF7}).Program(0, 19).File(),
         {{0, 19}}},
        {"a data byte after a meta event ends the track",
         MidiTrack().Program(0, 1).Raw({0xFF, 0x01, 0}).Raw({40}).Program(0, 2).File(), {{0, 1}}},
        {"cut short: read up to the cut", truncated, {{0, 40}}},
        {"track longer than the file", overlong, {{0, 12}}},
        {"no tracks", Bytes(kNote.begin(), kNote.begin() + 14), {}},
        {"a note before the program change plays the piano first",
         MidiTrack().Note(0, 60, 100).Program(0, 40).Note(0, 60, 100).File(), {{0, 0}, {0, 40}}, 0x0001},
        {"drums with no program change play kit 0", MidiTrack().Note(9, 36, 100).File(), {{128, 0}}, 0x0200},
        {"a note of velocity 0 is a release, not a note",
         MidiTrack().Raw({0x92, 60, 0}).Program(2, 7).Note(2, 60, 100).File(), {{0, 7}}},
        {"a program change on another channel does not count",
         MidiTrack().Program(1, 7).Note(0, 60, 100).File(), {{0, 0}, {0, 7}}, 0x0001},
        {"at the same time, the earlier track goes first",
         TwoTracks(MidiTrack().Note(0, 60, 100).File(), MidiTrack().Program(0, 40).File()), {{0, 0}, {0, 40}}, 0x0001},
        {"a later track's program change comes too late only if it is later in time",
         TwoTracks(MidiTrack().Rest(10).Note(0, 60, 100).File(), MidiTrack().Program(0, 40).File()), {{0, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const omega::MidiUse use = omega::ScanMidi(c.smf);
        EXPECT_EQ(use.presets, c.expected);
        EXPECT_EQ(use.default_channels, c.default_channels);
    }
}

struct SoundFontCase {
    const char* name;
    std::function<void(const fs::path&)> lay_out;
    std::optional<std::string> expected; // relative to the folder
};

void Touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    musictest::WriteFile(p, Text("sfbk"));
}

TEST(FindSoundFont, PrefersFluidR3ThenOtherGeneralMidiSoundFonts) {
    const SoundFontCase cases[] = {
        {"FluidR3 first",
         [](const fs::path& d) {
             Touch(d / "sf2/TimGM6mb.sf2");
             Touch(d / "sf2/FluidR3_GM.sf2");
             Touch(d / "sf3/default-GM.sf3");
         },
         "sf2/FluidR3_GM.sf2"},
        {"the default link over TimGM6mb",
         [](const fs::path& d) {
             Touch(d / "other/real.sf2");
             Touch(d / "sf2/TimGM6mb.sf2");
             fs::create_symlink("../other/real.sf2", d / "sf2/default-GM.sf2");
         },
         "sf2/default-GM.sf2"},
        {"a dangling link is passed over",
         [](const fs::path& d) {
             fs::create_directories(d / "sf2");
             fs::create_symlink("/nonexistent/x.sf2", d / "sf2/default-GM.sf2");
             Touch(d / "sf3/default-GM.sf3");
         },
         "sf3/default-GM.sf3"},
        {"any other SoundFont, by name",
         [](const fs::path& d) {
             Touch(d / "sf2/zeta.sf2");
             Touch(d / "sf2/beta.sf2");
             Touch(d / "sf2/alpha.txt");
         },
         "sf2/beta.sf2"},
        {"an sf3 when there is no sf2", [](const fs::path& d) { Touch(d / "sf3/piano.sf3"); },
         "sf3/piano.sf3"},
        {"a folder is no SoundFont",
         [](const fs::path& d) { fs::create_directories(d / "sf2/FluidR3_GM.sf2"); }, std::nullopt},
        {"nothing installed", [](const fs::path&) {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        musictest::TempDir dir;
        c.lay_out(dir.path());
        const auto found = omega::FindSoundFontIn(dir.path());
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            EXPECT_EQ(*found, dir.path() / *c.expected);
        }
    }
}

} // namespace
