#include "midi_start.h"

#include "midi_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace songlist {

namespace {

struct Event {
    long long tick;        // absolute
    std::string_view body; // the event's bytes after its delta time, copied as they are
};

struct Chunk {
    std::string_view id;
    std::string_view data;
    std::vector<Event> events; // tracks only
};

using Reader = midi::Reader<std::string_view>;

// Splits a track into its events; `first_note` gets the tick of its first sounding note, if any.
bool ReadEvents(std::string_view data, std::vector<Event>& events,
                std::optional<long long>& first_note, std::string& error) {
    Reader in(data);
    long long tick = 0;
    std::uint8_t running = 0; // the last channel status, which a data byte may continue
    while (!in.AtEnd()) {
        const auto delta = in.Vlq();
        if (!delta) return error = "bad delta time", false;
        tick += *delta;
        const std::size_t start = in.Pos();
        const auto lead = in.Peek();
        if (!lead) return error = "event cut short", false;

        std::uint8_t status = *lead;
        if (status & 0x80u) {
            in.Byte();
        } else if (running == 0) {
            return error = "data byte without a status", false;
        } else {
            status = running;
        }

        bool end_of_track = false;
        if (status == 0xFF) {
            const auto type = in.Byte();
            const auto length = type ? in.Vlq() : std::nullopt;
            if (!length || !in.Skip(*length)) return error = "meta event cut short", false;
            end_of_track = *type == 0x2F;
            running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            const auto length = in.Vlq();
            if (!length || !in.Skip(*length)) return error = "sysex cut short", false;
            running = 0;
        } else if (status > 0xF0) {
            return error = "system message inside a file", false;
        } else {
            running = status;
            const std::uint8_t kind = status & 0xF0u;
            const int size = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            std::uint8_t data_bytes[2] = {0, 0};
            for (int i = 0; i < size; ++i) {
                const auto b = in.Byte();
                if (!b) return error = "event cut short", false;
                if (*b & 0x80u) return error = "status byte inside an event", false;
                data_bytes[i] = *b;
            }
            if (kind == 0x90 && data_bytes[1] > 0 && (!first_note || tick < *first_note))
                first_note = tick;
        }
        events.push_back({tick, data.substr(start, in.Pos() - start)});
        if (end_of_track) break; // anything after it is not part of the track
    }
    return true;
}

void PutVlq(std::string& out, std::uint32_t value) {
    char groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<char>(value & 0x7Fu);
        value >>= 7;
    } while (value != 0);
    while (n > 1) out.push_back(static_cast<char>(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

void Put32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

} // namespace

std::optional<int> ChannelVolumeFor(double gain_db) {
    if (!(gain_db >= -60.0 && gain_db <= 60.0)) return std::nullopt;
    const long volume = std::lround(100.0 * std::pow(10.0, gain_db / 40.0));
    if (volume < 1 || volume > 127) return std::nullopt;
    return static_cast<int>(volume);
}

MidiShift StartAtFirstNote(std::string_view smf, std::optional<int> channel_volume) {
    MidiShift result;
    const auto fail = [&result](std::string why) {
        result.error = std::move(why);
        return result;
    };
    Reader in(smf);
    std::vector<Chunk> chunks;
    std::optional<long long> first_note;
    for (bool header = true; !in.AtEnd(); header = false) {
        const auto id = in.Take(4);
        const auto length = id ? in.BigEndian(4) : std::nullopt;
        const auto data = length ? in.Take(*length) : std::nullopt;
        if (!data) return fail("chunk cut short");
        if (header && *id != "MThd") return fail("not a MIDI file");
        if (header && data->size() < 6) return fail("header too short");
        Chunk chunk{*id, *data, {}};
        if (*id == "MTrk") {
            std::string error;
            if (!ReadEvents(*data, chunk.events, first_note, error))
                return fail("track " + std::to_string(chunks.size()) + ": " + error);
        }
        chunks.push_back(std::move(chunk));
    }
    if (chunks.empty()) return fail("not a MIDI file");

    if (channel_volume && (*channel_volume < 0 || *channel_volume > 127))
        return fail("channel volume out of range");
    if ((!first_note || *first_note == 0) && !channel_volume) {
        result.bytes = std::string(smf);
        return result;
    }
    const long long shift = first_note.value_or(0);
    std::array<bool, 16> volume_set{};
    std::string& out = result.bytes;
    for (const Chunk& chunk : chunks) {
        out += chunk.id;
        if (chunk.id != "MTrk") {
            Put32(out, static_cast<std::uint32_t>(chunk.data.size()));
            out += chunk.data;
            continue;
        }
        std::string track;
        long long previous = 0;
        for (const Event& event : chunk.events) {
            const long long tick = std::max(0LL, event.tick - shift);
            PutVlq(track, static_cast<std::uint32_t>(tick - previous));
            previous = tick;
            const auto status = static_cast<std::uint8_t>(event.body.front());
            if (channel_volume && (status & 0x80u) && status < 0xF0u && !volume_set[status & 0x0Fu]) {
                volume_set[status & 0x0Fu] = true;
                track += static_cast<char>(0xB0u | (status & 0x0Fu));
                track += '\x07';
                track += static_cast<char>(*channel_volume);
                track += '\x00'; // the event itself follows at the same tick, with its own status
            }
            track += event.body;
        }
        Put32(out, static_cast<std::uint32_t>(track.size()));
        out += track;
    }
    result.removed = shift;
    return result;
}

} // namespace songlist
