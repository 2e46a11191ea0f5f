// A small Standard MIDI File reader for checking what abc2midi made: the notes with their times in
// seconds (through the file's tempo map) and the file's length.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace smf {

struct Note {
    int channel = 0; // 0 to 15
    int pitch = 0;
    int velocity = 0;
    std::int64_t start_tick = 0;
    std::int64_t end_tick = 0;
    double start = 0; // seconds
    double end = 0;
};

struct Song {
    int format = 0;
    int division = 0;        // ticks per quarter note
    std::vector<Note> notes; // in order of start, then channel, then pitch
    double length = 0;       // seconds to the last note's end
    std::string error;       // set when the file could not be read; the rest is then empty
};

Song Read(std::span<const std::uint8_t> bytes);

// The first `count` notes of a channel as a tune is heard (all of them when `count` is SIZE_MAX): one pitch per onset, the highest when
// several notes start together (a melody note over its own harmony).
std::vector<Note> LeadingNotes(const Song& song, int channel, std::size_t count);
std::vector<int> LeadingPitches(const Song& song, int channel, std::size_t count);

} // namespace smf
