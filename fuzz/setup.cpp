// Any bytes as "Setup.ini": read, and when read, written and read back to the same values.
#include "SetupFile.h"

#include <cstdlib>

namespace {
// Field by field over the nine values the round trip must keep; a field left out here is not
// checked.
bool Same(const SetupValues& a, const SetupValues& b) {
    return a.ScreenWidth == b.ScreenWidth && a.ScreenHeight == b.ScreenHeight && a.ColorDepth == b.ColorDepth &&
           a.FullScreen == b.FullScreen && a.VSync == b.VSync && a.Shadows == b.Shadows &&
           a.MusicVolume == b.MusicVolume && a.SoundVolume == b.SoundVolume && a.DeveloperMode == b.DeveloperMode;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SetupParse parsed = ParseSetup(std::string_view(reinterpret_cast<const char*>(data), size));
    // Only input that reads is checked; any other outcome ends the run quietly.
    if (parsed.outcome != SetupParse::kRead) return 0;
    const std::string written = SerializeSetup(parsed.values);
    const SetupParse again = ParseSetup(written);
    if (again.outcome != SetupParse::kRead || !Same(again.values, parsed.values)) std::abort();
    // The text written from the read-back values must match the first text byte for byte, so
    // writing is stable after one round.
    if (SerializeSetup(again.values) != written) std::abort();
    return 0;
}
