// One FluidSynth synthesiser with a General MIDI SoundFont and a MIDI file player, rendering into
// a buffer on demand: the audio callback pulls from it live, and it renders offline just as well.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <span>

#include <fluidsynth.h>

#include "midi_file.h"

namespace omega {

// The General MIDI SoundFont to use under `sounds` (normally /usr/share/sounds): FluidR3_GM.sf2,
// then the other General MIDI SoundFonts Debian installs, then any *.sf2 in sf2/ and *.sf3 in sf3/
// (in name order). Only regular files count, so a dangling alternatives link is passed over.
std::optional<std::filesystem::path> FindSoundFontIn(const std::filesystem::path& sounds);

class MidiSynth {
public:
    // Samples are produced at `sample_rate`, as interleaved stereo.
    explicit MidiSynth(int sample_rate);
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // Loads the SoundFont, its samples only as instruments are used. Slow (a tenth of a second for
    // FluidR3_GM); call it once, off any thread that must stay responsive. False when it fails.
    bool LoadSoundFont(const std::filesystem::path& path);
    bool HasSoundFont() const { return soundfont_id_ >= 0; }

    // Replaces whatever plays with this file (a Standard MIDI File or RMID), played `plays` times,
    // forever when `plays` <= 0. The instruments it selects are loaded here, on the calling
    // thread, so that the rendering thread never waits for the disk. Returns false, leaving
    // silence, when there is no SoundFont or the bytes are not a MIDI file that FluidSynth loads
    // and that lasts some time.
    bool Play(std::span<const std::uint8_t> file, std::int32_t plays);
    // Silences the synthesiser at once.
    void Stop();
    // True while a file is playing (including its remaining repeats).
    bool Playing() const;

    // The instruments held in memory: the melody playing's, and the defaults a reset selects.
    const std::set<MidiPreset>& Pinned() const { return pinned_; }

    // Renders `frames` interleaved stereo frames; silence when nothing plays. Safe to call from
    // the audio thread while another thread calls Play or Stop.
    void Render(std::int16_t* out, int frames);

private:
    void StopLocked();
    // Pins `preset` (or the default the synthesiser falls back to), loading its samples; returns
    // the presets that play it.
    std::set<MidiPreset> Preload(const MidiPreset& preset);
    // Unpins every preset not in `keep`; with no channel holding it, its samples leave memory.
    void ReleaseAllBut(const std::set<MidiPreset>& keep);
    // Every channel as a fresh synthesiser has it, on its default instrument where `default_channels`
    // has its bit, else on none (so that no instrument stays selected, and loaded, for nothing).
    void ResetChannels(std::uint16_t default_channels);

    static constexpr int kChannels = 16, kControllers = 128;
    std::array<std::array<int, kControllers>, kChannels> initial_cc_{};
    bool Loads(std::span<const std::uint8_t> smf);

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int soundfont_id_ = -1;
    // A silent synthesiser with no SoundFont, where a file is tried before it is played: FluidSynth
    // retries a file it cannot load, or one that lasts no time, without end when told to repeat
    // it forever, inside the render.
    fluid_settings_t* checker_settings_ = nullptr;
    fluid_synth_t* checker_ = nullptr;
    // Presets pinned for the melody playing: only its instruments are held in memory. Loading one
    // again for a later melody costs 10-30 ms, paid before that melody starts.
    std::set<MidiPreset> pinned_;
    // Held by Render and around every change of the player, which FluidSynth does not guard
    // against a render running at the same time. Never held while loading from disk.
    mutable std::mutex render_mutex_;
    fluid_player_t* player_ = nullptr;
};

} // namespace omega
