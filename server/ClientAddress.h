// Client addresses: their text form, the key one address's connections are counted under, and
// the proxies whose X-Forwarded-For header is believed.
#pragma once

#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pegora_server {

// One IPv4 or IPv6 address (an IPv4-mapped IPv6 address is taken as the IPv4 address).
struct IpAddress {
    bool v4 = true;
    std::array<std::uint8_t, 16> bytes{};  // IPv4: the first 4

    // Reads "1.2.3.4", "2001:db8::1", "[2001:db8::1]" and either with a ":port"; false otherwise.
    static bool Parse(std::string_view text, IpAddress& out);
    // The address of a connected socket's peer; false for other families.
    static bool FromSockaddr(const sockaddr_storage& address, IpAddress& out);
    // "1.2.3.4" or "2001:db8::1".
    std::string Text() const;
    // What one client is counted under: the IPv4 address, or the /64 of an IPv6 address (one
    // household or phone gets a whole /64, so single IPv6 addresses would cost an attacker nothing).
    std::string CountingKey() const;
};

// The proxies allowed to say who the client is (--trusted-proxy): addresses or CIDR blocks.
class TrustedProxies {
public:
    // Adds "10.0.0.7", "10.0.0.0/8", "::1" or "fd00::/8"; false with `error` otherwise.
    bool Add(std::string_view spec, std::string& error);
    bool Empty() const { return blocks_.empty(); }
    bool Contains(const IpAddress& address) const;

    // The client behind a request: the peer itself unless the peer is trusted and sent
    // X-Forwarded-For; then the last address of that list that is not a trusted proxy (each proxy
    // appends the address it saw, so entries left of an untrusted one may be forged). An entry that
    // is no address ends the walk at the hop before it.
    std::string ClientOf(const IpAddress& peer, std::string_view forwardedFor) const;

private:
    struct Block {
        IpAddress base;
        int prefixBits = 0;
    };
    std::vector<Block> blocks_;
};

}  // namespace pegora_server
