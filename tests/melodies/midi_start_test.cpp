// Moving a built melody to its first note: every event keeps its order and its distance from the
// next, only the silence before the first note goes; a slip here shifts or breaks every melody.
#include "midi_bytes.h"
#include "midi_start.h"
#include "smf.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace midi_bytes;

const Bytes kName = {0x00, 0xFF, 0x03, 0x01, 't'};
const Bytes kTempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};

TEST(MidiStart, SilenceBeforeTheFirstNoteIsRemovedFromEveryTrack) {
    struct Case {
        const char* what;
        Bytes in;
        Bytes out;
        long long removed;
    };
    const Case cases[] = {
        {"one tick in, as abc2midi writes: instrument and note move to 0, the rest keeps its spacing",
         File({Cat({kTempo, kEnd}),
               Cat({kName, {0x01, 0xC0, 5}, {0x00, 0x90, 60, 100}, {0x83, 0x5F, 0x80, 60, 0},
                    {0x01, 0x90, 62, 80}, {0x83, 0x5F, 0x80, 62, 0}, kEnd})}),
         File({Cat({kTempo, kEnd}),
               Cat({kName, {0x00, 0xC0, 5}, {0x00, 0x90, 60, 100}, {0x83, 0x5F, 0x80, 60, 0},
                    {0x01, 0x90, 62, 80}, {0x83, 0x5F, 0x80, 62, 0}, kEnd})}),
         1},
        {"a delay of two delta bytes shrinks the track by one byte",
         File({Cat({kTempo, {0x81, 0x48, 0x90, 60, 100}, {0x60, 0x80, 60, 0}, kEnd})}, 96, 0),
         File({Cat({kTempo, {0x00, 0x90, 60, 100}, {0x60, 0x80, 60, 0}, kEnd})}, 96, 0), 200},
        {"the earliest note of all tracks sets the shift; a meta event inside the silence goes to 0",
         File({Cat({{0x01, 0xFF, 0x01, 0x01, 'a'}, {0x04, 0x91, 40, 90}, {0x10, 0x81, 40, 0}, kEnd}),
               Cat({{0x03, 0x92, 70, 90}, {0x10, 0x82, 70, 0}, kEnd})}),
         File({Cat({{0x00, 0xFF, 0x01, 0x01, 'a'}, {0x02, 0x91, 40, 90}, {0x10, 0x81, 40, 0}, kEnd}),
               Cat({{0x00, 0x92, 70, 90}, {0x10, 0x82, 70, 0}, kEnd})}),
         3},
        {"running status continues across the rewritten delta",
         File({Cat({{0x05, 0x90, 60, 100}, {0x10, 60, 0}, {0x00, 64, 100}, {0x10, 64, 0}, kEnd})}),
         File({Cat({{0x00, 0x90, 60, 100}, {0x10, 60, 0}, {0x00, 64, 100}, {0x10, 64, 0}, kEnd})}),
         5},
        {"a note-on of velocity 0 is a note-off and does not count as the first note",
         File({Cat({{0x02, 0x90, 60, 0}, {0x03, 0x90, 62, 100}, {0x10, 0x80, 62, 0}, kEnd})}),
         File({Cat({{0x00, 0x90, 60, 0}, {0x00, 0x90, 62, 100}, {0x10, 0x80, 62, 0}, kEnd})}), 5},
        {"a chunk that is not a track is copied as it is",
         Cat({File({Cat({{0x02, 0x90, 60, 100}, {0x10, 0x80, 60, 0}, kEnd})}),
              Chunk("XFIH", {1, 2, 3})}),
         Cat({File({Cat({{0x00, 0x90, 60, 100}, {0x10, 0x80, 60, 0}, kEnd})}),
              Chunk("XFIH", {1, 2, 3})}),
         2},
        {"first note already at 0: unchanged",
         File({Cat({kName, {0x00, 0x90, 60, 100}, {0x10, 0x80, 60, 0}, {0x05, 0xFF, 0x2F, 0x00}})}),
         File({Cat({kName, {0x00, 0x90, 60, 100}, {0x10, 0x80, 60, 0}, {0x05, 0xFF, 0x2F, 0x00}})}),
         0},
        {"no notes at all: unchanged",
         File({Cat({{0x07, 0xC0, 5}, kEnd})}), File({Cat({{0x07, 0xC0, 5}, kEnd})}), 0},
    };
    for (const Case& c : cases) {
        const songlist::MidiShift moved = songlist::StartAtFirstNote(AsString(c.in));
        EXPECT_EQ(moved.error, "") << c.what;
        EXPECT_EQ(moved.bytes, AsString(c.out)) << c.what;
        EXPECT_EQ(moved.removed, c.removed) << c.what;
    }
}

TEST(MidiStart, MovedFileReadsBackWithTheSameNotesEarlier) {
    // Two tracks, a tempo change inside the music: the notes keep pitch, length and order.
    const Bytes in = File({Cat({kTempo, {0x83, 0x61, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}, kEnd}),
                           Cat({{0x01, 0x90, 60, 100}, {0x83, 0x5F, 0x80, 60, 0},
                                {0x01, 0x90, 62, 90}, {0x83, 0x5F, 0x80, 62, 0}, kEnd})});
    const songlist::MidiShift moved = songlist::StartAtFirstNote(AsString(in));
    ASSERT_EQ(moved.error, "");
    const smf::Song before = smf::Read(in);
    const auto& after_bytes = moved.bytes;
    const smf::Song after = smf::Read(
        {reinterpret_cast<const std::uint8_t*>(after_bytes.data()), after_bytes.size()});
    ASSERT_EQ(after.error, "");
    ASSERT_EQ(after.notes.size(), before.notes.size());
    for (std::size_t i = 0; i < after.notes.size(); ++i) {
        EXPECT_EQ(after.notes[i].pitch, before.notes[i].pitch);
        EXPECT_EQ(after.notes[i].start_tick, before.notes[i].start_tick - 1);
        EXPECT_EQ(after.notes[i].end_tick, before.notes[i].end_tick - 1);
    }
    EXPECT_DOUBLE_EQ(after.notes[0].start, 0.0);
    // The second note starts on the tempo change, which moved with it: a quarter at 60 bpm.
    EXPECT_DOUBLE_EQ(after.notes[1].end - after.notes[1].start, 479.0 / 480.0);
}

TEST(MidiStart, ChannelVolumeGoesBeforeEachChannelsFirstEventOnce) {
    // Two channels in one track (one of them continued by running status), a third in another;
    // a file whose music already starts at 0 still gets its volume.
    const Bytes in = File({Cat({kTempo, kEnd}),
                           Cat({{0x00, 0xC0, 5}, {0x00, 0x90, 60, 100}, {0x00, 0x91, 40, 90},
                                {0x60, 0x80, 60, 0}, {0x00, 40, 0}, kEnd}),
                           Cat({{0x00, 0x92, 70, 80}, {0x60, 0x82, 70, 0}, kEnd})});
    const Bytes out = File({Cat({kTempo, kEnd}),
                            Cat({{0x00, 0xB0, 7, 87, 0x00, 0xC0, 5}, {0x00, 0x90, 60, 100},
                                 {0x00, 0xB1, 7, 87, 0x00, 0x91, 40, 90}, {0x60, 0x80, 60, 0},
                                 {0x00, 40, 0}, kEnd}),
                            Cat({{0x00, 0xB2, 7, 87, 0x00, 0x92, 70, 80}, {0x60, 0x82, 70, 0}, kEnd})});
    const songlist::MidiShift moved = songlist::StartAtFirstNote(AsString(in), 87);
    EXPECT_EQ(moved.error, "");
    EXPECT_EQ(moved.bytes, AsString(out));
    EXPECT_EQ(songlist::StartAtFirstNote(AsString(in), 128).error, "channel volume out of range");
}

TEST(MidiStart, GainInDecibelsBecomesChannelVolume) {
    // 40·log10(v/100) dB from General MIDI's default volume of 100, within what 7 bits can hold.
    EXPECT_EQ(songlist::ChannelVolumeFor(0), 100);
    EXPECT_EQ(songlist::ChannelVolumeFor(-6), 71);
    EXPECT_EQ(songlist::ChannelVolumeFor(4), 126);
    EXPECT_EQ(songlist::ChannelVolumeFor(4.5), std::nullopt);
    EXPECT_EQ(songlist::ChannelVolumeFor(-61), std::nullopt);
}

TEST(MidiStart, DamagedFilesAreRefused) {
    struct Case {
        const char* what;
        Bytes file;
    };
    Bytes cut = File({Cat({{0x01, 0x90, 60, 100}, {0x10, 0x80, 60, 0}, kEnd})});
    cut.resize(cut.size() - 3);
    const Case cases[] = {
        {"empty", {}},
        {"not MIDI", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0}},
        {"header too short", Chunk("MThd", {0, 1})},
        {"chunk cut short", cut},
        {"data byte with no status before it", File({Cat({{0x01, 60, 100}, kEnd})})},
        {"note cut short", File({{0x01, 0x90, 60}})},
        {"meta event longer than its track", File({{0x00, 0xFF, 0x01, 0x09, 'a'}})},
        {"delta time of five bytes", File({{0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1}})},
        {"status byte inside a note", File({Cat({{0x01, 0x90, 60, 0x90}, kEnd})})},
    };
    for (const Case& c : cases) {
        const songlist::MidiShift moved = songlist::StartAtFirstNote(AsString(c.file));
        EXPECT_NE(moved.error, "") << c.what;
        EXPECT_EQ(moved.bytes, "") << c.what;
    }
}

} // namespace
