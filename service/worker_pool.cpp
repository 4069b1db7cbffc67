/*
 * Runs each check in a child process and talks to it over a socket pair. A caller of check()
 * claims a free worker under the mutex, then works with it unlocked: it sends the run as 'C',
 * waits for 'P' under a deadline set by the file's size, then for 'R' under one set by the passes
 * claimed. Whatever goes wrong on the way leads to restart(), which replaces the process and
 * returns a result that is not finished. In the child, workerMain() answers with the same message
 * functions, so both sides must agree on kinds, order and JSON keys.
 */
#include "service/worker_pool.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>

#include <nlohmann/json.hpp>

#include "replay/replay_file.h"
#include "service/run_check.h"

namespace vexel::service {

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// Messages both ways: a kind byte, eight bytes of length (least significant first), and
// that many bytes. The worker says 'P' and the passes the run claims as soon as it has
// read the file, then 'R' and the result.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to an ended peer into an error return; without it SIGPIPE
        // would by default end the process. As send() takes sockets only, the worker's descriptor
        // 1 has to be the socket that start() puts there.
        const ssize_t wrote = ::send(fd, data, size, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

bool sendMessage(int fd, char kind, std::string_view body) {
    char head[9] = {kind};
    // A body of 300 bytes (0x012C) gives head[1] = 0x2C, head[2] = 0x01 and zeros after them.
    for (int i = 0; i < 8; ++i) head[1 + i] = static_cast<char>(static_cast<std::uint64_t>(body.size()) >> (8 * i));
    return writeAll(fd, head, sizeof head) && writeAll(fd, body.data(), body.size());
}

// Reads exactly `size` bytes by `deadline` (none: no deadline). False at the end of the
// stream, an error or the deadline.
bool readAll(int fd, char* data, std::size_t size, std::optional<Clock::time_point> deadline) {
    while (size > 0) {
        if (deadline) {
            // Rounded up, so that 0.4 ms left still waits 1 ms. Rounded down it would give up
            // before the deadline, and late() could then take a timeout for a worker that ended.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd wanted{fd, POLLIN, 0};
            const int ready = ::poll(&wanted, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
        }
        // May return part of the data. The deadline is a fixed point in time, so a peer that sends
        // byte by byte gains no time by it.
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

struct Message {
    char kind = 0;
    std::string body;
};

std::optional<Message> readMessage(int fd, std::optional<Clock::time_point> deadline, std::size_t limit) {
    char head[9];
    if (!readAll(fd, head, sizeof head, deadline)) return std::nullopt;
    std::uint64_t size = 0;
    // Through unsigned char first: where char is signed, a byte such as 0xC8 would extend its sign
    // and set all the higher bits of the size.
    for (int i = 0; i < 8; ++i) size |= static_cast<std::uint64_t>(static_cast<unsigned char>(head[1 + i])) << (8 * i);
    // Checked before the body is allocated, so a wrong length cannot ask for a huge string.
    if (size > limit) return std::nullopt;
    Message message{head[0], std::string(size, '\0')};
    if (!readAll(fd, message.body.data(), message.body.size(), deadline)) return std::nullopt;
    return message;
}

// No message between the two sides is larger than the largest run sent, and a result.
constexpr std::size_t messageLimit = replay::replayFileLimit + (1u << 20);

// The keys written here are the ones resultFrom() reads; change both together.
Json resultOf(const CheckedRun& checked) {
    Json games = Json::array();
    for (const GameOfRun& game : gamesOf(checked.log))
        games.push_back({{"game", game.game},
                         {"name", game.name},
                         {"score", game.score},
                         {"lines", game.lines},
                         {"level", game.level},
                         {"end", game.endMillis},
                         {"duration", game.durationMillis},
                         {"step", game.endStep}});
    return {{"readable", checked.readable},
            {"identical", checked.identical},
            {"report", checked.report},
            {"seed", checked.log.seeds.empty() ? 0 : checked.log.seeds.front()},
            {"lasted", static_cast<std::int64_t>(replay::coveredMillis(checked.log))},
            {"passes", checked.recorded.steps},
            {"games", games}};
}

// One run, checked in the worker. The service waits for the passes the run claims before
// its result, so they are told first even when memory ran out in reading the run.
Json checkInWorker(const std::string& bytes, std::uint64_t picture, int out) {
    // Memory can run out before or after 'P' is sent. This keeps the handler from sending it
    // twice, which the service would take for a wrong answer in place of 'R'.
    bool told = false;
    try {
        const replay::ReplayReading reading = replay::decodeReplay(bytes);
        std::string passes(8, '\0');
        // A run that cannot be decoded claims 0 passes, which leaves the service's second deadline
        // at baseSeconds.
        for (int i = 0; i < 8; ++i) passes[i] = static_cast<char>(reading.ok ? reading.log.steps >> (8 * i) : 0);
        // Null tells workerMain() that the service can no longer be written to, so no 'R' follows.
        if (!sendMessage(out, 'P', passes)) return nullptr;
        told = true;
        return resultOf(checkReplay(bytes, picture));
    } catch (const std::bad_alloc&) {
        if (!told && !sendMessage(out, 'P', std::string(8, '\0'))) return nullptr;
        return {{"readable", false}, {"identical", false}, {"report", "not enough memory to check the run\n"}};
    }
}

// The three fields read with at() must be present, or a Json::exception goes up to checkOn(). The
// others have defaults, because the out-of-memory answer leaves them out.
CheckResult resultFrom(const Json& json) {
    CheckResult result;
    result.finished = true;
    result.readable = json.at("readable").get<bool>();
    result.identical = json.at("identical").get<bool>();
    result.report = json.at("report").get<std::string>();
    result.seed = json.value("seed", std::uint64_t{0});
    result.lastedMillis = json.value("lasted", std::int64_t{0});
    result.passes = json.value("passes", std::uint64_t{0});
    for (const Json& game : json.value("games", Json::array()))
        result.games.push_back({game.at("game").get<int>(), game.at("name").get<std::string>(), game.at("score").get<int>(),
                                game.at("lines").get<int>(), game.at("level").get<int>(), game.at("end").get<std::int64_t>(),
                                game.at("duration").get<std::int64_t>(), game.at("step").get<std::uint64_t>()});
    return result;
}

// `finished` stays false, which is how a caller tells a lost check from a verdict.
CheckResult failed(std::string why) {
    CheckResult result;
    result.report = std::move(why);
    return result;
}

// Takes a status from waitpid(). Code 127 is what start()'s child gives when it cannot enter the
// folder or run the program.
std::string endOf(int status) {
    if (WIFSIGNALED(status))
        return "the check's worker ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    return "the check's worker ended with code " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

// workers_ is sized from settings_, which works because the class declares settings_ first. A
// worker that fails to start here is tried again by checkOn().
WorkerPool::WorkerPool(PoolSettings settings) : settings_(std::move(settings)), workers_(settings_.workers) {
    for (Worker& worker : workers_) start(worker);
}

// Takes no lock, so every call of check() must have returned before the pool is destroyed.
WorkerPool::~WorkerPool() {
    for (Worker& worker : workers_) stop(worker);
}

// Expects a worker with no process and no socket. On failure both fields stay at -1, which
// checkOn() looks for.
void WorkerPool::start(Worker& worker) {
    int ends[2];
    // Close-on-exec keeps workers forked by other threads from holding these ends open, which
    // would hide the end of the stream when this worker ends. The copies dup2() makes on 0 and 1
    // do not carry the flag and stay open.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    [[maybe_unused]] const rlimit memory{settings_.memoryBytes, settings_.memoryBytes};
    const std::string& program = settings_.program;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Between fork and exec in a program with threads: system calls alone.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(ends[1], 0);
        ::dup2(ends[1], 1);
#ifndef __SANITIZE_ADDRESS__  // the address checker reserves more address space than any such bound
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        // Comes before execv(), so a relative program path would be looked up from this folder.
        if (::chdir(settings_.folder.c_str()) != 0) ::_exit(127);
        char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--worker"), nullptr};
        ::execv(program.c_str(), arguments);
        ::_exit(127);
    }
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        return;
    }
    worker.pid = pid;
    worker.socket = ends[0];
}

void WorkerPool::stop(Worker& worker) {
    // The test matters: kill() with a pid of -1 signals every process it may.
    if (worker.pid > 0) {
        ::kill(worker.pid, SIGKILL);
        ::waitpid(worker.pid, nullptr, 0);
    }
    if (worker.socket >= 0) ::close(worker.socket);
    worker.pid = -1;
    worker.socket = -1;
}

std::optional<CheckResult> WorkerPool::check(std::string_view bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto freeWorker = [&]() -> Worker* {
        for (Worker& worker : workers_)
            if (!worker.busy) return &worker;
        return nullptr;
    };
    Worker* worker = freeWorker();
    if (worker == nullptr) {
        // With 1 worker and a queue of 16, one caller is served and 16 wait; the next gets none at
        // once.
        if (waiting_ >= settings_.queue) return std::nullopt;
        ++waiting_;
        // The predicate also picks the worker, and wait() returns with the lock held, so no other
        // caller can take it before `busy` is set.
        freed_.wait(lock, [&] { return (worker = freeWorker()) != nullptr; });
        --waiting_;
    }
    worker->busy = true;
    // From here `busy` alone reserves the worker, and checks on other workers run at the same
    // time.
    lock.unlock();
    // Time spent in the queue is not counted; starting the next worker, done inside checkOn(), is.
    const Clock::time_point start = Clock::now();
    CheckResult result = checkOn(*worker, bytes);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    lock.lock();
    worker->busy = false;
    freed_.notify_one();
    return result;
}

std::size_t WorkerPool::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
}

// The worker is ended (killed when it still runs) and started again; the check is lost,
// with why in one line: the deadline it ran past, or how the worker ended.
CheckResult WorkerPool::restart(Worker& worker, const std::string& deadline) {
    // A worker that ended by itself keeps the status it ended with.
    int status = 0;
    ::kill(worker.pid, SIGKILL);
    ::waitpid(worker.pid, &status, 0);
    // Cleared before start(), so that if it fails the next check sees no worker instead of an old
    // pid.
    worker.pid = -1;
    ::close(worker.socket);
    worker.socket = -1;
    start(worker);
    // The deadline goes first, since the status of a worker killed for being late would only name
    // the kill signal.
    if (!deadline.empty()) return failed("the check ran past its deadline of " + deadline + "\n");
    return failed(endOf(status) + "\n");
}

namespace {

Clock::time_point after(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// readMessage() returns none for a timeout and for a broken stream alike; asking this afterwards
// tells them apart.
bool late(Clock::time_point deadline) { return Clock::now() >= deadline; }

// Rounds to the nearest second: 2.4 gives "2 s", 2.5 gives "3 s".
std::string secondsOf(double seconds) { return std::to_string(static_cast<long long>(seconds + 0.5)) + " s"; }

}  // namespace

CheckResult WorkerPool::checkOn(Worker& worker, std::string_view bytes) {
    if (worker.pid < 0) start(worker);
    if (worker.pid < 0) return failed("no worker could be started for the check\n");
    if (!sendMessage(worker.socket, 'C', bytes)) return restart(worker, "");
    // Reading the file takes a time in proportion to its size; playing it back, to its passes.
    const double readSeconds = std::max(1.0, settings_.baseSeconds) + static_cast<double>(bytes.size()) * 1e-6;
    const Clock::time_point readDeadline = after(readSeconds);
    const std::optional<Message> passes = readMessage(worker.socket, readDeadline, 8);
    if (!passes || passes->kind != 'P' || passes->body.size() != 8)
        return restart(worker, late(readDeadline) ? secondsOf(readSeconds) + " to read the run" : "");
    std::uint64_t claimed = 0;
    for (int i = 0; i < 8; ++i)
        claimed |= static_cast<std::uint64_t>(static_cast<unsigned char>(passes->body[i])) << (8 * i);
    // With the defaults, 10,000,000 passes give 2 + 10 = 12 s, counted from now and not from the
    // start of reading.
    const double seconds = settings_.baseSeconds + static_cast<double>(claimed) * settings_.microsPerPass * 1e-6;
    const Clock::time_point deadline = after(seconds);
    const std::optional<Message> answer = readMessage(worker.socket, deadline, messageLimit);
    if (!answer || answer->kind != 'R')
        return restart(worker, late(deadline)
                                   ? secondsOf(seconds) + " for the " + std::to_string(claimed) + " passes it claims"
                                   : "");
    CheckResult result;
    try {
        result = resultFrom(Json::parse(answer->body));
    } catch (const Json::exception&) {
        return restart(worker, "");
    }
    // The worker ends after its one check; the next check has a fresh one.
    ::close(worker.socket);
    ::waitpid(worker.pid, nullptr, 0);
    worker.pid = -1;
    worker.socket = -1;
    // Done while the worker is still marked busy, so the next caller normally finds a process
    // already waiting.
    start(worker);
    return result;
}

int workerMain() {
    // Loaded before the request is read. Without it the worker exits with 1, and the service
    // reports that code for the check.
    const std::optional<std::uint64_t> picture = replay::pictureDigest();
    if (!picture) return 1;
    // No deadline, as a worker may sit idle for long. The end of the stream means that the service
    // has gone, which is no error.
    const std::optional<Message> request = readMessage(0, std::nullopt, messageLimit);
    if (!request) return 0;
    const Json result = checkInWorker(request->body, *picture, 1);
    // Text that is not valid UTF-8, in a player's name for instance, gets replacement characters;
    // the default handler would throw and lose the result.
    if (!result.is_null()) sendMessage(1, 'R', result.dump(-1, ' ', false, Json::error_handler_t::replace));
    return 0;
}

}  // namespace vexel::service
