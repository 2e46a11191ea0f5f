#include "smf.h"

#include "midi_reader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace smf {

namespace {

using Cursor = midi::Reader<std::span<const std::uint8_t>>;

struct TempoChange {
    std::int64_t tick;
    std::uint32_t micros_per_quarter;
};

// Reads one track's events into notes (ticks only) and tempo changes; false on damage.
bool ReadTrack(std::span<const std::uint8_t> data, std::vector<Note>& notes,
               std::vector<TempoChange>& tempos, std::string& error) {
    Cursor in(data);
    std::int64_t tick = 0;
    std::uint32_t status = 0;
    std::map<std::pair<int, int>, std::vector<std::size_t>> sounding; // (channel, pitch) -> notes
    while (!in.AtEnd()) {
        const auto delta = in.Vlq();
        if (!delta) return error = "bad delta time", false;
        tick += *delta;
        auto first = in.Byte();
        if (!first) return error = "event cut short", false;
        if (*first & 0x80u) {
            status = *first;
            if (status < 0xF0) first = in.Byte(); // channel message: its first data byte follows
        } else if (status == 0 || status >= 0xF0) {
            return error = "data byte without a status", false;
        } // else running status: *first is already the first data byte

        if (status == 0xFF) {
            const auto type = in.Byte();
            const auto length = type ? in.Vlq() : std::nullopt;
            const auto body = length ? in.Take(*length) : std::nullopt;
            if (!body) return error = "meta event cut short", false;
            if (*type == 0x51) {
                if (body->size() != 3) return error = "tempo event of wrong size", false;
                tempos.push_back({tick, (std::uint32_t{(*body)[0]} << 16) |
                                            (std::uint32_t{(*body)[1]} << 8) | (*body)[2]});
            }
            if (*type == 0x2F) break;
            status = 0; // meta and system events cancel running status
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            const auto length = in.Vlq();
            if (!length || !in.Take(*length)) return error = "sysex cut short", false;
            status = 0;
            continue;
        }
        if (status > 0xF0) return error = "system message inside a file", false;

        if (!first) return error = "event cut short", false;
        const std::uint32_t kind = status & 0xF0u;
        const int channel = static_cast<int>(status & 0x0Fu);
        const bool two_bytes = kind != 0xC0 && kind != 0xD0;
        const auto second = two_bytes ? in.Byte() : std::optional<std::uint8_t>{0};
        if (!second) return error = "event cut short", false;
        if ((*first | *second) & 0x80u) return error = "status byte inside an event", false;
        const int pitch = static_cast<int>(*first);
        const int velocity = static_cast<int>(*second);
        if (kind == 0x90 && velocity > 0) {
            sounding[{channel, pitch}].push_back(notes.size());
            notes.push_back({channel, pitch, velocity, tick, tick, 0, 0});
        } else if (kind == 0x80 || kind == 0x90) {
            auto& open = sounding[{channel, pitch}];
            // The oldest sounding note of that key ends first, as synthesisers do.
            if (!open.empty()) {
                notes[open.front()].end_tick = tick;
                open.erase(open.begin());
            }
        }
    }
    // A note never switched off sounds to the end of its track.
    for (auto& [key, open] : sounding)
        for (std::size_t index : open) notes[index].end_tick = tick;
    return true;
}

} // namespace

Song Read(std::span<const std::uint8_t> bytes) {
    Song song;
    Cursor in(bytes);
    const auto fail = [&song](std::string why) {
        Song failed;
        failed.error = std::move(why);
        return failed;
    };
    const auto id = in.Take(4);
    const auto header_length = in.BigEndian(4);
    if (!id || !std::equal(id->begin(), id->end(), "MThd") || !header_length || *header_length < 6)
        return fail("not a Standard MIDI File");
    const auto format = in.BigEndian(2), tracks = in.BigEndian(2), division = in.BigEndian(2);
    if (!format || !tracks || !division || !in.Take(*header_length - 6))
        return fail("header cut short");
    if (*division & 0x8000u) return fail("SMPTE time division is not handled");
    if (*division == 0) return fail("zero ticks per quarter note");
    song.format = static_cast<int>(*format);
    song.division = static_cast<int>(*division);

    std::vector<TempoChange> tempos;
    for (std::uint32_t t = 0; t < *tracks; ++t) {
        const auto chunk = in.Take(4);
        const auto length = in.BigEndian(4);
        if (!chunk || !length) return fail("track " + std::to_string(t) + " missing");
        const auto data = in.Take(*length);
        if (!data) return fail("track " + std::to_string(t) + " cut short");
        if (!std::equal(chunk->begin(), chunk->end(), "MTrk")) {
            --t; // an unknown chunk is skipped, as the format asks
            continue;
        }
        std::string error;
        if (!ReadTrack(*data, song.notes, tempos, error))
            return fail("track " + std::to_string(t) + ": " + error);
    }

    // Seconds at a tick: the tempo map is shared by all tracks; 120 beats a minute until the first
    // tempo event.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    const double ticks = song.division;
    const auto seconds = [&](std::int64_t tick) {
        double at = 0;
        std::int64_t from = 0;
        std::uint32_t micros = 500000;
        for (const TempoChange& change : tempos) {
            if (change.tick >= tick) break;
            at += static_cast<double>(change.tick - from) / ticks * micros / 1e6;
            from = change.tick;
            micros = change.micros_per_quarter;
        }
        return at + static_cast<double>(tick - from) / ticks * micros / 1e6;
    };
    for (Note& note : song.notes) {
        note.start = seconds(note.start_tick);
        note.end = seconds(note.end_tick);
        song.length = std::max(song.length, note.end);
    }
    std::stable_sort(song.notes.begin(), song.notes.end(), [](const Note& a, const Note& b) {
        return std::tie(a.start_tick, a.channel, a.pitch) < std::tie(b.start_tick, b.channel, b.pitch);
    });
    return song;
}

std::vector<Note> LeadingNotes(const Song& song, int channel, std::size_t count) {
    std::vector<Note> lead;
    for (const Note& note : song.notes) {
        if (note.channel != channel) continue;
        if (!lead.empty() && note.start_tick == lead.back().start_tick) {
            if (note.pitch > lead.back().pitch) lead.back() = note;
            continue;
        }
        if (lead.size() == count) break;
        lead.push_back(note);
    }
    return lead;
}

std::vector<int> LeadingPitches(const Song& song, int channel, std::size_t count) {
    std::vector<int> pitches;
    for (const Note& note : LeadingNotes(song, channel, count)) pitches.push_back(note.pitch);
    return pitches;
}

} // namespace smf
