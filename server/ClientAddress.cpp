// Parsing and printing of addresses, CIDR matching and the X-Forwarded-For walk.
#include "server/ClientAddress.h"
#include "server/HttpText.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>
#include <cstring>

namespace pegora_server {

namespace {

bool ParsePlain(const std::string& text, IpAddress& out) {
    in_addr v4{};
    if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        out = IpAddress{};
        std::memcpy(out.bytes.data(), &v4, 4);
        return true;
    }
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.c_str(), &v6) != 1) return false;
    out = IpAddress{};
    static const std::uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(v6.s6_addr, kMapped, 12) == 0) {
        std::memcpy(out.bytes.data(), v6.s6_addr + 12, 4);
        return true;
    }
    out.v4 = false;
    std::memcpy(out.bytes.data(), v6.s6_addr, 16);
    return true;
}

bool SamePrefix(const IpAddress& a, const IpAddress& b, int bits) {
    if (a.v4 != b.v4) return false;
    int i = 0;
    for (; bits >= 8; bits -= 8, ++i)
        if (a.bytes[static_cast<std::size_t>(i)] != b.bytes[static_cast<std::size_t>(i)]) return false;
    // Must come before bytes[i] is read: after a full /128 comparison i is 16, one past the array.
    if (bits == 0) return true;
    const auto mask = static_cast<std::uint8_t>(0xff << (8 - bits));
    return (a.bytes[static_cast<std::size_t>(i)] & mask) == (b.bytes[static_cast<std::size_t>(i)] & mask);
}

}  // namespace

bool IpAddress::Parse(std::string_view text, IpAddress& out) {
    text = Trim(text);
    if (text.empty() || text.size() > 64) return false;
    if (text.front() == '[') {  // "[v6]" or "[v6]:port"
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view after = text.substr(close + 1);
        if (!after.empty() && (after.front() != ':' || after.size() == 1 ||
                               after.substr(1).find_first_not_of("0123456789") != std::string_view::npos))
            return false;
        return ParsePlain(std::string(text.substr(1, close - 1)), out) && !out.v4;
    }
    // The whole text is tried before any port is cut off, so the colons of a bare IPv6 address are
    // not taken for a port separator.
    if (ParsePlain(std::string(text), out)) return true;
    // "1.2.3.4:port": one colon only, so no IPv6 address is cut.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) return false;
    const std::string_view port = text.substr(colon + 1);
    if (port.empty() || port.find_first_not_of("0123456789") != std::string_view::npos) return false;
    return ParsePlain(std::string(text.substr(0, colon)), out) && out.v4;
}

bool IpAddress::FromSockaddr(const sockaddr_storage& address, IpAddress& out) {
    char text[INET6_ADDRSTRLEN];
    if (address.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    } else {
        return false;
    }
    // Going through text reuses the folding of IPv4-mapped peers, so a client on a dual-stack
    // socket still matches IPv4 blocks.
    return ParsePlain(text, out);
}

std::string IpAddress::Text() const {
    char text[INET6_ADDRSTRLEN];
    ::inet_ntop(v4 ? AF_INET : AF_INET6, bytes.data(), text, sizeof text);
    return text;
}

std::string IpAddress::CountingKey() const {
    if (v4) return Text();
    IpAddress prefix = *this;
    // Keeps the first 8 bytes (64 bits): 2001:db8:1:2:3:4:5:6 is counted as "2001:db8:1:2::/64".
    std::fill(prefix.bytes.begin() + 8, prefix.bytes.end(), 0);
    return prefix.Text() + "/64";
}

bool TrustedProxies::Add(std::string_view spec, std::string& error) {
    // Set up front so that each early return reports it; cleared only once the block is stored.
    error = "--trusted-proxy wants an address or a CIDR block (10.0.0.0/8, fd00::/8), got \"" + std::string(spec) + "\"";
    Block block;
    std::string_view address = Trim(spec);
    const std::size_t slash = address.find('/');
    int maxBits = 0;
    if (slash != std::string_view::npos) {
        const std::string_view bits = address.substr(slash + 1);
        address = address.substr(0, slash);
        int n = -1;
        const auto [p, ec] = std::from_chars(bits.data(), bits.data() + bits.size(), n);
        // The number must use up all the text after the slash, so "/8x" and a bare "/" fail here.
        // "/-1" parses and is caught by the range check below.
        if (ec != std::errc() || p != bits.data() + bits.size()) return false;
        block.prefixBits = n;
    }
    if (!ParsePlain(std::string(address), block.base)) return false;
    // The limit depends on the parsed family, so it can only be checked after ParsePlain. Host
    // bits in the base need not be zero, because SamePrefix ignores them.
    maxBits = block.base.v4 ? 32 : 128;
    if (slash == std::string_view::npos) block.prefixBits = maxBits;
    if (block.prefixBits < 0 || block.prefixBits > maxBits) return false;
    blocks_.push_back(block);
    error.clear();
    return true;
}

bool TrustedProxies::Contains(const IpAddress& address) const {
    for (const Block& b : blocks_)
        if (SamePrefix(b.base, address, b.prefixBits)) return true;
    return false;
}

std::string TrustedProxies::ClientOf(const IpAddress& peer, std::string_view forwardedFor) const {
    if (forwardedFor.empty() || !Contains(peer)) return peer.Text();
    IpAddress hop = peer;
    std::size_t end = forwardedFor.size();
    for (;;) {
        const std::size_t comma = forwardedFor.rfind(',', end == 0 ? 0 : end - 1);
        // `end` is the index of the comma already handled. When the list starts with a comma, end
        // reaches 0 and rfind finds that same comma again; `comma >= end` then gives an empty
        // entry, which ends the walk. Without it the length would wrap around and the loop would
        // repeat the same entry forever.
        const std::size_t start = comma == std::string_view::npos || comma >= end ? 0 : comma + 1;
        IpAddress entry;
        if (!IpAddress::Parse(forwardedFor.substr(start, end - start), entry)) return hop.Text();
        if (!Contains(entry)) return entry.Text();
        hop = entry;
        if (start == 0) return hop.Text();  // every hop is a trusted proxy: the first one is the client
        end = start - 1;
    }
}

}  // namespace pegora_server
