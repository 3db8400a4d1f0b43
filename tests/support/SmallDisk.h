// Real storage failures for tests: a tiny tmpfs that can be filled to the last byte, and running a
// piece of code as an unprivileged user so that a file's read-only mode really holds.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// A tmpfs of `bytes` mounted on a fresh folder for the object's lifetime. Mounting needs root (or
// CAP_SYS_ADMIN); when it is refused, mounted() is false and why() says so, for GTEST_SKIP.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes = 256 * 1024) {
        char tmpl[] = "/tmp/pegora-disk-XXXXXX";
        if (::mkdtemp(tmpl) == nullptr) {
            why_ = "mkdtemp failed";
            return;
        }
        path_ = tmpl;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Fills every free byte with a filler file; release() frees them again.
    void fill() {
        const int fd = ::open(file(".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return;
        std::vector<char> block(4096, 'f');
        for (std::size_t chunk : {std::size_t(4096), std::size_t(512), std::size_t(1)}) {
            while (::write(fd, block.data(), chunk) == ssize_t(chunk)) {
            }
        }
        ::close(fd);
    }
    void release() { ::unlink(file(".filler").c_str()); }

private:
    std::string path_;
    std::string why_;
    bool mounted_ = false;
};

// Runs body in a child process that cannot override file modes (an ordinary user when the tests
// run as root), and returns its exit status (the body's result; 100+ for set-up failures). The
// folders the body uses must be handed to `owner` first (see chownTree).
inline int runUnprivileged(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(101);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// Gives a folder and everything in it to the user runUnprivileged() runs as (when root).
inline void chownTree(const std::string& root) {
    if (::geteuid() != 0) return;
    ::chown(root.c_str(), 65534, 65534);
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        ::chown(e.path().c_str(), 65534, 65534);
}

}  // namespace test_support
