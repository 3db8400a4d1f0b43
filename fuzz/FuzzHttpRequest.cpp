// Fuzz target: bytes as the match server reads them off one connection. The head parser must
// never read outside the buffer, must frame each request as its head and Content-Length say, and
// must give the same answer for a request however much of it has arrived.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/HttpParser.h"

namespace {

using pegora_server::HttpHead;
using pegora_server::HttpLimits;
using pegora_server::HttpParse;
using pegora_server::ParseHttpHead;

void Require(bool condition) {
    if (!condition) std::abort();
}

bool Inside(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

// What one parse said, to compare a prefix's parse with the whole one.
struct Outcome {
    HttpParse result;
    int status;
    std::size_t headBytes, contentLength;
};

Outcome Parse(std::string_view buf, const HttpLimits& limits, HttpHead& head) {
    int status = 0;
    const HttpParse r = ParseHttpHead(buf, limits, head, status);
    return {r, r == HttpParse::ERROR ? status : 0, head.headBytes, head.contentLength};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small limits, so inputs of a few hundred bytes reach every limit.
    HttpLimits limits;
    limits.maxHeaderBytes = 512;
    limits.maxBodyBytes = 256;
    std::string_view buf(reinterpret_cast<const char*>(data), size);
    for (int requests = 0; requests < 64; ++requests) {
        while (buf.size() >= 2 && buf[0] == '\r' && buf[1] == '\n') buf.remove_prefix(2);
        if (buf.empty()) break;
        HttpHead head;
        const Outcome whole = Parse(buf, limits, head);
        if (whole.result == HttpParse::ERROR) {
            const int s = whole.status;
            Require(s == 400 || s == 411 || s == 413 || s == 431 || s == 505);
            break;
        }
        if (whole.result == HttpParse::NEED_MORE) {
            Require(buf.size() <= limits.maxHeaderBytes);
            Require(buf.find("\r\n\r\n") == std::string_view::npos);
            break;
        }
        Require(head.headBytes >= 4 && head.headBytes <= buf.size() && head.headBytes <= limits.maxHeaderBytes);
        Require(head.contentLength <= limits.maxBodyBytes);
        Require(!head.method.empty() && Inside(head.method, buf));
        for (const char c : head.method) Require(c >= 'A' && c <= 'Z');
        Require(!head.target.empty() && (head.target.front() == '/' || head.target == "*"));
        for (const char c : head.target) Require(c > ' ' && c < 0x7f);
        Require(Inside(head.target, buf) || head.target == "/");
        Require(Inside(head.acceptEncoding, buf) && Inside(head.ifNoneMatch, buf) && Inside(head.forwardedFor, buf));
        // Any prefix that holds the whole head parses the same; a shorter one waits for more.
        const std::size_t cut = (static_cast<std::size_t>(data[0]) * 7 + requests) % (buf.size() + 1);
        HttpHead part;
        const Outcome prefix = Parse(buf.substr(0, cut), limits, part);
        if (cut >= head.headBytes) {
            Require(prefix.result == HttpParse::COMPLETE && prefix.headBytes == whole.headBytes &&
                    prefix.contentLength == whole.contentLength);
        } else {
            Require(prefix.result == HttpParse::NEED_MORE);
        }
        if (buf.size() < head.headBytes + head.contentLength) break;  // the body is still coming
        buf.remove_prefix(head.headBytes + head.contentLength);
    }
    return 0;
}
