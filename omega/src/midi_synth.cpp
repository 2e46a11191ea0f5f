#include "midi_synth.h"

#include <algorithm>
#include <array>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace omega {

namespace {

// Hands the pages that FluidSynth freed back to the system. glibc keeps freed memory in its arenas
// for reuse: the SoundFont's parsing leaves megabytes behind, and so do the samples of a melody
// that is over, since the next melody's instruments come in other sizes.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec); // follows links, so a dangling one is not a file
}

// Regular files in `folder` ending in `extension`, in name order.
std::vector<fs::path> FilesWithExtension(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (it->path().extension() == extension && IsRegularFile(it->path()))
            found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

std::optional<fs::path> FindSoundFontIn(const fs::path& sounds) {
    // Debian's General MIDI SoundFonts, best first (fluid-soundfont-gm, the alternatives links,
    // timgm6mb-soundfont, musescore-general-soundfont).
    static constexpr std::array<std::string_view, 6> kKnown = {
        "sf2/FluidR3_GM.sf2", "sf3/FluidR3_GM.sf3",          "sf2/default-GM.sf2",
        "sf2/TimGM6mb.sf2",   "sf3/default-GM.sf3", "sf3/MuseScore_General.sf3"};
    for (const std::string_view name : kKnown) {
        fs::path candidate = sounds / name;
        if (IsRegularFile(candidate)) return candidate;
    }
    for (const auto& [folder, extension] : {std::pair{"sf2", ".sf2"}, std::pair{"sf3", ".sf3"}}) {
        auto files = FilesWithExtension(sounds / folder, extension);
        if (!files.empty()) return files.front();
    }
    return std::nullopt;
}

MidiSynth::MidiSynth(int sample_rate) {
    settings_ = new_fluid_settings();
    fluid_settings_setnum(settings_, "synth.sample-rate", static_cast<double>(sample_rate));
    // Samples load when an instrument is first selected, not all 140 MB up front.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    // The player advances with the samples rendered, not with a system timer, so it follows
    // whoever pulls audio: the output's callback live, or a loop offline.
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    // FluidSynth's default gain (0.2) leaves General MIDI melodies near -37 dBFS, far quieter
    // than recorded music through the same output; 0.7 lifts them by 11 dB with headroom left.
    fluid_settings_setnum(settings_, "synth.gain", 0.7);
    // The player would reset the synthesiser as a song starts, inside the render, selecting the
    // piano and the drum kit on every channel and so loading their samples there; Play resets the
    // channels itself, before the song starts, with only what the song plays.
    fluid_settings_setint(settings_, "player.reset-synth", 0);
    synth_ = new_fluid_synth(settings_);
    if (synth_ != nullptr) {
        for (int c = 0; c < kChannels; ++c)
            for (int n = 0; n < kControllers; ++n)
                fluid_synth_get_cc(synth_, c, n, &initial_cc_[static_cast<std::size_t>(c)][static_cast<std::size_t>(n)]);
    }

    checker_settings_ = new_fluid_settings();
    fluid_settings_setint(checker_settings_, "synth.reverb.active", 0);
    fluid_settings_setint(checker_settings_, "synth.chorus.active", 0);
    fluid_settings_setint(checker_settings_, "synth.polyphony", 1);
    fluid_settings_setstr(checker_settings_, "player.timing-source", "sample");
    checker_ = new_fluid_synth(checker_settings_);
}

MidiSynth::~MidiSynth() {
    {
        std::lock_guard lock(render_mutex_);
        if (player_ != nullptr) delete_fluid_player(player_);
        player_ = nullptr;
    }
    if (synth_ != nullptr) delete_fluid_synth(synth_);
    if (settings_ != nullptr) delete_fluid_settings(settings_);
    if (checker_ != nullptr) delete_fluid_synth(checker_);
    if (checker_settings_ != nullptr) delete_fluid_settings(checker_settings_);
}

bool MidiSynth::LoadSoundFont(const fs::path& path) {
    if (synth_ == nullptr || HasSoundFont()) return HasSoundFont();
    // Without selecting presets: that would load the piano's and the drum kit's samples now,
    // megabytes that the menu does not need; the first melody loads what it plays.
    const int id = fluid_synth_sfload(synth_, path.c_str(), 0);
    if (id == FLUID_FAILED) return false;
    soundfont_id_ = id;
    ReturnFreedMemory();
    return true;
}

std::set<MidiPreset> MidiSynth::Preload(const MidiPreset& preset) {
    std::set<MidiPreset> loaded{preset};
    if (!pinned_.contains(preset) &&
        fluid_synth_pin_preset(synth_, soundfont_id_, preset.bank, preset.program) == FLUID_OK) {
        pinned_.insert(preset);
    }
    if (!pinned_.contains(preset)) {
        // A missing preset: the synthesiser falls back to the bank's default, so load that.
        const MidiPreset fallback = preset.bank == 128 ? MidiPreset{128, 0} : MidiPreset{0, preset.program};
        if (fallback != preset) loaded.merge(Preload(fallback));
    }
    return loaded;
}

namespace {
// Controllers a reset sets back by value. Bank select goes through its own call; data entry and
// the parameter numbers would act on what they point at; 120-127 are commands, not settings.
bool PlainController(int n) {
    return n != 0 && n != 32 && n != 6 && n != 38 && !(n >= 96 && n <= 101) && n < 120;
}
} // namespace

void MidiSynth::ResetChannels(std::uint16_t default_channels) {
    for (int c = 0; c < kChannels; ++c) {
        const auto& initial = initial_cc_[static_cast<std::size_t>(c)];
        for (int n = 0; n < kControllers; ++n) {
            int value = 0;
            if (PlainController(n) && fluid_synth_get_cc(synth_, c, n, &value) == FLUID_OK &&
                value != initial[static_cast<std::size_t>(n)])
                fluid_synth_cc(synth_, c, n, initial[static_cast<std::size_t>(n)]);
        }
        fluid_synth_pitch_bend(synth_, c, 8192);
        fluid_synth_pitch_wheel_sens(synth_, c, 2);
        fluid_synth_channel_pressure(synth_, c, 0);
        fluid_synth_bank_select(synth_, c, 0);
        // A channel the song selects a program on before it plays keeps no instrument till then;
        // one that plays at once starts on its default, which Play has loaded.
        if ((default_channels & (1u << c)) != 0) {
            const MidiPreset d = DefaultPreset(c);
            fluid_synth_program_select(synth_, c, soundfont_id_, d.bank, d.program);
        } else {
            fluid_synth_unset_program(synth_, c);
        }
    }
}

void MidiSynth::ReleaseAllBut(const std::set<MidiPreset>& keep) {
    bool released = false;
    for (auto it = pinned_.begin(); it != pinned_.end();) {
        if (keep.contains(*it)) {
            ++it;
            continue;
        }
        fluid_synth_unpin_preset(synth_, soundfont_id_, it->bank, it->program);
        it = pinned_.erase(it);
        released = true;
    }
    if (released) ReturnFreedMemory();
}

bool MidiSynth::Loads(std::span<const std::uint8_t> smf) {
    if (checker_ == nullptr) return false;
    fluid_player_t* trial = new_fluid_player(checker_);
    if (trial == nullptr) return false;
    // The file's events go nowhere: only whether it loads, and how long it lasts, matter here.
    fluid_player_set_playback_callback(trial, [](void*, fluid_midi_event_t*) { return FLUID_OK; },
                                       nullptr);
    bool loads = false;
    if (fluid_player_add_mem(trial, smf.data(), smf.size()) == FLUID_OK &&
        fluid_player_play(trial) == FLUID_OK) {
        // The player reads the file on the first block rendered.
        std::array<std::int16_t, 2 * 64> block{};
        fluid_synth_write_s16(checker_, 64, block.data(), 0, 2, block.data(), 1, 2);
        loads = fluid_player_get_status(trial) == FLUID_PLAYER_PLAYING &&
                fluid_player_get_total_ticks(trial) > 0;
    }
    delete_fluid_player(trial);
    return loads;
}

bool MidiSynth::Play(std::span<const std::uint8_t> file, std::int32_t plays) {
    Stop();
    const auto smf = StandardMidiData(file);
    if (!smf || !HasSoundFont() || !Loads(*smf)) return false;

    // Load the instruments before the player starts: selecting one that is not loaded reads it
    // from disk inside the render, and the output would stall.
    const MidiUse use = ScanMidi(*smf);
    std::set<MidiPreset> keep;
    for (const MidiPreset& preset : use.presets) keep.merge(Preload(preset));
    {
        std::lock_guard lock(render_mutex_);
        ResetChannels(use.default_channels);
    }
    ReleaseAllBut(keep);

    std::lock_guard lock(render_mutex_);
    player_ = new_fluid_player(synth_);
    if (player_ == nullptr) return false;
    if (fluid_player_add_mem(player_, smf->data(), smf->size()) != FLUID_OK) {
        StopLocked();
        return false;
    }
    fluid_player_set_loop(player_, plays > 0 ? plays : -1);
    if (fluid_player_play(player_) != FLUID_OK) {
        StopLocked();
        return false;
    }
    return true;
}

void MidiSynth::StopLocked() {
    if (player_ != nullptr) {
        delete_fluid_player(player_);
        player_ = nullptr;
    }
    // The deleted player leaves its notes sounding: cut them, the next melody starts clean.
    if (synth_ != nullptr) fluid_synth_all_sounds_off(synth_, -1);
}

void MidiSynth::Stop() {
    std::lock_guard lock(render_mutex_);
    StopLocked();
}

bool MidiSynth::Playing() const {
    std::lock_guard lock(render_mutex_);
    return player_ != nullptr && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
}

void MidiSynth::Render(std::int16_t* out, int frames) {
    std::lock_guard lock(render_mutex_);
    if (synth_ == nullptr ||
        fluid_synth_write_s16(synth_, frames, out, 0, 2, out, 1, 2) != FLUID_OK) {
        std::fill(out, out + 2 * frames, std::int16_t{0});
    }
}

} // namespace omega
