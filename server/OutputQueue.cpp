// Appending to and sending from a connection's output queue.
#include "server/OutputQueue.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>

namespace pegora_server {

namespace {
constexpr std::size_t kMaxPieces = 16;           // iovecs handed to one sendmsg
constexpr std::size_t kKeptPieceBytes = 64 * 1024;  // a copied piece larger than this is not reused
}  // namespace

void OutputQueue::Append(std::string_view text) {
    if (text.empty()) return;
    // Shared bytes are const and may be in use by other replies, so text that follows them starts
    // a piece of its own; otherwise it joins the last copied piece.
    if (pieces_.empty() || pieces_.back().shared) pieces_.emplace_back();
    pieces_.back().own.append(text);
    size_ += text.size();
}

void OutputQueue::AppendShared(std::shared_ptr<const std::string> bytes) {
    if (!bytes || bytes->empty()) return;
    // The size is taken before the pointer is moved away below.
    size_ += bytes->size();
    Piece& p = pieces_.emplace_back();
    p.shared = std::move(bytes);
}

ssize_t OutputQueue::SendTo(int fd) {
    iovec parts[kMaxPieces];
    std::size_t count = 0;
    for (auto it = pieces_.begin(); it != pieces_.end() && count < kMaxPieces; ++it, ++count) {
        const std::string_view rest = it->Rest();
        parts[count].iov_base = const_cast<char*>(rest.data());
        parts[count].iov_len = rest.size();
    }
    if (count == 0) return 0;
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = count;
    ssize_t n;
    do {
        // MSG_NOSIGNAL makes a connection closed by the peer an EPIPE error instead of a SIGPIPE,
        // which would by default end the process.
        n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return n;
    size_ -= static_cast<std::size_t>(n);
    std::size_t left = static_cast<std::size_t>(n);
    // Takes the sent bytes off the front. With pieces of 100 and 4000 bytes and 600 sent, the
    // first is removed and the second gets pos 500.
    while (left > 0) {
        Piece& front = pieces_.front();
        const std::size_t rest = front.Rest().size();
        if (left < rest) {
            front.pos += left;
            break;
        }
        left -= rest;
        // Shared contents are released rather than kept, and so is a large buffer, to keep idle
        // connections small.
        if (pieces_.size() == 1 && !front.shared && front.own.capacity() <= kKeptPieceBytes) {
            front.own.clear();  // the last piece's buffer is kept for the next reply
            front.pos = 0;
            break;
        }
        pieces_.pop_front();
    }
    return n;
}

}  // namespace pegora_server
