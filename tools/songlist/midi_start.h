// Moves a Standard MIDI File's music to its start: abc2midi writes every track's first event one
// tick in, and a melody that starts late by even that much is not the melody starting at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace songlist {

struct MidiShift {
    std::string bytes;   // the file with the leading delay removed; empty on error
    long long removed = 0; // ticks the music moved earlier
    std::string error;   // why the file could not be read; empty on success
};

// Moves every event of every track earlier by the tick of the file's first sounding note (a note-on
// of velocity above 0, in any track); events before it (names, tempo, instruments) move to tick 0
// in their order. Times between events after that note are unchanged, so the music is the same,
// only started at once. A file whose first note is already at 0, or that has no notes, comes back
// as it was. Chunks other than tracks are copied untouched.
//
// With `channel_volume` (0 to 127), every channel gets that MIDI channel volume (controller 7) just
// before its first event: how the build evens out the melodies' loudness, one level for all of a
// melody's instruments so that their balance stays as written.
MidiShift StartAtFirstNote(std::string_view smf, std::optional<int> channel_volume = std::nullopt);

// The channel volume that changes a melody's level by `gain_db` from General MIDI's default of 100
// (FluidSynth, like the GM recommendation, attenuates by 40·log10(volume/127) dB); nullopt when
// the gain is beyond what the controller reaches (above about +4.1 dB or below -60 dB).
std::optional<int> ChannelVolumeFor(double gain_db);

} // namespace songlist
