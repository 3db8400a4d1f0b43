// Text forms of the Redis store's records: fields separated by single spaces, integers in decimal.
#include "server/RedisRecords.h"

#include <charconv>
#include <vector>

namespace pegora_server::redis_records {

namespace {

// Builds a record's text field by field.
class Writer {
public:
    // Each record starts with its kind letter and version, as in "P 7"; VersionOf relies on this
    // to read the version without decoding the rest.
    explicit Writer(char kind, std::int64_t version) {
        text_ += kind;
        Add(version);
    }
    Writer& Add(std::int64_t n) {
        // The longest 64-bit value, "-9223372036854775808", has 20 characters, so the conversion
        // always fits and its error code can be ignored.
        char buffer[24];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
        (void)ec;
        text_ += ' ';
        text_.append(buffer, end);
        return *this;
    }
    // A string literal would pick this overload, since a pointer converts to bool before it
    // converts to std::string; pass text as std::string.
    Writer& Add(bool b) { return Add(static_cast<std::int64_t>(b ? 1 : 0)); }
    Writer& Add(int n) { return Add(static_cast<std::int64_t>(n)); }
    // Values from 2^63 up are written as negative numbers, 2^64 - 1 as "-1"; DecodePlayer casts
    // them back to the same value.
    Writer& Add(std::uint64_t n) { return Add(static_cast<std::int64_t>(n)); }
    // The text is written as it is, so it must hold no space, or the record gains a field and no
    // longer decodes. An empty text leaves two separators side by side and reads back as empty.
    Writer& Add(const std::string& s) {
        text_ += ' ';
        text_ += s;
        return *this;
    }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// Reads a record's text field by field; any bad field makes the whole record unreadable.
class Fields {
public:
    // The parts are views into `text`, which must outlive this object. Empty parts are kept, so "P
    // 1  3" has four. `count` includes the kind letter and the version.
    Fields(std::string_view text, char kind, std::size_t count) {
        std::size_t start = 0;
        while (true) {
            const std::size_t space = text.find(' ', start);
            parts_.push_back(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
            if (space == std::string_view::npos) break;
            start = space + 1;
        }
        // The accessors below do not check their index, so callers test Ok() before reading a
        // field.
        ok_ = parts_.size() == count && parts_[0].size() == 1 && parts_[0][0] == kind;
    }
    bool Ok() const { return ok_; }
    // A bad number clears ok_ and nothing sets it again, so a decoder can read all its fields and
    // test Ok() once at the end.
    std::int64_t Int(std::size_t i) {
        std::int64_t n = 0;
        const std::string_view f = parts_[i];
        auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), n);
        if (ec != std::errc() || end != f.data() + f.size() || f.empty()) ok_ = false;
        return n;
    }
    bool Flag(std::size_t i) { return Int(i) != 0; }
    std::string Text(std::size_t i) const { return std::string(parts_[i]); }
    std::string_view View(std::size_t i) const { return parts_[i]; }

private:
    std::vector<std::string_view> parts_;
    bool ok_ = false;
};

}  // namespace

std::string EncodePlayer(const rulebook::PlayerRecord& p) {
    // The list goes into one field, joined by commas as in "100,250"; an empty list gives an empty
    // last field, which still counts.
    std::string abandons;
    for (const std::int64_t a : p.abandons) {
        if (!abandons.empty()) abandons += ',';
        abandons += std::to_string(a);
    }
    // The order here is the stored format: lastSeen is field 2 and abandons is field 11. A changed
    // field means changing the indexes and the count of 12 in DecodePlayer too.
    return Writer('P', p.version)
        .Add(p.lastSeen)
        .Add(p.waitingSince)
        .Add(p.waitCode)
        .Add(p.reservedUntil)
        .Add(p.matchId)
        .Add(p.number)
        .Add(p.linkUntil)
        .Add(p.lastOpponent)
        .Add(p.lastOpponentUntil)
        .Add(abandons)
        .Take();
}

std::optional<rulebook::PlayerRecord> DecodePlayer(std::string_view text) {
    Fields f(text, 'P', 12);
    if (!f.Ok()) return std::nullopt;
    rulebook::PlayerRecord p;
    p.version = f.Int(1);
    p.lastSeen = f.Int(2);
    p.waitingSince = f.Int(3);
    p.waitCode = static_cast<int>(f.Int(4));
    p.reservedUntil = f.Int(5);
    p.matchId = static_cast<std::uint64_t>(f.Int(6));
    p.number = static_cast<int>(f.Int(7));
    p.linkUntil = f.Int(8);
    p.lastOpponent = f.Text(9);
    p.lastOpponentUntil = f.Int(10);
    const std::string_view abandons = f.View(11);
    // For "100,250" the loop reads 0 to 3, then 4 to 7, and ends at start 8. An empty list skips
    // it, and an empty item between two commas makes the record unreadable.
    for (std::size_t start = 0; start < abandons.size();) {
        std::size_t comma = abandons.find(',', start);
        if (comma == std::string_view::npos) comma = abandons.size();
        std::int64_t at = 0;
        auto [end, ec] = std::from_chars(abandons.data() + start, abandons.data() + comma, at);
        if (ec != std::errc() || end != abandons.data() + comma) return std::nullopt;
        p.abandons.push_back(at);
        start = comma + 1;
    }
    // The first test covered only the layout; this one catches fields that were not numbers.
    if (!f.Ok()) return std::nullopt;
    return p;
}

std::string EncodeMatch(const rulebook::MatchRecord& m) {
    // Kind, version and the 23 values below make the 25 fields that DecodeMatch expects at the
    // same positions.
    return Writer('M', m.version)
        .Add(m.tokens[0])
        .Add(m.tokens[1])
        .Add(m.code)
        .Add(m.shift)
        .Add(m.startedAt)
        .Add(m.turnPlayer)
        .Add(m.deadline)
        .Add(m.draft)
        .Add(m.turns)
        .Add(m.finished)
        .Add(m.left)
        .Add(m.winner)
        .Add(m.finishedAt)
        .Add(m.keepUntil)
        .Add(m.lastSeen[0])
        .Add(m.lastSeen[1])
        .Add(m.seen[0])
        .Add(m.seen[1])
        .Add(m.timedOutLast[0])
        .Add(m.timedOutLast[1])
        .Add(m.lastTimeoutAt[0])
        .Add(m.lastTimeoutAt[1])
        .Add(m.lastFinisher)
        .Take();
}

std::optional<rulebook::MatchRecord> DecodeMatch(std::string_view text) {
    Fields f(text, 'M', 25);
    if (!f.Ok()) return std::nullopt;
    rulebook::MatchRecord m;
    m.version = f.Int(1);
    m.tokens[0] = f.Text(2);
    m.tokens[1] = f.Text(3);
    m.code = f.Text(4);
    m.shift = static_cast<int>(f.Int(5));
    m.startedAt = f.Int(6);
    m.turnPlayer = static_cast<int>(f.Int(7));
    m.deadline = f.Int(8);
    m.draft = f.Text(9);
    m.turns = f.Text(10);
    m.finished = f.Flag(11);
    m.left = f.Flag(12);
    m.winner = static_cast<int>(f.Int(13));
    m.finishedAt = f.Int(14);
    m.keepUntil = f.Int(15);
    m.lastSeen[0] = f.Int(16);
    m.lastSeen[1] = f.Int(17);
    m.seen[0] = f.Flag(18);
    m.seen[1] = f.Flag(19);
    m.timedOutLast[0] = f.Flag(20);
    m.timedOutLast[1] = f.Flag(21);
    m.lastTimeoutAt[0] = f.Int(22);
    m.lastTimeoutAt[1] = f.Int(23);
    m.lastFinisher = static_cast<int>(f.Int(24));
    // A match without a code counts as unreadable even if its numbers are fine.
    if (!f.Ok() || m.code.empty()) return std::nullopt;
    return m;
}

std::string EncodeReservation(const rulebook::ReservationRecord& r) {
    // Gives, for example, "R 3 abc 500" for version 3, waiter "abc" and until 500.
    return Writer('R', r.version).Add(r.waiter).Add(r.until).Take();
}

std::optional<rulebook::ReservationRecord> DecodeReservation(std::string_view text) {
    Fields f(text, 'R', 4);
    if (!f.Ok()) return std::nullopt;
    rulebook::ReservationRecord r;
    r.version = f.Int(1);
    r.waiter = f.Text(2);
    r.until = f.Int(3);
    if (!f.Ok()) return std::nullopt;
    return r;
}

std::string EncodeQueueVersion(std::int64_t version) { return Writer('Q', version).Take(); }

std::optional<std::int64_t> DecodeQueueVersion(std::string_view text) {
    Fields f(text, 'Q', 2);
    if (!f.Ok()) return std::nullopt;
    const std::int64_t v = f.Int(1);
    if (!f.Ok()) return std::nullopt;
    return v;
}

std::int64_t VersionOf(std::string_view text) {
    // The shortest text with a version is three characters, like "Q 1". The kind letter is not
    // checked, so this works on all four kinds.
    if (text.size() < 3 || text[1] != ' ') return 0;
    std::size_t end = text.find(' ', 2);
    // A queue record ends with its version and has no second space: "Q 12" is read up to its end,
    // "M 12 a" up to index 4.
    if (end == std::string_view::npos) end = text.size();
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data() + 2, text.data() + end, v);
    // An unreadable version gives 0, which a caller cannot tell from a stored 0.
    return ec == std::errc() && ptr == text.data() + end ? v : 0;
}

}  // namespace pegora_server::redis_records
