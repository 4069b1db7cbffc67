/*
 * Bounds what clients can take of the server: connections, the time for a header, and requests per
 * address. ConnectionQueue puts each connection in one of two queues, and a thread-local flag set
 * by its threads tells GuardedServer whether to serve the socket or only send the refusal. A
 * served socket is read through one ConnectionStream, whose header deadline starts before each
 * request and is lifted by headerRead; that call finds the stream through a second thread-local,
 * so it must come from the thread serving the connection. RateLimiter stands apart, with its own
 * mutex.
 */
#include "service/http_guards.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>

namespace vexel::service {

namespace {

// Set once as a queue thread starts. A queued connection is a function without arguments, so this
// flag is how process_and_close_socket learns which queue it came from.
thread_local bool onRefuser = false;

using Clock = std::chrono::steady_clock;

// Whether `sock` is ready for `events` within `millis` (negative: at once).
bool ready(socket_t sock, short events, long long millis) {
    pollfd polled{sock, events, 0};
    for (;;) {
        // A negative timeout makes poll wait without end, so it is raised to 0.
        const int result = ::poll(&polled, 1, static_cast<int>(std::max(0LL, millis)));
        if (result >= 0) return result > 0;
        if (errno != EINTR) return false;
    }
}

void addressOf(socket_t sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    // On failure `ip` and `port` keep what the caller put there.
    if ((peer ? ::getpeername(sock, raw, &length) : ::getsockname(sock, raw, &length)) != 0) return;
    char host[NI_MAXHOST], service[NI_MAXSERV];
    if (::getnameinfo(raw, length, host, sizeof host, service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0) return;
    ip = host;
    port = std::atoi(service);
}

// One connection's stream, read through a buffer (httplib reads a header a byte at a
// time), each read bounded by the read timeout and, while a header is read, by the
// header's deadline.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(socket_t sock, std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout)
        : sock_(sock), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

    // Buffered bytes have to count here: poll sees only what the kernel still holds, and would
    // wait for bytes already taken from it.
    bool is_readable() const override { return buffered() || ready(sock_, POLLIN, readWait().count()); }
    bool is_writable() const override { return ready(sock_, POLLOUT, writeTimeout_.count()); }
    ssize_t read(char* into, size_t size) override {
        // The socket is read only when the buffer is empty, so one recv of 4096 bytes serves the
        // next 4095 single-byte reads without a system call.
        if (!buffered()) {
            if (expired() || !ready(sock_, POLLIN, readWait().count())) return -1;
            const ssize_t got = recvSome(buffer_, sizeof buffer_);
            if (got <= 0) return got;
            start_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        // May give less than asked: with 3 bytes left and 10 wanted it returns 3, and the next
        // call refills.
        const std::size_t taken = std::min(size, end_ - start_);
        std::copy(buffer_ + start_, buffer_ + start_ + taken, into);
        start_ += taken;
        return static_cast<ssize_t>(taken);
    }
    ssize_t write(const char* from, size_t size) override {
        if (!is_writable()) return -1;
        for (;;) {
            // Without MSG_NOSIGNAL, sending to a connection the client has closed raises SIGPIPE,
            // which by default ends the process.
            const ssize_t sent = ::send(sock_, from, size, MSG_NOSIGNAL);
            if (sent >= 0 || errno != EINTR) return sent;
        }
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, false, ip, port); }
    socket_t socket() const override { return sock_; }

    bool buffered() const { return start_ < end_; }
    void headerBegins(std::chrono::seconds allowed) { headerDeadline_ = Clock::now() + allowed; }
    void headerEnds() { headerDeadline_.reset(); }
    // The header's deadline passed: the connection is to be closed.
    bool expired() const { return headerDeadline_ && Clock::now() >= *headerDeadline_; }

private:
    // The shorter of the two bounds: with a read timeout of 5 s and 2 s left for the header it
    // gives 2 s, and past the deadline 0. Without a deadline, as while a body is read after
    // headerEnds, the read timeout stands alone.
    std::chrono::milliseconds readWait() const {
        if (!headerDeadline_) return readTimeout_;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*headerDeadline_ - Clock::now());
        return std::max(std::chrono::milliseconds(0), std::min(readTimeout_, left));
    }
    ssize_t recvSome(char* into, std::size_t size) {
        for (;;) {
            const ssize_t got = ::recv(sock_, into, size, 0);
            if (got >= 0 || errno != EINTR) return got;
        }
    }

    socket_t sock_;
    std::chrono::milliseconds readTimeout_, writeTimeout_;
    std::optional<Clock::time_point> headerDeadline_;
    char buffer_[4096];
    // The unread bytes are those from start_ up to end_; equal values mean an empty buffer.
    std::size_t start_ = 0, end_ = 0;
};

thread_local ConnectionStream* currentStream = nullptr;

}  // namespace

void GuardedServer::setRefusal(std::string answer, std::function<void()> refused) {
    // Refusing threads read both members without a lock, so they are to be set before the server
    // starts.
    refusal_ = std::move(answer);
    refused_ = std::move(refused);
}

void GuardedServer::headerRead() {
    if (currentStream != nullptr) currentStream->headerEnds();
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    if (ConnectionQueue::refusing()) {
        refuse(sock);
        return true;
    }
    const auto millis = [](time_t seconds, time_t micros) {
        return std::chrono::milliseconds(seconds * 1000 + micros / 1000);
    };
    // One stream for the whole connection: a read can bring in the start of the next request,
    // which a stream made anew for each request would lose.
    ConnectionStream stream(sock, millis(read_timeout_sec_, read_timeout_usec_),
                            millis(write_timeout_sec_, write_timeout_usec_));
    currentStream = &stream;
    bool served = false;
    // As httplib's own loop: requests while the connection stays open, up to the most one
    // connection may carry, each waited for up to the keep-alive timeout (in slices, so
    // that a stopping server is seen).
    for (std::size_t count = keep_alive_max_count_; svr_sock_ != INVALID_SOCKET && count > 0; --count) {
        bool waiting = !stream.buffered();
        // Ten slices of 100 ms make a second, so a keep-alive timeout of 5 s is 50 slices.
        for (time_t slice = 0; waiting && slice < keep_alive_timeout_sec_ * 10 && svr_sock_ != INVALID_SOCKET; ++slice)
            waiting = !ready(sock, POLLIN, 100);
        if (waiting || svr_sock_ == INVALID_SOCKET) break;
        // Started only once bytes are there, so the idle time between requests does not count
        // against the header.
        stream.headerBegins(std::chrono::seconds(headerSeconds_));
        bool closed = false;
        // On the last request allowed, `count == 1` tells httplib to close the connection after
        // the answer.
        served = process_request(stream, count == 1, closed, nullptr);
        if (!served || closed || stream.expired()) break;
    }
    // The stream ends with this call while the thread goes on to other connections, so the pointer
    // must not outlive it.
    currentStream = nullptr;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

// The refusal written at once; what the client sent meanwhile read for a moment before
// the close, so that the close does not reset the connection before the answer is read.
void GuardedServer::refuse(socket_t sock) {
    if (refused_) refused_();
    if (ready(sock, POLLOUT, 1000)) ::send(sock, refusal_.data(), refusal_.size(), MSG_NOSIGNAL);
    ::shutdown(sock, SHUT_WR);
    char discarded[4096];
    const auto until = Clock::now() + std::chrono::milliseconds(500);
    // Ends at the client's close, after 50 ms of silence or after about half a second in all, so a
    // client that keeps sending cannot hold the thread.
    while (Clock::now() < until && ready(sock, POLLIN, 50) && ::recv(sock, discarded, sizeof discarded, 0) > 0) {
    }
    ::close(sock);
}

ConnectionQueue::ConnectionQueue(std::size_t connections, std::size_t refusers) : connections_(connections) {
    // threads_ is the last member declared, so the mutex, the conditions and the queues exist
    // before a thread uses them.
    for (std::size_t i = 0; i < connections; ++i) threads_.emplace_back([this] { serve(false); });
    for (std::size_t i = 0; i < refusers; ++i) threads_.emplace_back([this] { serve(true); });
}

ConnectionQueue::~ConnectionQueue() { shutdown(); }

bool ConnectionQueue::refusing() { return onRefuser; }

void ConnectionQueue::enqueue(std::function<void()> connection) {
    // Chosen and queued under one lock, so two callers cannot both take the last place. With 2
    // connections allowed, one busy and one waiting, the next is refused.
    bool served = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Waiting connections count too: a connection is served at once or refused.
        served = busy_ + served_.size() < connections_;
        (served ? served_ : refused_).push_back(std::move(connection));
    }
    // One thread of the kind woken, not all of them for every connection.
    (served ? arrived_ : refusedArrived_).notify_one();
}

void ConnectionQueue::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
    }
    arrived_.notify_all();
    refusedArrived_.notify_all();
    // Joined without the lock, which the threads need to finish.
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

void ConnectionQueue::serve(bool refuser) {
    onRefuser = refuser;
    std::deque<std::function<void()>>& mine = refuser ? refused_ : served_;
    for (;;) {
        std::function<void()> connection;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            (refuser ? refusedArrived_ : arrived_).wait(lock, [&] { return stopping_ || !mine.empty(); });
            // Reached with an empty queue only when stopping, so connections already queued are
            // still run, and their sockets closed, before the thread ends.
            if (mine.empty()) return;
            connection = std::move(mine.front());
            mine.pop_front();
            // Counted under the lock that took it from the queue, so enqueue never sees the
            // connection missing from both numbers.
            if (!refuser) ++busy_;
        }
        connection();
        if (!refuser) {
            std::lock_guard<std::mutex> lock(mutex_);
            --busy_;
        }
    }
}

bool RateLimiter::admit(const std::string& address, int& retryAfter) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    // Addresses whose buckets are full again are forgotten, so the map stays small.
    if (buckets_.size() > 100000)
        std::erase_if(buckets_, [&](const auto& kept) {
            // Time enough to fill an empty bucket, 2 s at 5 a second and a burst of 10. A new
            // bucket starts full too, so forgetting this one changes no answer.
            return std::chrono::duration<double>(now - kept.second.at).count() * perSecond_ >= burst_;
        });
    auto [at, made] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& bucket = at->second;
    if (!made) {
        const double passed = std::chrono::duration<double>(now - bucket.at).count();
        // At 5 a second and a burst of 10, a bucket of 4 tokens holds 7 after 0.6 s, and never
        // more than 10.
        bucket.tokens = std::min(burst_, bucket.tokens + passed * perSecond_);
        bucket.at = now;
    }
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return true;
    }
    // A refusal takes no token. With half a token left at 0.1 a second the wait is 5 s; shorter
    // waits than a second are given as 1.
    retryAfter = std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / perSecond_)));
    return false;
}

}  // namespace vexel::service
