// What the music needs to know about a MIDI file before it plays: whether a file is one, and which
// instruments it will ask the synthesiser for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace omega {

// The Standard MIDI File inside `file`: all of it when it starts with "MThd", the "data" chunk of a
// RIFF RMID file; nullopt for anything else (including a RIFF file whose data chunk is cut short).
std::optional<std::span<const std::uint8_t>> StandardMidiData(std::span<const std::uint8_t> file);

// True when these first bytes of a file (at least 12 for RMID) say it is a MIDI file.
bool StartsLikeMidi(std::span<const std::uint8_t> head);

struct MidiPreset {
    int bank = 0; // 128 for the percussion channel's kits
    int program = 0;
    friend auto operator<=>(const MidiPreset&, const MidiPreset&) = default;
};

// What a Standard MIDI File asks of the synthesiser: the presets its program changes select
// (bank select, controller 0, followed per channel as the tracks are read in order; channel 10
// takes kits from bank 128), and the channels that sound a note before their first program change,
// which play the channel's default (program 0, drum kit 0 on channel 10). Events are ordered as a
// player meets them: by time, then track, then place in the track. A damaged track is read up to
// the damage.
struct MidiUse {
    std::vector<MidiPreset> presets; // sorted, without repeats, the defaults in use included
    std::uint16_t default_channels = 0; // bit c set: channel c plays its default first
};
MidiUse ScanMidi(std::span<const std::uint8_t> smf);

// The presets of ScanMidi.
std::vector<MidiPreset> MidiPresets(std::span<const std::uint8_t> smf);

// The preset channel c starts on.
constexpr MidiPreset DefaultPreset(int channel) { return channel == 9 ? MidiPreset{128, 0} : MidiPreset{0, 0}; }

} // namespace omega
