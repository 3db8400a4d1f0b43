// Path checks, content types, gzip siblings, ETags and cache lifetimes of the served web files.
#include "server/StaticFiles.h"
#include "server/HttpText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pegora_server {

namespace {

// Gives 0 to 15 for a hex digit of either case and -1 for any other character, which
// SafeRelativePath tests before it combines two digits.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// True when Accept-Encoding lists gzip with a weight other than 0.
bool AcceptsGzip(std::string_view header) {
    std::size_t start = 0;
    // The `<=` gives an empty header, or the end of one with a trailing comma, one pass with an
    // empty item, which matches nothing. After the last item `start` becomes size + 1, which ends
    // the loop.
    while (start <= header.size()) {
        std::size_t end = header.find(',', start);
        if (end == std::string_view::npos) end = header.size();
        std::string_view item = Trim(header.substr(start, end - start));
        std::string_view params;
        const std::size_t semi = item.find(';');
        if (semi != std::string_view::npos) {
            params = Trim(item.substr(semi + 1));
            item = Trim(item.substr(0, semi));
        }
        if (EqualsNoCase(item, "gzip")) {
            // "q=0", "q=0.0", "q=0.000" refuse it; any other weight accepts it.
            if (params.size() >= 2 && (params[0] == 'q' || params[0] == 'Q') && params[1] == '=') {
                const std::string_view q = params.substr(2);
                // A weight made up of zeros and dots alone means 0. For "gzip;q=0.5" the search
                // finds the 5 and gzip is accepted; for "gzip;q=0.00" it finds nothing and gzip is
                // refused.
                return q.find_first_not_of("0.") != std::string_view::npos || q.empty();
            }
            return true;
        }
        start = end + 1;
    }
    return false;
}

// True when the If-None-Match list holds `etag` (weak or strong) or "*".
bool MatchesEtag(std::string_view header, std::string_view etag) {
    std::size_t start = 0;
    while (start <= header.size()) {
        std::size_t end = header.find(',', start);
        if (end == std::string_view::npos) end = header.size();
        std::string_view item = Trim(header.substr(start, end - start));
        // If-None-Match compares weakly, so a tag that came back with a W/ prefix still matches.
        // The quotes stay part of the comparison, since EtagOf puts them into the tag. Its tags
        // hold no comma, so splitting the list at commas cannot cut one in two.
        if (item.substr(0, 2) == "W/") item.remove_prefix(2);
        if (item == "*" || item == etag) return true;
        start = end + 1;
    }
    return false;
}

// The path of `relative` below `realRoot` with links resolved, when it is a regular file that
// stays inside the root; "" otherwise. `info` gets its size and times.
std::string ResolveInside(const std::string& realRoot, const std::string& relative, struct stat& info) {
    const std::string candidate = realRoot + "/" + relative;
    char resolved[PATH_MAX];
    // realpath fails for a path that does not exist, so a missing file ends here and needs no test
    // of its own.
    if (::realpath(candidate.c_str(), resolved) == nullptr) return "";
    const std::string real(resolved);
    // The prefix alone is not enough: with the root "/srv/web", the path "/srv/web2/a.js" starts
    // with the root too, but has '2' where the '/' must be. The size test comes first so that the
    // index `realRoot.size()` lies within `real`.
    if (real.size() <= realRoot.size() || real.compare(0, realRoot.size(), realRoot) != 0 ||
        real[realRoot.size()] != '/')
        return "";
    if (::stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "";
    return real;
}

// Reads through one descriptor and takes the size from it, so a path that is replaced during the
// read cannot mix two files. Returns false only when the file cannot be opened or examined; an
// empty file succeeds with empty contents.
bool ReadWhole(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return false;
    }
    out.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        // A signal can interrupt read before it delivers any byte; that is no end of file, so the
        // same read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(done);  // a file that shrank meanwhile is served as it now is
    return true;
}

// Builds the quoted tag from size and modification time in hex, without reading the contents. 4096
// bytes changed at 1 s and 5 ns give "1000-3b9aca05", and the compressed form "1000-3b9aca05-gz".
// The suffix keeps the two forms apart even when their size and time agree.
std::string EtagOf(const struct stat& info, bool gzip) {
    char tag[80];
    std::snprintf(tag, sizeof tag, "\"%llx-%llx%s\"", static_cast<unsigned long long>(info.st_size),
                  static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1'000'000'000ull +
                      static_cast<unsigned long long>(info.st_mtim.tv_nsec),
                  gzip ? "-gz" : "");
    return tag;
}

// 64 MiB in all and 16 MiB for one file. Keep the second at or below the first: Contents empties
// the cache to make room and then relies on the new file fitting.
constexpr std::size_t kMaxCachedBytes = 64u << 20;
constexpr std::size_t kMaxCachedFile = 16u << 20;

// Leaves extraHeaders alone, so a caller that has already filled them must clear them, and one
// that needs a header adds it itself.
void PlainReply(HttpResponse& response, int status, const char* text) {
    response.status = status;
    response.contentType = "text/plain";
    response.body = text;
}

}  // namespace

// Has to succeed before Serve is used, because ResolveInside compares resolved paths with
// realRoot_. The root must therefore be resolved as well: with a link left in it, no file below it
// would match the prefix.
bool StaticFiles::Open(std::string& error) {
    char resolved[PATH_MAX];
    struct stat info {};
    if (::realpath(root_.c_str(), resolved) == nullptr || ::stat(resolved, &info) != 0) {
        error = "--web-root " + root_ + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = "--web-root " + root_ + ": not a folder";
        return false;
    }
    realRoot_ = resolved;
    while (realRoot_.size() > 1 && realRoot_.back() == '/') realRoot_.pop_back();
    if (realRoot_ == "/") realRoot_.clear();  // "/" + relative still starts with the root + '/'
    return true;
}

const char* StaticFiles::ContentType(std::string_view name) {
    struct Type {
        const char* extension;
        const char* type;
    };
    static const Type kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".css", "text/css; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".webp", "image/webp"},
        {".ttf", "font/ttf"},
        {".woff2", "font/woff2"},
        {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
        {".gz", "application/gzip"},
    };
    // The folders go first, so that a dot in one is not taken for an extension: "v1.2/readme"
    // becomes "readme", which has none.
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A dot at position 0 starts a name, not an extension, so ".json" counts as having no
    // extension.
    if (dot == std::string_view::npos || dot == 0) return "application/octet-stream";
    const std::string_view extension = name.substr(dot);
    for (const auto& t : kTypes)
        if (EqualsNoCase(extension, t.extension)) return t.type;
    return "application/octet-stream";
}

// Tells names that change with their contents, which Serve lets clients keep for a year.
// "app.3f9a0c1b.js" loses ".js", then splits into "app" and "3f9a0c1b"; the second is 8 hex digits
// after a separator, so the answer is true. "app-abc123.js" has only 6 and gives false.
bool StaticFiles::IsHashedName(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // The last part is the extension, never the hash.
    const std::size_t lastDot = name.rfind('.');
    if (lastDot == std::string_view::npos) return false;
    name = name.substr(0, lastDot);
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = name.find_first_of(".-_", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        // A part that follows a separator: "3f9a0c1b.js" alone is a name, not a hashed name.
        if (start > 0 && part.size() >= 8 && part.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos)
            return true;
        start = end + 1;
    }
    return false;
}

// Turns a request target into a path relative to the root, or "" when it is refused. "/" gives
// "index.html", "/docs/?a=1" gives "docs/index.html", and "/a/../b" gives "".
std::string StaticFiles::SafeRelativePath(std::string_view target) {
    // The query is cut before decoding, so an encoded "%3F" remains part of the file name.
    const std::size_t query = target.find_first_of("?#");
    if (query != std::string_view::npos) target = target.substr(0, query);
    if (target.empty() || target.front() != '/') return "";
    std::string path;
    for (std::size_t i = 1; i < target.size(); ++i) {
        char c = target[i];
        if (c == '%') {
            // Both digits must be there: "/%4" has size 3, and at i = 1 the sum 3 reaches it, so
            // the target is refused.
            if (i + 2 >= target.size()) return "";
            const int hi = HexValue(target[i + 1]), lo = HexValue(target[i + 2]);
            if (hi < 0 || lo < 0) return "";
            // "%41" gives 4 * 16 + 1 = 65, 'A'. Decoding happens once: "%252e" becomes the literal
            // text "%2e", not a dot.
            c = static_cast<char>(hi * 16 + lo);
            if (c == '/') return "";  // an encoded slash would hide a segment from the checks below
            i += 2;
        }
        // Tested after decoding, so "%00" is refused too; a zero byte would end the path early
        // once it is passed on as a C string.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return "";
        path += c;
    }
    if (path.empty() || path.back() == '/') path += "index.html";
    // Every segment: not empty (no "//"), not starting with '.' (no "..", ".", hidden files).
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // The checks run on the decoded path, so "%2e%2e" is refused just like "..". The emptiness
        // test must stand first, since it keeps `path[start]` from being read for an empty
        // segment.
        if (end == start || path[start] == '.') return "";
        start = end + 1;
    }
    return path;
}

// Returns the file's bytes, from the cache while size and modification time equal those in `info`,
// or null when the file cannot be read. The lock is not held during the read, so a slow disk does
// not hold up other requests. Two threads may then read the same file; the later one replaces the
// entry.
std::shared_ptr<const std::string> StaticFiles::Contents(const std::string& path, const struct stat& info) const {
    {
        std::lock_guard lock(cacheMutex_);
        auto it = cache_.find(path);
        if (it != cache_.end() && it->second.size == info.st_size && it->second.mtime.tv_sec == info.st_mtim.tv_sec &&
            it->second.mtime.tv_nsec == info.st_mtim.tv_nsec)
            return it->second.bytes;
    }
    auto bytes = std::make_shared<std::string>();
    if (!ReadWhole(path, *bytes)) return nullptr;
    // A size other than the one in `info` means the file changed after it was examined. Such bytes
    // are served but not stored, as the entry would carry the stamp of another state.
    if (bytes->size() != static_cast<std::size_t>(info.st_size) || bytes->size() > kMaxCachedFile) return bytes;
    std::lock_guard lock(cacheMutex_);
    auto it = cache_.find(path);
    if (it != cache_.end()) {
        // cachedBytes_ must stay the sum of the sizes of all entries, so a stale entry is
        // subtracted before it is erased.
        cachedBytes_ -= it->second.bytes->size();
        cache_.erase(it);
    }
    if (cachedBytes_ + bytes->size() > kMaxCachedBytes) {  // a page's files fit many times over
        // Dropping everything is harmless to replies in progress: each holds its own shared
        // pointer to its bytes.
        cache_.clear();
        cachedBytes_ = 0;
    }
    cache_[path] = Cached{info.st_size, info.st_mtim, bytes};
    cachedBytes_ += bytes->size();
    return bytes;
}

void StaticFiles::Serve(const HttpRequest& request, HttpResponse& response) const {
    const bool head = request.method == "HEAD";
    if (request.method != "GET" && !head) {
        PlainReply(response, 405, "method not allowed\n");
        response.extraHeaders = "Allow: GET, HEAD\r\n";
        return;
    }
    const std::string relative = SafeRelativePath(request.target);
    struct stat info {};
    // A refused target and a missing file both end in the same 404.
    const std::string path = relative.empty() ? std::string() : ResolveInside(realRoot_, relative, info);
    if (path.empty()) {
        PlainReply(response, 404, "not found\n");
        return;
    }
    // The precompressed sibling, when the client takes gzip and the sibling is a file inside too.
    std::string served = path;
    bool gzip = false;
    if (AcceptsGzip(request.acceptEncoding)) {
        struct stat gzInfo {};
        // The sibling goes through the same check as the file itself, since it may be a link that
        // leads out of the root.
        const std::string gzPath = ResolveInside(realRoot_, relative + ".gz", gzInfo);
        if (!gzPath.empty()) {
            served = gzPath;
            info = gzInfo;
            gzip = true;
        }
    }
    // `info` now describes the file that is really sent, so tag, HEAD length and cache check all
    // refer to the compressed form when that was chosen.
    const std::string etag = EtagOf(info, gzip);
    // The type comes from the requested name, not from the sibling: "app.js" stays JavaScript and
    // Content-Encoding tells of the compression.
    response.contentType = ContentType(relative);
    response.extraHeaders = "Cache-Control: ";
    // 31536000 seconds are 365 days. With "no-cache" a client may store the file but must ask
    // again before each use, which the ETag lets the 304 below answer without a body.
    response.extraHeaders += IsHashedName(relative) ? "public, max-age=31536000, immutable" : "no-cache";
    // Vary keeps shared caches from handing the compressed form to a client that did not ask for
    // it.
    response.extraHeaders += "\r\nETag: " + etag + "\r\nVary: Accept-Encoding\r\n";
    if (gzip) response.extraHeaders += "Content-Encoding: gzip\r\n";
    if (!request.ifNoneMatch.empty() && MatchesEtag(request.ifNoneMatch, etag)) {
        response.status = 304;
        response.body.clear();
        return;
    }
    response.status = 200;
    if (head) {
        // The length a GET would send, without reading the file.
        response.bodyLengthForHead = static_cast<std::size_t>(info.st_size);
        return;
    }
    response.sharedBody = Contents(served, info);
    if (!response.sharedBody) {
        PlainReply(response, 404, "not found\n");
        // The file vanished or became unreadable after it was found. Without clearing, the error
        // text would go out with the file's ETag, its cache lifetime and perhaps a gzip encoding.
        response.extraHeaders.clear();
    }
}

}  // namespace pegora_server
