// Saving a file: what a failure reports, and where the bytes land when the name is a link.
#include "Files.h"
#include "RunError.h"
#include "in_process.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <cerrno>

namespace {

namespace fs = std::filesystem;

TEST(RunErrorNumbers, FollowWhatFailed) {
    const struct {
        int err, code;
    } cases[] = {{ENOENT, 2},  {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},   {EACCES, 5}, {EPERM, 5},
                 {EISDIR, 5},  {EROFS, 5},   {ENOSPC, 101},     {EDQUOT, 101}};
    for (const auto& c : cases) EXPECT_EQ(runerror::FromOpenErrno(c.err), c.code) << c.err;
}

class Saving : public InProcess {};
using SavingDeathTest = Saving;

TEST_F(Saving, ThroughALinkReplacesTheFileBehindItAndKeepsTheLink) {
    fs::create_directories("store/deep");
    const fs::path absolute = fs::absolute("store/abs.txt");
    const struct {
        std::vector<std::pair<std::string, std::string>> links; // name, what it points to
        std::string lands_in;
    } cases[] = {
        {{{"Data/Player.txt", "../store/name.txt"}}, "store/name.txt"},
        {{{"records.qur", absolute.string()}}, "store/abs.txt"},
        {{{"Setup.ini", "store/hop"}, {"store/hop", "deep/end.ini"}}, "store/deep/end.ini"}, // a chain
        {{{"dangling", "store/new.txt"}}, "store/new.txt"}, // the file the link names is created
    };
    for (const auto& c : cases) {
        for (const auto& [name, to] : c.links) {
            fs::remove(name);
            fs::create_symlink(to, name);
        }
        if (c.links.front().first != "dangling") Write(c.lands_in, "old");
        files::WriteAtomically(c.links.front().first, "new bytes");
        EXPECT_EQ(Read(c.lands_in), "new bytes") << c.lands_in;
        for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(link.first)) << link.first;
        EXPECT_FALSE(fs::exists(c.lands_in + ".tmp"));
    }
}

TEST_F(SavingDeathTest, ALinkThatLeadsNowhereIsPathNotFoundAndWritesNothing) {
    fs::create_symlink("loop-b", "loop-a");
    fs::create_symlink("loop-a", "loop-b");
    EXPECT_EXIT(files::WriteAtomically("loop-a", "x"), ::testing::ExitedWithCode(3), "Error: Runtime error 3 at");
    EXPECT_TRUE(fs::is_symlink("loop-a"));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3) << "Data and the two links";
}

// A file that does not open for reading is not taken for a missing one. Permissions bind only
// those who are not root, so the unreadable case needs a non-root run.
TEST_F(SavingDeathTest, SomethingThereThatDoesNotOpenIsAnErrorNothingThereIsNot) {
    files::RaiseIfPresent("absent.txt");        // returns
    files::RaiseIfPresent("absent-dir\\x.txt"); // so does a missing folder
    fs::create_directory("folder");
    files::RaiseIfPresent("folder"); // opens: left to the caller, as before
    fs::create_symlink("loop", "loop");
    EXPECT_EXIT(files::RaiseIfPresent("loop"), ::testing::ExitedWithCode(3), "Error: Runtime error 3 at");
    if (geteuid() != 0) {
        Write("locked.txt", "x");
        fs::permissions("locked.txt", fs::perms::none);
        EXPECT_EXIT(files::RaiseIfPresent("locked.txt"), ::testing::ExitedWithCode(5), "Error: Runtime error 5 at");
    }
}

// Runs `save` in a child process inside a private mount namespace, in the folder "full" on a
// small memory file system that `fill` has filled up. The child's exit code is the save's; 77 when
// this machine gives no mount namespace, 98 when the old file changed.
int SaveOnAFullDisk(const char* options, void (*fill)(), void (*save)()) {
    const pid_t pid = fork();
    if (pid == 0) {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (uid == 0 ? unshare(CLONE_NEWNS) != 0 : unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(77);
        if (uid != 0) {
            const auto put = [](const char* file, const std::string& text) {
                std::ofstream(file) << text;
            };
            put("/proc/self/setgroups", "deny");
            put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
            put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        }
        fs::create_directory("full");
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "full", "tmpfs", 0, options) != 0 || chdir("full") != 0)
            _exit(77);
        { std::ofstream("Setup.ini", std::ios::binary) << "old"; }
        fill();
        const pid_t saver = fork();
        if (saver == 0) {
            save();
            _exit(0);
        }
        int status = 0;
        waitpid(saver, &status, 0);
        std::ifstream in("Setup.ini", std::ios::binary);
        std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        _exit(old != "old" || fs::exists("Setup.ini.tmp") ? 98 : WIFEXITED(status) ? WEXITSTATUS(status) : 99);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Saving, AFullDiskOrInodeTableIsWriteFailedAndTheOldFileStays) {
    const struct {
        const char* what;
        const char* options;
        void (*fill)();
    } cases[] = {
        {"no inode left", "size=1m,nr_inodes=16", [] {
             for (int n = 0; ::open(("f" + std::to_string(n)).c_str(), O_CREAT | O_WRONLY, 0644) >= 0; ++n) {
             }
         }},
        {"no block left", "size=64k,nr_inodes=64", [] {
             std::ofstream out("filler", std::ios::binary);
             const std::string block(4096, 'x');
             for (int n = 0; n < 64 && out; ++n) out << block << std::flush;
         }},
    };
    for (const auto& c : cases) {
        const int code = SaveOnAFullDisk(c.options, c.fill, [] { files::WriteAtomically("Setup.ini", std::string(20000, 's')); });
        if (code == 77) GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(code, 101) << c.what;
    }
}

} // namespace
