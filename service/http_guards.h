#pragma once
// What keeps one client from taking the service: a bound on the connections served at
// once, past which a connection is answered 503 at once by threads of its own without
// reading it, a deadline on each request's whole header, and a bound on the requests of
// one address a second, past which it is answered 429.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vexel::service {

// httplib's task queue, bounded: `connections` are served at once by as many threads;
// the connections past them go to `refusers` threads that answer each with 503.
class ConnectionQueue final : public httplib::TaskQueue {
public:
    ConnectionQueue(std::size_t connections, std::size_t refusers);
    ~ConnectionQueue() override;
    void enqueue(std::function<void()> connection) override;
    void shutdown() override;
    // True on a thread that answers connections past the bound.
    static bool refusing();

private:
    void serve(bool refuser);

    std::size_t connections_;
    std::mutex mutex_;
    std::condition_variable arrived_, refusedArrived_;
    std::deque<std::function<void()>> served_, refused_;
    std::size_t busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// httplib's server, serving each connection itself: the keep-alive loop as httplib's
// own, on a stream that gives a request's header `headerSeconds` from its first byte in
// all (httplib's read timeout bounds each read alone, so a byte every few seconds would
// hold a connection for ever); past it the connection is closed. A connection on a
// thread that refuses (ConnectionQueue::refusing) is answered `refusal` at once and
// closed, without waiting for its request.
class GuardedServer final : public httplib::Server {
public:
    void setHeaderSeconds(int seconds) { headerSeconds_ = seconds; }
    // The whole answer a refused connection is given, and what is called for each.
    void setRefusal(std::string answer, std::function<void()> refused);
    // Said by the pre-routing handler: the request's header has been read.
    static void headerRead();

private:
    bool process_and_close_socket(socket_t sock) override;
    void refuse(socket_t sock);

    int headerSeconds_ = 10;
    std::string refusal_;
    std::function<void()> refused_;
};

// Requests a second of each address, with bursts up to `burst`: a token bucket each.
class RateLimiter {
public:
    RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}
    // Whether the request is let in; else the seconds after which it would be.
    bool admit(const std::string& address, int& retryAfter);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point at;
    };
    double perSecond_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace vexel::service
