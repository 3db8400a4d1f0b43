// LocalFileSystem: data folder resolution, safe names and whole-file operations.
#include "platform/LocalFileSystem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/Services.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// std::string_view is not NUL-terminated; system calls need a std::string. A path with a NUL byte
// inside would be silently cut by the C API, so it is refused.
std::optional<std::string> cPath(std::string_view p) {
    if (p.empty() || p.find('\0') != std::string_view::npos) return std::nullopt;
    return std::string(p);
}

bool isRegularFile(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Writes bytes to a fresh temporary file next to target, syncs it and renames it over target.
bool writeReplacing(const std::string& target, std::string_view bytes) {
    std::string tmp = target + ".tmp-XXXXXX";
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // mkostemp makes the file 0600, which data files keep: they are the player's own.
    ok = ok && std::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

std::optional<std::string> readAll(const std::string& path) {
    // Non-blocking so that opening a FIFO returns at once; it is then refused as not regular.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, std::size_t(n));
    }
    ::close(fd);
    return out;
}

}  // namespace

bool isRegularFile(std::string_view path) {
    auto p = cPath(path);
    return p && isRegularFile(*p);
}

std::optional<std::string> readWholeFile(std::string_view path) {
    auto p = cPath(path);
    if (!p) return std::nullopt;
    return readAll(*p);
}

std::optional<std::string> joinPath(std::string_view folder, std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return std::nullopt;
    std::string out(folder);
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string dataFolderFor(const char* xdgDataHome, const char* home) {
    // Relative XDG paths are invalid by the XDG rules and are ignored.
    if (xdgDataHome && xdgDataHome[0] == '/') return (fs::path(xdgDataHome) / "pegora").string();
    if (home && home[0] != '\0') return (fs::path(home) / ".local" / "share" / "pegora").string();
    return "./pegora-data";
}

std::string stateFolderFor(const char* xdgStateHome, const char* home) {
    if (xdgStateHome && xdgStateHome[0] == '/') return (fs::path(xdgStateHome) / "pegora").string();
    if (home && home[0] != '\0') return (fs::path(home) / ".local" / "state" / "pegora").string();
    return "./pegora-data";
}

namespace {

// HOME, else the password database's home of the user; "" when neither is known.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    struct passwd pw {};
    struct passwd* result = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return {};
}

}  // namespace

std::string defaultDataFolder() { return dataFolderFor(std::getenv("XDG_DATA_HOME"), homeFolder().c_str()); }

std::string defaultStateFolder() { return stateFolderFor(std::getenv("XDG_STATE_HOME"), homeFolder().c_str()); }

int makeFolderPrivate(const std::string& folder) {
    struct stat st {};
    if (folder.empty() || folder == "/" || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        (st.st_mode & S_ISVTX) != 0 || st.st_uid != ::geteuid())
        return 0;
    int changed = 0;
    auto tighten = [&](const std::string& path, const struct stat& s, mode_t keep) {
        const mode_t mode = s.st_mode & 07777;
        if (s.st_uid != ::geteuid() || (mode & ~keep) == 0) return;
        if (::chmod(path.c_str(), mode & keep) == 0) ++changed;
    };
    tighten(folder, st, 0700);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        struct stat es {};
        if (::lstat(path.c_str(), &es) != 0) continue;
        if (S_ISREG(es.st_mode) || S_ISDIR(es.st_mode)) tighten(path, es, 0700);
    }
    return changed;
}

namespace {

// Creates folder and its missing parents, each new one 0700; true when the folder exists after.
bool createPrivateFolders(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder && !createPrivateFolders(parent)) return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return fs::is_directory(folder, ec);
}

}  // namespace

LocalFileSystem::LocalFileSystem(std::string dataFolder) : folder_(std::move(dataFolder)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    ready_ = createPrivateFolders(folder_);
    if (!ready_) {
        platform::log().error("data folder " + folder_ + " could not be created");
        return;
    }
    if (const int changed = makeFolderPrivate(folder_))
        platform::log().info("data folder " + folder_ + ": access of " + std::to_string(changed) +
                             " entries limited to its owner");
}

bool LocalFileSystem::exists(std::string_view path) const {
    auto p = cPath(path);
    return p && isRegularFile(*p);
}

bool LocalFileSystem::copy(std::string_view from, std::string_view to) {
    auto src = cPath(from);
    auto dst = cPath(to);
    if (!src || !dst) return false;
    auto bytes = readAll(*src);
    return bytes && writeReplacing(*dst, *bytes);
}

bool LocalFileSystem::remove(std::string_view path) {
    auto p = cPath(path);
    // Only files: a folder given by mistake is never removed.
    if (!p) return false;
    struct stat st {};
    if (::lstat(p->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(p->c_str()) == 0;
}

bool LocalFileSystem::createTextFile(std::string_view path, std::string_view text) {
    auto p = cPath(path);
    if (!p) return false;
    struct stat st {};
    if (::stat(p->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
    return writeReplacing(*p, text);
}

std::optional<std::string> LocalFileSystem::readTextFile(std::string_view path) const { return readWholeFile(path); }

bool LocalFileSystem::move(std::string_view from, std::string_view to) {
    auto src = cPath(from);
    auto dst = cPath(to);
    if (!src || !dst) return false;
    struct stat st {};
    // Never over an existing file: the target name is meant to be new.
    if (::lstat(dst->c_str(), &st) == 0) return false;
    if (::lstat(src->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return std::rename(src->c_str(), dst->c_str()) == 0;
}

}  // namespace platform
