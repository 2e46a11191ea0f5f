#include "midi_file.h"

#include "midi_reader.h"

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

std::uint32_t LittleEndian32(Bytes data, std::size_t at) {
    return std::uint32_t{data[at]} | (std::uint32_t{data[at + 1]} << 8) |
           (std::uint32_t{data[at + 2]} << 16) | (std::uint32_t{data[at + 3]} << 24);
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
    midi::Reader<Bytes> in(track);
    std::size_t index = 0;
    std::uint64_t time = 0;
    std::uint8_t running = 0;
    while (!in.AtEnd()) {
        const auto delta = in.Vlq();
        if (!delta || in.AtEnd()) return;
        time += *delta;
        ++index;
        std::uint8_t status = *in.Peek();
        if (status == 0xFF || status == 0xF0 || status == 0xF7) {
            // Meta and system-exclusive events carry their own length and end running status.
            if (!in.Skip(status == 0xFF ? 2 : 1)) return;
            const auto length = in.Vlq();
            if (!length || !in.Skip(*length)) return;
            running = 0;
            continue;
        }
        if ((status & 0x80u) != 0) {
            if (status >= 0xF0) return; // no other system message belongs in a file
            running = status;
            in.Byte();
        } else if (running != 0) {
            status = running;
        } else {
            return; // a data byte with no status before it: the track is damaged
        }
        const int kind = status & 0xF0;
        const auto data = in.Take((kind == 0xC0 || kind == 0xD0) ? 1 : 2);
        if (!data) return;
        const auto channel = static_cast<std::size_t>(status & 0x0F);
        const int first = (*data)[0] & 0x7F;
        const EventOrder order{time, track_index, index};
        if (kind == 0xB0 && first == 0) bank[channel] = (*data)[1] & 0x7F;
        if (kind == 0x90 && ((*data)[1] & 0x7F) != 0) firsts[channel].note = std::min(firsts[channel].note, order);
        if (kind == 0xC0) {
            firsts[channel].program = std::min(firsts[channel].program, order);
            found.push_back(channel == kPercussionChannel ? MidiPreset{kPercussionBank, first}
                                                          : MidiPreset{bank[channel], first});
        }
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
    std::size_t track = 0;
    midi::Reader<Bytes> in(smf);
    while (in.Left() >= 8) {
        const Bytes tag = *in.Take(4);
        const std::uint32_t size = *in.BigEndian(4);
        const Bytes body = *in.Take(std::min<std::size_t>(size, in.Left())); // a cut chunk is read as far as it goes
        if (HasTag(tag, 0, "MTrk")) ScanTrack(body, track++, bank, use.presets, firsts);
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
