/*
 * Finds the usable songs under a folder. ScanFolder lists every regular file recursively and sorts
 * the paths. It takes a file as MIDI when its content starts like one, and reports a MIDI-named
 * file without that content. Files not named as audio are passed over silently. An audio-named
 * file must open through libsndfile with frames and channels. Titles come from TagLib tags, or
 * else the file stem, cleaned and converted to Windows-1251. Files whose title cannot be spelled
 * are reported.
 */
#include "sources.h"

#include "cp1251.h"

#include <sndfile.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tdebuglistener.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace pack {

namespace {

// TagLib talks about damaged files on standard error; the scan says it in its own words.
class QuietTagLib : public TagLib::DebugListener {
public:
    // Every message is dropped.
    void printMessage(const TagLib::String&) override {}
};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return s;
}

bool IsAudioName(const fs::path& path) {
    static const std::array<std::string_view, 6> kExtensions = {".mp3", ".ogg", ".oga", ".flac", ".wav", ".wave"};
    const std::string ext = Lower(path.extension().string());
    return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

bool IsMidiName(const fs::path& path) {
    const std::string ext = Lower(path.extension().string());
    return ext == ".mid" || ext == ".midi" || ext == ".kar" || ext == ".rmi";
}

std::string FirstBytes(const fs::path& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    // A file shorter than n gives only the bytes actually read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// While it lives, standard error goes nowhere: the MP3 decoder under libsndfile prints its own
// notes about a damaged file, and the scan's one line about it should be the only one.
class QuietStderr {
public:
    // dup keeps the real standard error, and dup2 points descriptor 2 at /dev/null. If either
    // fails, standard error is left alone, and the destructor restores only what was saved.
    QuietStderr() : saved_(::dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

std::optional<std::string> OpenAsSound(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* file = nullptr;
    {
        // Pending stream output is flushed first, so earlier text reaches the real standard error
        // rather than /dev/null.
        std::fflush(stderr);
        const QuietStderr quiet;
        file = sf_open(path.c_str(), SFM_READ, &info);
    }
    // libsndfile's own reason for a file it cannot place speaks of pipes; say it plainly.
    if (!file) return std::string(sf_error(nullptr) == SF_ERR_UNRECOGNISED_FORMAT ? "format not recognised" : "cannot be opened");
    sf_close(file);
    // A file that opens but has no frames or channels is still unusable.
    if (info.frames <= 0 || info.channels <= 0) return std::string("no sound in it");
    return std::nullopt;
}

struct Tags {
    std::string title, artist; // UTF-8
};

Tags ReadTags(const fs::path& path) {
    static QuietTagLib quiet;
    TagLib::setDebugListener(&quiet);
    Tags tags;
    // Audio properties are not read; only the tags are needed.
    const TagLib::FileRef file(path.c_str(), /*readAudioProperties=*/false);
    if (!file.isNull() && file.tag() != nullptr) {
        // to8Bit(true) gives the tag text as UTF-8.
        tags.title = file.tag()->title().to8Bit(true);
        tags.artist = file.tag()->artist().to8Bit(true);
    }
    return tags;
}

} // namespace

bool LooksLikeMidi(std::string_view b) {
    // RMID puts a 12-byte RIFF header and an 8-byte chunk header (20 bytes) before the MIDI data.
    // That is why 28 bytes are read: 20 plus the 8-byte MThd header.
    if (b.size() >= 20 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "RMID") b.remove_prefix(20);
    // The header length is 4 big-endian bytes that must equal 6.
    return b.size() >= 8 && b.substr(0, 4) == "MThd" && b.substr(4, 4) == std::string_view("\0\0\0\6", 4);
}

std::string CleanTitle(std::string_view utf8) {
    std::string out;
    for (const char c : utf8) {
        // Bytes up to 0x20 and DEL count as blanks. Bytes of UTF-8 letters are above 0x7F and are
        // kept. "  A\tB  " becomes "A B".
        const bool blank = static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
        if (blank) {
            // Leading blanks are dropped because nothing has been written yet.
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

Scan ScanFolder(const fs::path& root) {
    Scan scan;
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // An error ends the walk, but the files found before it are still scanned.
    if (ec) scan.skipped.push_back(root.string() + ": " + ec.message());
    // Sorting makes the usable list independent of the directory listing order.
    std::sort(files.begin(), files.end());

    for (const fs::path& path : files) {
        Source source;
        source.path = path;
        source.name = path.lexically_relative(root).string();
        const bool midi = LooksLikeMidi(FirstBytes(path, 28));
        if (midi) {
            source.kind = Kind::Midi;
        } else if (IsMidiName(path)) {
            scan.skipped.push_back(source.name + ": damaged, not a MIDI file; skipped");
            continue;
        } else if (!IsAudioName(path)) {
            continue;
        } else if (const auto problem = OpenAsSound(path)) {
            scan.skipped.push_back(source.name + ": damaged, or not sound the packer reads (" + *problem + "); skipped");
            continue;
        }
        // MIDI files get no tags, so their title comes from the file name.
        const Tags tags = midi ? Tags{} : ReadTags(path);
        std::string title = CleanTitle(tags.title);
        if (title.empty()) title = CleanTitle(path.stem().string());
        const auto title_1251 = cp1251::FromUtf8(title);
        // An empty result is also left out, which keeps Source::title non-empty.
        if (!title_1251 || title_1251->empty()) {
            scan.skipped.push_back(source.name + ": the title \"" + title +
                                   "\" has letters Windows-1251 cannot spell; left out");
            continue;
        }
        source.title = *title_1251;
        // An artist that cannot be spelled becomes empty instead of excluding the song.
        source.artist = cp1251::FromUtf8(CleanTitle(tags.artist)).value_or("");
        scan.usable.push_back(std::move(source));
    }
    return scan;
}

} // namespace pack
