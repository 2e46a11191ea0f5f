#include "midi_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>

namespace omega {

namespace {

using Bytes = std::span<const std::uint8_t>;

bool HasTag(Bytes data, std::size_t at, const char (&tag)[5]) {
    return data.size() >= at + 4 && std::memcmp(data.data() + at, tag, 4) == 0;
}

std::uint32_t BigEndian32(Bytes data, std::size_t at) {
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
           (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
}

std::uint32_t LittleEndian32(Bytes data, std::size_t at) {
    return std::uint32_t{data[at]} | (std::uint32_t{data[at + 1]} << 8) |
           (std::uint32_t{data[at + 2]} << 16) | (std::uint32_t{data[at + 3]} << 24);
}

// A variable-length quantity at `pos` (at most four bytes); false when the track ends inside it.
bool ReadVarLen(Bytes track, std::size_t& pos, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos >= track.size()) return false;
        const std::uint8_t b = track[pos++];
        value = (value << 7) | (b & 0x7Fu);
        if ((b & 0x80u) == 0) return true;
    }
    return false;
}

constexpr int kPercussionChannel = 9;
constexpr int kPercussionBank = 128;

// Where an event stands in the order a player meets it: time, track, place in the track.
using EventOrder = std::tuple<std::uint64_t, std::size_t, std::size_t>;
constexpr EventOrder kNever{~std::uint64_t{0}, 0, 0};

struct ChannelFirsts {
    EventOrder note = kNever, program = kNever;
};

void ScanTrack(Bytes track, std::size_t track_index, std::array<int, 16>& bank,
               std::vector<MidiPreset>& found, std::array<ChannelFirsts, 16>& firsts) {
    std::size_t pos = 0, index = 0;
    std::uint64_t time = 0;
    std::uint8_t running = 0;
    std::uint32_t skip = 0;
    while (pos < track.size()) {
        std::uint32_t delta = 0;
        if (!ReadVarLen(track, pos, delta) || pos >= track.size()) return;
        time += delta;
        ++index;
        std::uint8_t status = track[pos];
        if (status == 0xFF || status == 0xF0 || status == 0xF7) {
            // Meta and system-exclusive events carry their own length and end running status.
            pos += status == 0xFF ? 2 : 1;
            if (pos > track.size() || !ReadVarLen(track, pos, skip)) return;
            if (skip > track.size() - pos) return;
            pos += skip;
            running = 0;
            continue;
        }
        if ((status & 0x80u) != 0) {
            if (status >= 0xF0) return; // no other system message belongs in a file
            running = status;
            ++pos;
        } else if (running != 0) {
            status = running;
        } else {
            return; // a data byte with no status before it: the track is damaged
        }
        const int kind = status & 0xF0;
        const std::size_t length = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (pos + length > track.size()) return;
        const auto channel = static_cast<std::size_t>(status & 0x0F);
        const int first = track[pos] & 0x7F;
        const EventOrder order{time, track_index, index};
        if (kind == 0xB0 && first == 0) bank[channel] = track[pos + 1] & 0x7F;
        if (kind == 0x90 && (track[pos + 1] & 0x7F) != 0) firsts[channel].note = std::min(firsts[channel].note, order);
        if (kind == 0xC0) {
            firsts[channel].program = std::min(firsts[channel].program, order);
            found.push_back(channel == kPercussionChannel ? MidiPreset{kPercussionBank, first}
                                                          : MidiPreset{bank[channel], first});
        }
        pos += length;
    }
}

} // namespace

std::optional<Bytes> StandardMidiData(Bytes file) {
    if (HasTag(file, 0, "MThd")) return file;
    if (!HasTag(file, 0, "RIFF") || !HasTag(file, 8, "RMID")) return std::nullopt;
    std::size_t pos = 12;
    while (pos + 8 <= file.size()) {
        const std::uint32_t size = LittleEndian32(file, pos + 4);
        if (size > file.size() - pos - 8) return std::nullopt;
        if (HasTag(file, pos, "data")) {
            const Bytes data = file.subspan(pos + 8, size);
            return HasTag(data, 0, "MThd") ? std::optional<Bytes>(data) : std::nullopt;
        }
        pos += 8 + size + (size & 1u); // chunks are padded to an even length
    }
    return std::nullopt;
}

bool StartsLikeMidi(Bytes head) {
    return HasTag(head, 0, "MThd") || (HasTag(head, 0, "RIFF") && HasTag(head, 8, "RMID"));
}

MidiUse ScanMidi(Bytes smf) {
    MidiUse use;
    std::array<int, 16> bank{};
    std::array<ChannelFirsts, 16> firsts{};
    std::size_t pos = 0, track = 0;
    while (pos + 8 <= smf.size()) {
        const std::uint32_t size = BigEndian32(smf, pos + 4);
        const std::size_t available = std::min<std::size_t>(size, smf.size() - pos - 8);
        if (HasTag(smf, pos, "MTrk")) ScanTrack(smf.subspan(pos + 8, available), track++, bank, use.presets, firsts);
        pos += 8 + available;
    }
    for (std::size_t c = 0; c < firsts.size(); ++c) {
        if (firsts[c].note < firsts[c].program) {
            use.default_channels = static_cast<std::uint16_t>(use.default_channels | (1u << c));
            use.presets.push_back(DefaultPreset(static_cast<int>(c)));
        }
    }
    std::sort(use.presets.begin(), use.presets.end());
    use.presets.erase(std::unique(use.presets.begin(), use.presets.end()), use.presets.end());
    return use;
}

std::vector<MidiPreset> MidiPresets(Bytes smf) { return ScanMidi(smf).presets; }

} // namespace omega
