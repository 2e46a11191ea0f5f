// MIDI on Windows: the system's own General MIDI synthesiser plays the melody (SDL_mixer's native
// MIDI output, over the multimedia API), so no SoundFont is needed. The mixer's music hook still
// receives silence from Render, which keeps the rest of the music code the same on every system.
// The FluidSynth-only helpers of the class (instrument loading and checks) have no use here and
// are not defined.
#include "midi_synth.h"

#include <SDL_mixer.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace omega {

namespace {
Mix_Music* AsMusic(void* p) { return static_cast<Mix_Music*>(p); }
} // namespace

std::optional<fs::path> FindSoundFontIn(const fs::path&) { return std::nullopt; }

MidiSynth::MidiSynth(int) {}

MidiSynth::~MidiSynth() { Stop(); }

bool MidiSynth::LoadSoundFont(const fs::path&) { return false; }

bool MidiSynth::Play(std::span<const std::uint8_t> file, std::int32_t plays) {
    Stop();
    const auto smf = StandardMidiData(file);
    if (!smf) return false;
    // The native player converts the whole file when it loads it, so the bytes need not outlive
    // this call.
    SDL_RWops* rw = SDL_RWFromConstMem(smf->data(), static_cast<int>(smf->size()));
    if (rw == nullptr) return false;
    Mix_Music* music = Mix_LoadMUSType_RW(rw, MUS_MID, 1);
    if (music == nullptr) return false;
    if (Mix_PlayMusic(music, plays > 0 ? plays : -1) != 0) {
        Mix_FreeMusic(music);
        return false;
    }
    std::lock_guard lock(render_mutex_);
    player_ = music;
    return true;
}

void MidiSynth::StopLocked() {
    if (player_ == nullptr) return;
    Mix_HaltMusic();
    Mix_FreeMusic(AsMusic(player_));
    player_ = nullptr;
}

void MidiSynth::Stop() {
    std::lock_guard lock(render_mutex_);
    StopLocked();
}

bool MidiSynth::Playing() const {
    std::lock_guard lock(render_mutex_);
    return player_ != nullptr && Mix_PlayingMusic() != 0;
}

void MidiSynth::Render(std::int16_t* out, int frames) {
    std::fill(out, out + 2 * frames, std::int16_t{0});
}

} // namespace omega
