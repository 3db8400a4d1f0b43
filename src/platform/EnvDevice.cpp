// EnvDevice: locale parsing and starting the URL opener with fork/execvp.
#include "platform/EnvDevice.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Services.h"

namespace platform {
namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string languageFromLocale(std::string_view locale) {
    std::size_t n = 0;
    while (n < locale.size() && isAsciiLetter(locale[n])) ++n;
    // The language part ends the name or is followed by a territory, codeset or modifier.
    if (n < 2 || n > 3) return "";
    if (n < locale.size() && locale[n] != '_' && locale[n] != '.' && locale[n] != '@' && locale[n] != '-') return "";
    std::string lang(locale.substr(0, n));
    for (char& c : lang) c = char(c | 0x20);
    return lang;
}

std::string languageFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return languageFromLocale(v);
    }
    return "";
}

bool isOpenableUrl(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(url[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = url[i];
        if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '.' && c != '-') return false;
    }
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) c = char(c | 0x20);
    if (scheme == "file") return false;
    if (colon + 1 >= url.size()) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

EnvDevice::EnvDevice(EnvDeviceSettings settings)
    : settings_(std::move(settings)), width_(settings_.screenWidth), height_(settings_.screenHeight) {}

bool EnvDevice::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        platform::log().error("refusing to open URL: " + std::string(url));
        return false;
    }
    // Everything the children need is made before fork: after it only async-signal-safe calls.
    std::string program = settings_.urlOpener;
    std::string arg(url);
    std::vector<char*> argv{program.data(), arg.data(), nullptr};

    // The grandchild reports a failed exec through this pipe; a successful exec closes it
    // (close-on-exec), so the parent reads end-of-file.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;

    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (child == 0) {
        // The intermediate child exits at once so the opener is adopted by init and never
        // becomes a zombie of the app.
        const pid_t grandchild = ::fork();
        if (grandchild < 0) {
            const int err = errno;
            (void)!::write(fds[1], &err, sizeof err);
            ::_exit(1);
        }
        if (grandchild > 0) ::_exit(0);
        ::setsid();
        const int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) ::dup2(devnull, STDIN_FILENO);
        ::execvp(argv[0], argv.data());
        const int err = errno;
        (void)!::write(fds[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(fds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    while ((n = ::read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);
    if (n > 0) {
        platform::log().error("could not start " + program + ": " + std::string(std::strerror(err)));
        return false;
    }
    return true;
}

}  // namespace platform
