// The request-line and header rules of HTTP/1.1 as this server takes them.
#include "server/HttpParser.h"
#include "server/HttpText.h"

namespace pegora_server {

namespace {

// A "tchar" of a header name.
bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
        case '-': case '.': case '^': case '_': case '`': case '|': case '~':
            return true;
        default:
            return false;
    }
}

// Bytes from 0x80 up fail whether char is signed (negative, so below the space) or unsigned (above
// 0x7f).
bool IsVisibleAscii(char c) { return c > ' ' && c < 0x7f; }

// Reduces "http://host[:port]/path?q" to "/path?q" ("/" when there is no path); false for
// anything that is neither that nor an origin form ("/...") or "*".
bool OriginForm(std::string_view& target) {
    // front() needs a non-empty target, which ParseHttpHead checks before calling.
    if (target.front() == '/' || target == "*") return true;
    std::size_t schemeEnd = target.find("://");
    if (schemeEnd == std::string_view::npos) return false;
    const std::string_view scheme = target.substr(0, schemeEnd);
    if (!EqualsNoCase(scheme, "http") && !EqualsNoCase(scheme, "https")) return false;
    const std::string_view rest = target.substr(schemeEnd + 3);
    const std::size_t pathStart = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, pathStart);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    if (pathStart == std::string_view::npos) {
        target = "/";
    } else if (rest[pathStart] == '?') {
        return false;  // "http://host?q" has no path to put the query on
    } else {
        target = rest.substr(pathStart);
    }
    return true;
}

}  // namespace

bool HeaderListHas(std::string_view list, std::string_view token) {
    std::size_t start = 0;
    // `<=` lets an empty list or a trailing comma yield one last empty element; start then becomes
    // size + 1 and the loop ends.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (EqualsNoCase(Trim(list.substr(start, end - start)), token)) return true;
        start = end + 1;
    }
    return false;
}

// Starts from the first byte at each call and keeps no state between calls. `head` must be freshly
// constructed, because a header that is absent leaves its field as it was, and its contents count
// only on COMPLETE.
HttpParse ParseHttpHead(std::string_view buf, const HttpLimits& limits, HttpHead& head, int& status) {
    const std::size_t end = buf.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        // Without a blank line the buffer may grow to the limit but not past it. The check on
        // headBytes below covers a head that arrives whole; one of exactly maxHeaderBytes passes.
        if (buf.size() > limits.maxHeaderBytes) {
            status = 431;
            return HttpParse::ERROR;
        }
        return HttpParse::NEED_MORE;
    }
    head.headBytes = end + 4;
    if (head.headBytes > limits.maxHeaderBytes) {
        status = 431;
        return HttpParse::ERROR;
    }
    // The answer for every error return below that does not set its own status.
    status = 400;
    // Keeps the CRLF of the last line, so each line ends in one and the finds below cannot return
    // npos. In "GET / HTTP/1.1\r\nHost: a\r\n\r\n" end is 23, rest is 25 bytes, and "Host: a\r\n"
    // remains after the request line.
    std::string_view rest = buf.substr(0, end + 2);
    const std::size_t lineEnd = rest.find("\r\n");
    const std::string_view line = rest.substr(0, lineEnd);
    rest.remove_prefix(lineEnd + 2);
    const std::size_t sp1 = line.find(' ');
    // Passing npos on avoids searching from npos + 1, which wraps to 0. The line must hold exactly
    // two spaces, so "GET /a b HTTP/1.1" is refused.
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp1 == std::string_view::npos || sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
        return HttpParse::ERROR;
    head.method = line.substr(0, sp1);
    head.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = line.substr(sp2 + 1);
    if (head.method.empty() || head.target.empty()) return HttpParse::ERROR;
    for (const char c : head.method)
        if (c < 'A' || c > 'Z') return HttpParse::ERROR;
    for (const char c : head.target)
        if (!IsVisibleAscii(c)) return HttpParse::ERROR;
    if (!OriginForm(head.target)) return HttpParse::ERROR;
    bool http10 = false;
    if (version == "HTTP/1.0") {
        http10 = true;
    } else if (version != "HTTP/1.1") {
        // "HTTP/2.0" gets 505; a last word that does not begin with "HTTP/" stays a 400.
        if (version.substr(0, 5) == "HTTP/") status = 505;
        return HttpParse::ERROR;
    }
    // The version's default, set before the headers so that a Connection header can override it.
    head.keepAlive = !http10;
    bool haveLength = false;
    while (!rest.empty()) {
        const std::size_t e = rest.find("\r\n");
        const std::string_view header = rest.substr(0, e);
        rest.remove_prefix(e + 2);
        const std::size_t colon = header.find(':');
        if (colon == std::string_view::npos || colon == 0) return HttpParse::ERROR;
        const std::string_view name = header.substr(0, colon);
        // A space is no token character, so "Content-Length : 5" is refused too.
        for (const char c : name)
            if (!IsTokenChar(c)) return HttpParse::ERROR;  // also a folded line, which starts with a space
        const std::string_view value = Trim(header.substr(colon + 1));
        // The cast keeps bytes from 0x80 up allowed where char is signed; they would otherwise
        // compare as below 0x20.
        for (const char c : value)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return HttpParse::ERROR;
        if (EqualsNoCase(name, "content-length")) {
            // 18 digits stay below 2^63, so the sum below cannot overflow a 64-bit size_t. A list
            // such as "5, 5" is refused, as the comma is no digit.
            if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string_view::npos)
                return HttpParse::ERROR;
            std::size_t n = 0;
            for (const char c : value) n = n * 10 + static_cast<std::size_t>(c - '0');
            // Repeats are compared by value, so "5" and "05" agree.
            if (haveLength && n != head.contentLength) return HttpParse::ERROR;
            haveLength = true;
            head.contentLength = n;
        } else if (EqualsNoCase(name, "transfer-encoding")) {
            // Refused even beside a Content-Length, so a body's end is determined in one way only.
            status = 411;  // bodies are taken only with their length
            return HttpParse::ERROR;
        } else if (EqualsNoCase(name, "connection")) {
            // "close" wins when one header lists both. Of several Connection headers, the last one
            // with either token decides.
            if (HeaderListHas(value, "close")) head.keepAlive = false;
            else if (HeaderListHas(value, "keep-alive")) head.keepAlive = true;
        } else if (EqualsNoCase(name, "expect")) {
            if (EqualsNoCase(value, "100-continue")) head.expectContinue = true;
        } else if (EqualsNoCase(name, "accept-encoding")) {
            head.acceptEncoding = value;
        } else if (EqualsNoCase(name, "if-none-match")) {
            head.ifNoneMatch = value;
        } else if (EqualsNoCase(name, "x-forwarded-for")) {
            head.forwardedFor = value;
        }
    }
    // Checked after the loop, so a syntax error in any header is reported first, and before the
    // caller waits for the body. By default 16384 bytes pass and 16385 get 413.
    if (head.contentLength > limits.maxBodyBytes) {
        status = 413;
        return HttpParse::ERROR;
    }
    return HttpParse::COMPLETE;
}

}  // namespace pegora_server
