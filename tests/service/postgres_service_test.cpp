#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "tests/service/service_support.h"

namespace vexel::service::testing {
namespace {

// PostgreSQL stopped while runs and reads arrive: the service answers 503 meanwhile and
// never fails otherwise nor ends, and once the server is back it reconnects by itself.
TEST(ScoresOnPostgres, AServerRestartUnderLoadIsAnswered503AndOutlived) {
    PostgresServer postgres;
    if (!postgres.unavailable().empty()) GTEST_SKIP() << postgres.unavailable();
    TemporaryFolder folder;
    RunningService service(folder.path(), {"--database", postgres.url(), "--rate", "1000000", "--workers", "2"});
    ASSERT_NE(service.port(), 0);
    ASSERT_EQ(service.post("/api/runs", fixture("game_to_end.rpl")).status, 201);
    std::atomic<bool> going{true};
    std::atomic<int> odd{0};
    std::set<int> seen;
    std::mutex seenMutex;
    std::thread load([&] {
        std::uint64_t seed = 500;
        while (going) {
            const Answer sent = service.post("/api/runs", recordedRun(++seed, ""));
            const Answer read = service.get("/api/scores");
            std::lock_guard<std::mutex> lock(seenMutex);
            seen.insert(sent.status);
            seen.insert(read.status);
            if ((sent.status != 201 && sent.status != 503) || (read.status != 200 && read.status != 503)) ++odd;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(postgres.stop());
    // Past the second for which a page of the table is served again as it was.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(service.get("/healthz").status, 503);
    const Answer meanwhile = service.get("/api/scores");
    EXPECT_EQ(meanwhile.status, 503);
    EXPECT_FALSE(meanwhile.retryAfter.empty());
    ASSERT_TRUE(postgres.start());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    going = false;
    load.join();
    EXPECT_EQ(odd, 0);
    EXPECT_TRUE(seen.count(503)) << "answered 503 while the server was down";
    EXPECT_EQ(service.get("/healthz").status, 200);
    EXPECT_EQ(service.post("/api/runs", fixture("windows_game.rpl")).status, 201);
    EXPECT_EQ(service.get("/api/scores").status, 200);
}

}  // namespace
}  // namespace vexel::service::testing
