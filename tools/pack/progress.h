// Progress of the long part of a run: a bar redrawn in place on a terminal, plain lines otherwise
// (a log or a pipe gets no control characters).
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace pack {

class Progress {
public:
    Progress(std::FILE* out, int total, bool terminal) : out_(out), total_(total), terminal_(terminal) {}
    // One more step done, named by `label`.
    void Step(const std::string& label);
    // Prints a line of its own without tearing the bar.
    void Say(const std::string& line);
    // Ends the bar's line.
    void Finish();

    // The bar for `done` of `total`: "[#####.....]  12/50".
    static std::string Bar(int done, int total, int width = 30);

private:
    std::mutex mutex_;
    std::FILE* out_;
    int total_;
    int done_ = 0;
    bool terminal_;
    bool drawn_ = false;
};

} // namespace pack
