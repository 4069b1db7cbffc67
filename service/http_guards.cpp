#include "service/http_guards.h"

#include <cmath>

namespace vexel::service {

namespace {
thread_local bool onRefuser = false;
}  // namespace

ConnectionQueue::ConnectionQueue(std::size_t connections, std::size_t refusers) : connections_(connections) {
    for (std::size_t i = 0; i < connections; ++i) threads_.emplace_back([this] { serve(false); });
    for (std::size_t i = 0; i < refusers; ++i) threads_.emplace_back([this] { serve(true); });
}

ConnectionQueue::~ConnectionQueue() { shutdown(); }

bool ConnectionQueue::refusing() { return onRefuser; }

void ConnectionQueue::enqueue(std::function<void()> connection) {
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
            if (mine.empty()) return;
            connection = std::move(mine.front());
            mine.pop_front();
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
            return std::chrono::duration<double>(now - kept.second.at).count() * perSecond_ >= burst_;
        });
    auto [at, made] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& bucket = at->second;
    if (!made) {
        const double passed = std::chrono::duration<double>(now - bucket.at).count();
        bucket.tokens = std::min(burst_, bucket.tokens + passed * perSecond_);
        bucket.at = now;
    }
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return true;
    }
    retryAfter = std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / perSecond_)));
    return false;
}

}  // namespace vexel::service
