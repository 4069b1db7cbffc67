// The window's link to a world scores service, against a server on this machine that
// answers as the service does (or not at all): the `scores` setting, the ticket's seed
// and its second, and the sender with its unsent folder.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/world_table.h"
#include "platform/sdl/settings/window_settings.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(WorldTableSetting, OnlyWebAddressesAreTakenAndOthersSaidOnce) {
    struct Case {
        const char* line;
        const char* taken;  // "": none
    };
    const Case cases[] = {
        {"scores = https://scores.example/ # the world's\n", "https://scores.example/"},
        {"Scores = http://127.0.0.1:8650\n", "http://127.0.0.1:8650"},
        {"scores = ftp://scores.example\n", ""},
        {"scores = scores.example\n", ""},
        {"scores = http://\n", ""},
        {"scores = http://a b\n", ""},
    };
    for (const Case& c : cases) {
        const platform::SettingsReading reading = platform::readSettings(c.line);
        EXPECT_EQ(reading.settings.scores, c.taken) << c.line;
        EXPECT_EQ(reading.complaints.size(), *c.taken != '\0' ? 0u : 1u) << c.line;
    }
    EXPECT_EQ(platform::readSettings("volume = 20\n").settings.scores, "");
}

// A server answering as the scores service does; what it answers POST /api/runs is set
// by the test, and each body it took is kept.
class ScoresService : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Post("/api/runs", [this](const httplib::Request& request, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMillis_.load()));
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                bodies_.push_back(request.body);
            }
            response.status = status_.load();
            if (response.status == 201)
                response.set_content(R"({"run": "ab", "entries": [{"game": 1, "name": "Ann", "score": 253, "lines": 4,)"
                                     R"( "level": 1, "rank": 3, "ranked": true}]})",
                                     "application/json");
            else if (response.status == 422)
                response.set_content(R"({"run": "ab", "verdict": "diverged at pass 9: a key less\n"})", "application/json");
        });
        server_.Post("/api/tickets", [this](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMillis_.load()));
            response.status = 201;
            response.set_content(R"({"id": "00", "seed": "18446744073709551615", "valid_for_seconds": 86400})",
                                 "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    void TearDown() override {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string folder() const { return (directory_.path() / "unsent").string(); }
    std::vector<std::string> bodies() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return bodies_;
    }
    std::vector<std::string> kept() const {
        std::vector<std::string> files;
        std::error_code error;
        for (fs::directory_iterator entry(folder(), error), end; !error && entry != end; entry.increment(error))
            files.push_back(readFile(entry->path().string()));
        return files;
    }

    std::atomic<int> status_{201};
    std::atomic<int> delayMillis_{0};

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<std::string> bodies_;
    TemporaryDirectory directory_;
};

// What a sender said, a line each.
struct Said {
    std::mutex mutex;
    std::vector<std::string> lines;
    app::RunSender::Say say() {
        return [this](const std::string& line) {
            const std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        };
    }
};

TEST_F(ScoresService, ARunTakenIsSaidAndLeavesNothingBehind) {
    Said said;
    app::RunSender sender(url(), folder(), said.say());
    sender.send("first run so far");
    sender.send("longer run so far");
    EXPECT_TRUE(sender.finish(5s).empty());
    ASSERT_FALSE(bodies().empty());
    EXPECT_EQ(bodies().back(), "longer run so far");
    EXPECT_EQ(said.lines.back(), "world table: Ann, 253 points: place 3, ranked");
    EXPECT_TRUE(kept().empty());
}

TEST_F(ScoresService, ARefusedRunIsSaidWithItsVerdictAndNotKept) {
    status_ = 422;
    Said said;
    app::RunSender sender(url(), folder(), said.say());
    sender.send("forged");
    EXPECT_TRUE(sender.finish(5s).empty());
    ASSERT_EQ(said.lines.size(), 1u);
    EXPECT_EQ(said.lines[0], "world table: refused: diverged at pass 9: a key less");
    EXPECT_TRUE(kept().empty());
}

// Busy, full, rate-limited or gone: kept and said at the exit; the next start sends it.
TEST_F(ScoresService, ARunNotTakenIsKeptAndSentAtTheNextStart) {
    for (const int status : {503, 507, 429, 500}) {
        status_ = status;
        {
            app::RunSender sender(url(), folder());
            sender.send("run " + std::to_string(status));
            const std::vector<std::string> lines = sender.finish(5s);
            ASSERT_EQ(lines.size(), 1u) << status;
            EXPECT_EQ(lines[0].rfind("vexel: run not sent to " + url() + " (", 0), 0u) << lines[0];
            EXPECT_NE(lines[0].find("; kept in " + sender.runFile() + ", sent at the next start"), std::string::npos)
                << lines[0];
        }
        EXPECT_EQ(kept(), std::vector<std::string>{"run " + std::to_string(status)}) << status;
        status_ = 201;
        Said said;
        app::RunSender next(url(), folder(), said.say());
        next.sendKept();
        EXPECT_TRUE(next.finish(5s).empty());
        EXPECT_EQ(bodies().back(), "run " + std::to_string(status));
        EXPECT_EQ(said.lines.size(), 1u);
        EXPECT_TRUE(kept().empty()) << status;
    }
}

// A service that does not answer holds the exit no longer than its wait; the run is kept.
TEST_F(ScoresService, TheExitWaitsBoundedForASendUnderWay) {
    delayMillis_ = 3000;
    app::RunSender sender(url(), folder());
    sender.send("slow");
    std::this_thread::sleep_for(200ms);
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> lines = sender.finish(300ms);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("(no answer before the exit); kept in "), std::string::npos) << lines[0];
    EXPECT_EQ(kept(), std::vector<std::string>{"slow"});
}

#ifdef __linux__
// The request still under way when the exit's wait runs out is ended, not left running
// while the process ends: the sending thread is gone when finish returns.
TEST_F(ScoresService, TheExitEndsASendStillUnderWay) {
    delayMillis_ = 3000;
    const auto threads = [] { return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()); };
    std::this_thread::sleep_for(200ms);  // the server's threads started
    const auto before = threads();
    {
        app::RunSender sender(url(), folder());
        sender.send("slow");
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(sender.finish(100ms).size(), 1u);
        EXPECT_EQ(threads(), before);
    }
}
#endif

TEST_F(ScoresService, TheTicketDealsTheSeedOnlyWithinItsSecond) {
    EXPECT_EQ(app::Ticket(url()).seed(), 18446744073709551615u);
    delayMillis_ = 1500;
    app::Ticket late(url());
    EXPECT_EQ(late.seed(), std::nullopt);
    // A closed port: no ticket, and no seed.
    EXPECT_EQ(app::Ticket("http://127.0.0.1:1").seed(), std::nullopt);
}

}  // namespace
}  // namespace vexel::testing
