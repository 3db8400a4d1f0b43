// JSON writer and reader for message structs that list their fields once, in a fields() visitor.
//
// A message struct declares its fields in one member template; the writer and the reader both walk
// it, so field names and order live in one place:
//
//     struct BaseParams {
//         std::int32_t clientVersion = 101;
//         std::string accountToken;
//         template <class V> void fields(V& v) { v("clientVersion", clientVersion); v("accountToken", accountToken); }
//     };
//     struct JoinParams : BaseParams {
//         std::int32_t privateCode = 0;
//         bool isRematch = false;
//         template <class V> void fields(V& v) {
//             BaseParams::fields(v);  // base class fields first
//             v("privateCode", privateCode);
//             v("isRematch", isRematch);
//         }
//     };
//
// platform::json::write(obj) gives compact JSON ("{"clientVersion":101,...}") with the fields in
// visiting order, written straight into the text with no JSON tree in between (the match server
// writes one report per poll of every player), in the same form as nlohmann's compact dump(). platform::json::read<T>(text) takes fields by name in any order, ignores names the
// struct does not list, leaves absent (or null) fields at their defaults, and throws json::Error for
// text that is not a JSON object or a value of the wrong type.
//
// Supported field types: bool, integral types (range-checked on read), float/double, std::string,
// std::vector of any supported type, and nested structs with their own fields() (as JSON objects).
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::json {

// A JSON text that could not be read into the message, or a message that could not be written.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The parsed JSON value the reader walks (order-preserving, as the writer's output is).
using Value = nlohmann::ordered_json;

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Length of the UTF-8 sequence starting at text[i] (1-4), or 0 when it is not well formed
// (overlong forms, surrogates and code points above U+10FFFF included).
inline std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t n;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return n;
}

// Appends `text` as a JSON string: quotes, backslashes and control characters escaped, other
// characters as they are (nlohmann's dump() form). Throws Error for bytes that are not UTF-8:
// the peer could not read them back.
inline void appendString(std::string& out, std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t n = utf8Length(text, i);
            if (n == 0) throw Error("cannot write JSON: invalid UTF-8 byte at index " + std::to_string(i));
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

template <class T>
void appendValue(std::string& out, const T& field);

// Visitor that appends every field, name and value, to the object being written.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    template <class T>
    void operator()(const char* name, const T& field) {
        out_ += first_ ? "\"" : ",\"";
        first_ = false;
        out_ += name;
        out_ += "\":";
        appendValue(out_, field);
    }

private:
    std::string& out_;
    bool first_ = true;
};

template <class T>
void appendValue(std::string& out, const T& field) {
    if constexpr (std::is_same_v<T, bool>) {
        out += field ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        out += std::to_string(field);
    } else if constexpr (std::is_floating_point_v<T>) {
        out += Value(field).dump();  // nlohmann's shortest round-trip form
    } else if constexpr (std::is_same_v<T, std::string>) {
        appendString(out, field);
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        for (std::size_t i = 0; i < field.size(); ++i) {
            if (i > 0) out += ',';
            appendValue(out, field[i]);
        }
        out += ']';
    } else {
        out += '{';
        Writer writer(out);
        // fields() is one template for reading and writing; the writer only reads through it.
        const_cast<T&>(field).fields(writer);
        out += '}';
    }
}

inline std::string describe(const Value& v) { return v.type_name(); }

template <class T>
void fromValue(const Value& v, T& field, const std::string& path);

// Visitor that fills each listed field from the JSON object when its name is present.
class Reader {
public:
    Reader(const Value& in, std::string path) : in_(in), path_(std::move(path)) {}
    template <class T>
    void operator()(const char* name, T& field) {
        auto it = in_.find(name);
        if (it == in_.end() || it->is_null()) return;  // absent: keep the default
        fromValue(*it, field, path_.empty() ? std::string(name) : path_ + "." + name);
    }

private:
    const Value& in_;
    std::string path_;
};

template <class T>
void fromValue(const Value& v, T& field, const std::string& path) {
    auto wrongType = [&](const char* wanted) {
        return Error("JSON field '" + path + "' should be " + wanted + " but is " + describe(v));
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) throw wrongType("a boolean");
        field = v.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (v.is_number_integer()) {
            // Compare in the widest type of the value's signedness so no conversion wraps silently.
            if (v.is_number_unsigned()) {
                const auto u = v.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                    throw Error("JSON field '" + path + "' is out of range: " + v.dump());
                field = static_cast<T>(u);
            } else {
                const auto s = v.get<std::int64_t>();
                if constexpr (std::is_signed_v<T>) {
                    if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max())
                        throw Error("JSON field '" + path + "' is out of range: " + v.dump());
                } else {
                    if (s < 0 || static_cast<std::uint64_t>(s) > std::numeric_limits<T>::max())
                        throw Error("JSON field '" + path + "' is out of range: " + v.dump());
                }
                field = static_cast<T>(s);
            }
        } else {
            throw wrongType("an integer");
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.is_number()) throw wrongType("a number");
        field = v.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) throw wrongType("a string");
        field = v.get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!v.is_array()) throw wrongType("an array");
        T out;
        out.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            typename T::value_type item{};
            fromValue(v[i], item, path + "[" + std::to_string(i) + "]");
            out.push_back(std::move(item));
        }
        field = std::move(out);
    } else {
        if (!v.is_object()) throw wrongType("an object");
        Reader reader(v, path);
        field.fields(reader);
    }
}

}  // namespace detail

// The message as one compact JSON object, fields in visiting order. Throws json::Error when a text
// field holds bytes that are not UTF-8 (they could not be read back by the peer).
template <class T>
std::string write(const T& message) {
    std::string out;
    out.reserve(256);
    detail::appendValue(out, message);
    return out;
}

// Reads fields into an existing message (fields absent from the text keep their current values).
// Throws json::Error when the text is not a JSON object or a field has the wrong type.
template <class T>
void readInto(std::string_view text, T& message) {
    Value v;
    try {
        v = Value::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw Error(std::string("invalid JSON: ") + e.what());
    }
    if (!v.is_object()) throw Error("JSON text is not an object but " + detail::describe(v));
    detail::Reader reader(v, "");
    message.fields(reader);
}

// A new message read from the text; see readInto.
template <class T>
T read(std::string_view text) {
    T message{};
    readInto(text, message);
    return message;
}

}  // namespace platform::json
