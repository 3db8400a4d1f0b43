// Reads /proc/self/stat, /proc/self/fd and /proc/stat for the process_* metrics.
#include "server/ProcessMetrics.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace pegora_server {

namespace {

// The fields of /proc/self/stat after the command name, which may itself hold spaces.
std::vector<std::string> StatFields() {
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name is in parentheses and may itself hold a ')', so the last one ends it: "42 (a) b) S
    // 1" leaves "S 1".
    const std::size_t close = text.rfind(')');
    std::vector<std::string> fields;
    // Also the way out when the file could not be read; the caller checks the number of fields.
    if (close == std::string::npos) return fields;
    std::istringstream rest(text.substr(close + 1));
    for (std::string f; rest >> f;) fields.push_back(f);
    return fields;  // fields[0] is the state, field 3 of proc(5)
}

long long BootTimeSeconds() {
    std::ifstream in("/proc/stat");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("btime ", 0) == 0) return std::atoll(line.c_str() + 6);
    // Tells the caller to leave the start time out.
    return -1;
}

int OpenFds() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    int n = 0;
    // Skips the entries "." and "..", which are not descriptors.
    while (const dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.') ++n;
    ::closedir(dir);
    return n - 1;  // the descriptor of the listing itself
}

void Metric(std::string& out, const char* name, const char* type, const char* help, double value) {
    char line[512];
    // %.10g keeps ten significant digits, enough for the whole seconds of a current epoch time; a
    // larger byte count is rounded, 12345678901 to 1.23456789e+10.
    std::snprintf(line, sizeof line, "# HELP %s %s\n# TYPE %s %s\n%s %.10g\n", name, help, name, type, name, value);
    out += line;
}

}  // namespace

std::string RenderProcessMetrics() {
    std::string out;
    const std::vector<std::string> f = StatFields();
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    const double page = static_cast<double>(::sysconf(_SC_PAGESIZE));
    // proc(5) numbers fields from 1 with the pid; f[0] is field 3.
    auto field = [&](int number) { return std::atof(f[static_cast<std::size_t>(number - 3)].c_str()); };
    if (f.size() >= 22 && ticks > 0) {  // up to field 24, the resident pages
        // Both times are in clock ticks: 250 user and 50 system ticks at 100 a second make 3
        // seconds.
        Metric(out, "process_cpu_seconds_total", "counter", "Total user and system CPU time spent in seconds.",
               (field(14) + field(15)) / ticks);
        Metric(out, "process_threads", "gauge", "Number of OS threads in the process.", field(20));
        const long long boot = BootTimeSeconds();
        // Field 22 counts ticks from boot, so boot at 1700000000 and 5000 ticks at 100 a second
        // give 1700000050.
        if (boot >= 0)
            Metric(out, "process_start_time_seconds", "gauge", "Start time of the process since unix epoch in seconds.",
                   static_cast<double>(boot) + field(22) / ticks);
        Metric(out, "process_virtual_memory_bytes", "gauge", "Virtual memory size in bytes.", field(23));
        // Field 24 counts pages, unlike field 23, which is already in bytes.
        Metric(out, "process_resident_memory_bytes", "gauge", "Resident memory size in bytes.", field(24) * page);
    }
    const int fds = OpenFds();
    if (fds >= 0) Metric(out, "process_open_fds", "gauge", "Number of open file descriptors.", fds);
    rlimit files{};
    // An unlimited count has no number to report and is left out.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        Metric(out, "process_max_fds", "gauge", "Maximum number of open file descriptors.",
               static_cast<double>(files.rlim_cur));
    return out;
}

}  // namespace pegora_server
