#pragma once
// The checks run in worker processes, each a copy of this program started with
// `--worker`: bounded in memory (its address space) and in time (a deadline in proportion
// to the passes the run claims, past which it is killed), so that no run can take the
// service down, and a crash in a check loses that check alone. A worker checks one run
// and ends, as `vexel --check` does: the game keeps its state in the process (the score
// of the last game played among it), and a second run played back in the same process
// would start from the first one's. A fresh worker is started, waiting, for the next.
// Callers wait for a free worker in a queue of bounded length.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/run_entries.h"

namespace vexel::service {

struct CheckResult {
    bool finished = false;   // the check came to a verdict (else `report` says why not)
    bool readable = false;   // a replay recorded with the shipped picture
    bool identical = false;  // it came out as recorded
    std::string report;
    std::uint64_t seed = 0;
    std::int64_t lastedMillis = 0;
    std::uint64_t passes = 0;
    std::vector<GameOfRun> games;
    double seconds = 0;  // the time the check took
};

struct PoolSettings {
    std::string program;  // this program, started with --worker
    std::string folder;   // holds the shipped vexel.pic, the workers' current folder
    unsigned workers = 1;
    std::size_t queue = 16;  // callers that may wait for a worker
    std::uint64_t memoryBytes = 1ull << 30;
    // The deadline of a check: `baseSeconds`, and `microsPerPass` for each pass the run
    // claims (the check plays about ten million passes a second).
    double baseSeconds = 2;
    double microsPerPass = 1;
};

class WorkerPool {
public:
    explicit WorkerPool(PoolSettings settings);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The check of the run's bytes, or none when the queue is full.
    std::optional<CheckResult> check(std::string_view bytes);
    std::size_t waiting() const;

private:
    struct Worker {
        pid_t pid = -1;
        int socket = -1;
        bool busy = false;
    };
    void start(Worker& worker);
    void stop(Worker& worker);
    CheckResult checkOn(Worker& worker, std::string_view bytes);
    CheckResult restart(Worker& worker, const std::string& deadline);

    PoolSettings settings_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<Worker> workers_;
    std::size_t waiting_ = 0;
};

// The worker's side: checks the one run read from standard input and answers on standard
// output; the shipped picture is the vexel.pic of its current folder. The exit code.
int workerMain();

}  // namespace vexel::service
