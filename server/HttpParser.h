// Parsing of one HTTP/1.x request head and the framing of its body, without any I/O.
#pragma once

#include <cstddef>
#include <string_view>

namespace pegora_server {

// Size limits of a request.
struct HttpLimits {
    std::size_t maxHeaderBytes = 8 * 1024;  // the head up to and including the blank line
    std::size_t maxBodyBytes = 16 * 1024;
};

// The head of one request; every view points into the parsed buffer.
struct HttpHead {
    std::string_view method;
    std::string_view target;  // origin form ("/path?query") or "*"; an absolute form is reduced to it
    std::size_t headBytes = 0;      // bytes up to and including the blank line
    std::size_t contentLength = 0;  // the body follows the head directly
    std::string_view acceptEncoding;
    std::string_view ifNoneMatch;
    std::string_view forwardedFor;  // the last X-Forwarded-For header
    bool keepAlive = true;
    bool expectContinue = false;
};

enum class HttpParse { NEED_MORE, COMPLETE, ERROR };

// Parses the head at the start of `buf`. COMPLETE: `head` is filled (the body may still be
// incomplete: the request is whole once buf holds headBytes + contentLength). ERROR: `status` is
// the answer (400 bad syntax, 411 chunked body, 413 body too large, 431 head too large, 505 other
// HTTP version). Refused as 400: methods other than upper-case letters, targets with bytes outside
// visible ASCII, header names that are no tokens (a NUL among them), control bytes in header values,
// header lines folded onto the next, a Content-Length that is not digits or disagrees with another.
HttpParse ParseHttpHead(std::string_view buf, const HttpLimits& limits, HttpHead& head, int& status);

// True when a comma-separated header value lists `token`, case-insensitively.
bool HeaderListHas(std::string_view list, std::string_view token);

}  // namespace pegora_server
