#include "pack.h"

#include "audio.h"
#include "cp1251.h"
#include "progress.h"
#include "song_set.h"
#include "sources.h"
#include "title_width.h"
#include "titles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace pack {

namespace {

std::string Utf8(std::string_view w1251) { return cp1251::ToUtf8(w1251); }

// "-16.0", or "+3.2" with `sign`.
std::string Decimal(double value, bool sign = false) {
    char text[64];
    std::snprintf(text, sizeof text, sign ? "%+.1f" : "%.1f", value);
    return text;
}

// Letters, not bytes, for lining up the table's UTF-8 columns.
std::size_t Letters(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string Cell(std::string utf8, std::size_t width) {
    if (Letters(utf8) > width) {
        std::size_t keep = 0;
        for (std::size_t letters = 0; keep < utf8.size(); ++keep)
            if ((static_cast<unsigned char>(utf8[keep]) & 0xC0) != 0x80 && ++letters == width) break;
        utf8 = utf8.substr(0, keep) + "…";
    }
    return utf8 + std::string(width - std::min(width, Letters(utf8)), ' ');
}

// One song tried: where its file went and what was done to it.
struct Packed {
    std::size_t source = 0;       // index into the usable sources
    std::string file;             // under Data/Mid
    std::optional<Treatment> treatment; // none for MIDI, which is copied as it is
};

} // namespace

Parsed ParseArgs(const std::vector<std::string>& args, const fs::path& user_folder) {
    Parsed parsed;
    Options options;
    options.into = user_folder;
    options.workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    bool have_source = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool has_value = i + 1 < args.size();
        if ((arg == "--into" || arg == "--seed" || arg == "--font") && !has_value) {
            parsed.error = arg + " needs a value";
            return parsed;
        }
        if (arg == "--into") {
            options.into = args[++i];
        } else if (arg == "--font") {
            options.font = args[++i];
        } else if (arg == "--seed") {
            const std::string& value = args[++i];
            std::uint64_t seed = 0;
            const bool digits = !value.empty() && value.size() <= 19 &&
                                std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits) {
                parsed.error = "--seed takes a whole number, not \"" + value + "\"";
                return parsed;
            }
            for (const char c : value) seed = seed * 10 + static_cast<std::uint64_t>(c - '0');
            options.seed = seed;
        } else if (arg.starts_with("-")) {
            parsed.error = "unknown option " + arg;
            return parsed;
        } else if (have_source) {
            parsed.error = "one source folder only";
            return parsed;
        } else {
            options.source = arg;
            have_source = true;
        }
    }
    if (!have_source) parsed.error = "no source folder given";
    else if (options.into.empty()) parsed.error = "neither --into nor HOME says where the set goes";
    else parsed.options = std::move(options);
    return parsed;
}

std::vector<std::size_t> ShuffledOrder(std::size_t count, std::uint64_t seed) {
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    // mt19937_64's output is fixed by the standard; the distributions of <random> are not.
    std::mt19937_64 random(seed);
    for (std::size_t i = count; i > 1; --i) std::swap(order[i - 1], order[random() % i]);
    return order;
}

std::vector<fs::path> FontPlaces(const fs::path& exe_dir, const fs::path& into) {
    return {exe_dir / "Data" / "Font1.ofi",
            fs::path(TARLIN_INSTALLED_DATA) / "Font1.ofi",
            exe_dir / ".." / "share" / "tarlin" / "Data" / "Font1.ofi",
            exe_dir / ".." / "lib" / "games" / "tarlin" / "Data" / "Font1.ofi",
            exe_dir / ".." / "lib" / "tarlin" / "Data" / "Font1.ofi",
            into / "Data" / "Font1.ofi"};
}

int Run(const Options& options, const fs::path& exe_dir, std::FILE* out, std::FILE* err, bool err_is_terminal) {
    const auto started = std::chrono::steady_clock::now();
    const auto say = [err](const std::string& line) { std::fprintf(err, "%s\n", line.c_str()); };
    std::error_code ec;
    if (!fs::is_directory(options.source, ec)) {
        say("tarlin-pack: " + options.source.string() + " is not a folder");
        return 1;
    }

    // The font first: a run that would stop on it should stop before the long part.
    std::optional<songlist::TitleWidth> font;
    const auto places = options.font.empty() ? FontPlaces(exe_dir, options.into) : std::vector{options.font};
    for (const fs::path& place : places) {
        if (!fs::is_regular_file(place, ec)) continue;
        font.emplace(ReadWhole(place));
        if (font->Loaded()) break;
        say("tarlin-pack: " + place.string() + ": " + font->Error());
        font.reset();
    }
    if (!font && !options.font.empty()) {
        say("tarlin-pack: cannot read the font " + options.font.string());
        return 1;
    }
    if (!font) say("tarlin-pack: the game's font (Data/Font1.ofi) was not found; titles are kept to 30 letters");
    const FitsButton fits = [&font](std::string_view title) {
        return font ? font->Fits(title) : title.size() <= 30;
    };

    Scan scan = ScanFolder(options.source);
    for (const std::string& line : scan.skipped) say(line);
    const std::vector<Source>& usable = scan.usable;
    if (usable.size() < static_cast<std::size_t>(kSetSize)) {
        say("tarlin-pack: " + std::to_string(usable.size()) + " usable song" + (usable.size() == 1 ? "" : "s") +
            " in " + options.source.string() + ", " + std::to_string(kSetSize) +
            " are needed. Nothing was changed.");
        return 1;
    }
    std::vector<std::size_t> order(usable.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (usable.size() > static_cast<std::size_t>(kSetSize)) {
        const std::uint64_t seed = options.seed.value_or(std::random_device{}() % 1000000);
        order = ShuffledOrder(usable.size(), seed);
        say(std::to_string(usable.size()) + " usable songs: picking " + std::to_string(kSetSize) +
            " at random with seed " + std::to_string(seed) + " (--seed " + std::to_string(seed) +
            " picks the same again).");
    }

    const fs::path data = options.into / "Data";
    const fs::path mid = data / "Mid";
    fs::create_directories(mid, ec);
    if (!fs::is_directory(mid, ec)) {
        say("tarlin-pack: cannot make the folder " + mid.string());
        return 1;
    }
    const std::string prefix = FreshPrefix(mid);

    // Songs are treated on a few threads, in pick order; one that fails is replaced by the next
    // candidate, until fifty are done or the candidates run out.
    Progress progress(err, kSetSize, err_is_terminal);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;
    int done = 0, in_flight = 0;
    std::vector<std::optional<Packed>> results(order.size());
    std::vector<std::string> written;
    const auto work = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return done >= kSetSize || next >= order.size() || done + in_flight < kSetSize; });
            if (done >= kSetSize || next >= order.size()) return;
            const std::size_t slot = next++;
            ++in_flight;
            lock.unlock();

            const Source& source = usable[order[slot]];
            Packed packed;
            packed.source = order[slot];
            const std::string number = (slot < 9 ? "0" : "") + std::to_string(slot + 1);
            packed.file = prefix + number + (source.kind == Kind::Midi ? ".mid" : ".ogg");
            std::string error;
            bool ok = false;
            if (source.kind == Kind::Midi) {
                std::error_code copy_error;
                ok = fs::copy_file(source.path, mid / packed.file, fs::copy_options::overwrite_existing, copy_error);
                if (!ok) error = copy_error.message();
            } else {
                packed.treatment = TreatSong(source.path, mid / packed.file, error);
                ok = packed.treatment.has_value();
            }

            lock.lock();
            --in_flight;
            written.push_back(packed.file);
            if (ok && done < kSetSize) {
                ++done;
                results[slot] = std::move(packed);
                progress.Step(source.name);
            } else if (!ok) {
                progress.Say(source.name + ": damaged or unreadable (" + error + "); skipped");
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::max(options.workers, 1u); ++i) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();
    progress.Finish();

    const auto remove_written = [&] {
        for (const std::string& file : written) fs::remove(mid / file, ec);
    };
    std::vector<Packed> set;
    for (auto& result : results)
        if (result && set.size() < static_cast<std::size_t>(kSetSize)) set.push_back(std::move(*result));
    if (set.size() < static_cast<std::size_t>(kSetSize)) {
        remove_written();
        say("tarlin-pack: only " + std::to_string(set.size()) + " songs could be packed, " +
            std::to_string(kSetSize) + " are needed. Nothing was changed.");
        return 1;
    }

    std::vector<Named> names;
    for (const Packed& p : set) names.push_back({usable[p.source].title, usable[p.source].artist});
    const std::vector<Caption> captions = MakeCaptions(names, fits);
    std::vector<ListEntry> entries;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const std::string& title = usable[set[i].source].title;
        if (captions[i].shortened)
            say("\"" + Utf8(title) + "\" is too wide for an answer button; shown as \"" + Utf8(captions[i].text) + "\"");
        else if (captions[i].text != title)
            say("\"" + Utf8(title) + "\" is the title of more than one song; shown as \"" + Utf8(captions[i].text) + "\"");
        entries.push_back({set[i].file, captions[i].text});
    }

    const SwitchResult switched = SwitchOver(data, ListBytes(entries));
    if (!switched.ok) {
        remove_written();
        say("tarlin-pack: " + switched.error + ". Nothing was changed.");
        return 1;
    }

    // The summary.
    std::fprintf(out, "%-3s %s %s %-11s %s\n", "#", Cell("Title", 34).c_str(), Cell("Source file", 30).c_str(),
                 "Silence cut", "Loudness (LUFS)");
    double lowest = 1e9, highest = -1e9;
    std::vector<std::string> limited;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const Packed& p = set[i];
        std::string silence = "-", loudness = "MIDI, copied as it is";
        if (p.treatment) {
            const Treatment& t = *p.treatment;
            const double after = t.before.integrated_lufs + t.gain.db;
            lowest = std::min(lowest, after);
            highest = std::max(highest, after);
            silence = Decimal(t.cut_seconds) + " s";
            loudness = Decimal(t.before.integrated_lufs) + " -> " + Decimal(after) + " (" +
                       Decimal(t.gain.db, true) + " dB" + (t.gain.limited ? ", held back by its peaks)" : ")") +
                       (t.shortened ? ", cut to 60 s" : "");
            if (t.gain.limited) limited.push_back(usable[p.source].name);
        }
        std::fprintf(out, "%-3zu %s %s %-11s %s\n", i + 1, Cell(Utf8(captions[i].text), 34).c_str(),
                     Cell(usable[p.source].name, 30).c_str(), silence.c_str(), loudness.c_str());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(out, "\n%d songs packed into %s in %.1f s.\n", kSetSize, data.string().c_str(), seconds);
    if (lowest <= highest)
        std::fprintf(out, "Loudness now %.1f to %.1f LUFS (target %.1f).\n", lowest, highest, kTargetLufs);
    for (const std::string& name : limited)
        std::fprintf(out, "%s stays quieter than the target: more gain would clip its peaks.\n", name.c_str());
    if (switched.backed_up) std::fprintf(out, "The previous list is kept as %s.\n", (data / "List.txt.bak").string().c_str());
    return 0;
}

} // namespace pack
