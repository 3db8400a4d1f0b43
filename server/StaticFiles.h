// The browser edition's files served from one folder (--web-root): safe paths, types, gzip, caching.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/HttpServer.h"

namespace pegora_server {

// Serves GET and HEAD requests for the files under one folder. A target maps to a regular file
// inside the folder or to nothing: ".." and dot segments, encoded slashes, NUL and control bytes are
// refused, and a symbolic link is followed only when it ends inside the folder. "/" and any
// "dir/" serve the folder's index.html. Files whose name holds a content hash (a part of at least 8
// hex digits between '.', '-' or '_', as in "pegora.3f9a0c1b.wasm") are cached for a year as
// immutable; every other file (the page itself) is revalidated on each load through its ETag.
// File contents are kept in memory (up to 64 MiB, files up to 16 MiB) and shared by every reply
// that sends them; a file changed on disk (another size or time) is read again. Thread-safe.
class StaticFiles {
public:
    // `root` must name an existing folder (see Open).
    explicit StaticFiles(std::string root) : root_(std::move(root)) {}

    // Resolves the folder once; false with `error` when it is not a readable folder.
    bool Open(std::string& error);

    // Fills `response` for `request` (target already known not to be an API path): 200 with the
    // file, 304 when the client's copy is current, 404 when there is no such file, 405 for a method
    // other than GET or HEAD.
    void Serve(const HttpRequest& request, HttpResponse& response) const;

    // The Content-Type of a file name by its extension (application/octet-stream when unknown).
    static const char* ContentType(std::string_view name);
    // True when a file name carries a content hash (see the class comment).
    static bool IsHashedName(std::string_view name);
    // The path below the root a request target names ("index.html" for "/"), or "" when the target
    // is not a safe path: decoded once, no "..", no segment starting with '.', no NUL, control byte
    // or backslash, no encoded '/'.
    static std::string SafeRelativePath(std::string_view target);

private:
    struct Cached {
        off_t size = 0;
        timespec mtime{};
        std::shared_ptr<const std::string> bytes;
    };
    // The contents of the regular file `path` whose stat is `info`; nullptr when it cannot be read.
    std::shared_ptr<const std::string> Contents(const std::string& path, const struct stat& info) const;

    std::string root_;      // as given
    std::string realRoot_;  // with every link resolved, no trailing '/'
    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<std::string, Cached> cache_;  // by resolved path
    mutable std::size_t cachedBytes_ = 0;
};

}  // namespace pegora_server
