/*
 * Draws the progress of a run. Step counts one more finished item, then either redraws one bar
 * line in place on a terminal or prints a numbered line otherwise. Say prints a line between bar
 * redraws, and Finish closes the bar's line. All three hold the mutex, so workers may report at
 * the same time.
 */
#include "progress.h"

#include <algorithm>

namespace pack {

std::string Progress::Bar(int done, int total, int width) {
    // Integer share: 12 of 50 at width 30 gives 12*30/50 = 7 marks. A zero total draws an empty
    // bar rather than dividing by zero.
    const int filled = total > 0 ? std::clamp(done * width / total, 0, width) : 0;
    char count[32];
    std::snprintf(count, sizeof count, "] %3d/%d", done, total);
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(width - filled), '.') + count;
}

void Progress::Step(const std::string& label) {
    std::lock_guard lock(mutex_);
    ++done_;
    if (terminal_) {
        // The label is cut so that the line never wraps on an 80-column terminal.
        std::string shown = label.substr(0, 36);
        // A cut at 36 bytes may fall inside a multi-byte letter. Bytes are dropped while the next
        // byte of the label is a continuation byte (10xxxxxx).
        while (shown.size() < label.size() && !shown.empty() && (static_cast<unsigned char>(label[shown.size()]) & 0xC0) == 0x80)
            shown.pop_back(); // not inside a UTF-8 letter
        // "\r" goes back to the line start and ESC [K erases to its end, so a shorter label leaves
        // no trace of a longer one.
        std::fprintf(out_, "\r\033[K%s %s", Bar(done_, total_).c_str(), shown.c_str());
        drawn_ = true;
    } else {
        std::fprintf(out_, "%d/%d %s\n", done_, total_, label.c_str());
    }
    std::fflush(out_);
}

void Progress::Say(const std::string& line) {
    std::lock_guard lock(mutex_);
    std::fprintf(out_, "%s%s\n", terminal_ && drawn_ ? "\r\033[K" : "", line.c_str());
    if (terminal_ && drawn_) std::fprintf(out_, "%s", Bar(done_, total_).c_str());
    std::fflush(out_);
}

void Progress::Finish() {
    std::lock_guard lock(mutex_);
    if (terminal_ && drawn_) std::fprintf(out_, "\n");
    drawn_ = false;
    std::fflush(out_);
}

} // namespace pack
