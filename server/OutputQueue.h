// The reply bytes of one connection that wait to be sent: copied text and shared file contents.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace pegora_server {

// A queue of bytes, in order. Status lines, headers and small bodies are copied into the queue; a
// large body shared by many replies (a file of the browser edition) is queued by reference, so a
// hundred clients loading the same 4 MB file hold one copy of it, not a hundred.
class OutputQueue {
public:
    void Append(std::string_view text);
    void AppendShared(std::shared_ptr<const std::string> bytes);
    // Bytes still to send.
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    // Sends what the socket takes now (one sendmsg of up to 16 pieces): the bytes sent, or -1 with
    // errno set (EAGAIN when the socket is full).
    ssize_t SendTo(int fd);

private:
    struct Piece {
        std::string own;                            // used when `shared` is null
        std::shared_ptr<const std::string> shared;
        std::size_t pos = 0;                        // bytes of this piece already sent
        std::string_view Rest() const { return std::string_view(shared ? *shared : own).substr(pos); }
    };
    std::deque<Piece> pieces_;
    std::size_t size_ = 0;
};

}  // namespace pegora_server
