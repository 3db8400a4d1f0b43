// Parsing of a message text into a JSON object, with the protocol's error kinds.
#include "multiplayer/protocol/PegoraServerJson.h"

namespace pegora_protocol_detail {

// Parser exceptions are rethrown as the protocol's own error type, so callers need to catch only
// that one. Empty text already fails in the parse; text such as [1] or null parses and is refused
// by the object check.
platform::json::Value ParseObject(std::string_view text) {
    platform::json::Value value;
    try {
        value = platform::json::Value::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw PegoraServerMessageError(PegoraServerMessageErrorKind::MALFORMED_JSON,
                                       std::string("invalid JSON: ") + e.what());
    }
    if (!value.is_object())
        throw PegoraServerMessageError(PegoraServerMessageErrorKind::MALFORMED_JSON,
                                       std::string("JSON text is not an object but ") + value.type_name());
    return value;
}

namespace {

// Length of the UTF-8 sequence starting at text[i] (1-4), or 0 when it is not well formed
// (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    // Plain char may be signed; without the cast, byte 0xC3 could compare as a negative number and
    // pass for ASCII.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t n;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, so they end in the 0 branch, as do stray
    // continuation bytes.
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // After 0xE0, a second byte below 0xA0 would encode less than U+0800; after 0xED, one
        // above 0x9F would give a surrogate.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past a sequence cut off at the
    // end.
    if (i + n > text.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return n;
}

}  // namespace

// Appends as it goes, so a throw leaves the opening quote and the text before the bad byte in out.
void AppendJsonString(std::string& out, std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t n = Utf8Length(text, i);
            if (n == 0)
                throw PegoraServerMessageError(PegoraServerMessageErrorKind::NOT_WRITABLE,
                                               "cannot write JSON: invalid UTF-8 byte at index " + std::to_string(i));
            out.append(text.data() + i, n);
            i += n;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

}  // namespace pegora_protocol_detail
