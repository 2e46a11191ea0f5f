// Any bytes as a music file: the engine's check whether it is MIDI and its scan for the
// instruments to load.
#include "midi_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const bool looks = omega::StartsLikeMidi(file);
    const auto smf = omega::StandardMidiData(file);
    if (smf && !looks) std::abort(); // whatever is played must have passed the first look
    if (smf) {
        const auto presets = omega::MidiPresets(*smf);
        for (const omega::MidiPreset& p : presets)
            if (p.bank < 0 || p.bank > 128 || p.program < 0 || p.program > 127) std::abort();
    }
    return 0;
}
