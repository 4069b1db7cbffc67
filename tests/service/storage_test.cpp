#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <functional>
#include <memory>

#include "service/storage.h"
#include "tests/service/service_support.h"

namespace vexel::service::testing {
namespace {

// One PostgreSQL server for all the tests of this program, started at the first that
// needs it and stopped when the program ends.
PostgresServer& postgres() {
    static PostgresServer server;
    return server;
}

// The tables dropped, so each test starts from an empty store.
void emptyPostgres() {
    PGconn* connection = PQconnectdb(postgres().url().c_str());
    PQclear(PQexec(connection, "SET client_min_messages = warning; DROP TABLE IF EXISTS entries, runs, tickets"));
    PQfinish(connection);
}

struct Kind {
    const char* name;
    // The store, opened again on the same data at each call.
    std::function<std::string(const TemporaryFolder&)> where;
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

const Kind kinds[] = {
    {"SQLite", [](const TemporaryFolder& folder) { return (folder.path() / "scores.db").string(); }},
    {"PostgreSQL", [](const TemporaryFolder&) { return postgres().url(); }},
};

class StorageTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (std::string(GetParam().name) == "PostgreSQL") {
            if (!postgres().unavailable().empty()) GTEST_SKIP() << postgres().unavailable();
            emptyPostgres();
        }
        store = openStorage(GetParam().where(folder));
    }
    std::unique_ptr<Storage> reopened() { return openStorage(GetParam().where(folder)); }

    TemporaryFolder folder;
    std::unique_ptr<Storage> store;
};

Entry entry(const std::string& run, int game, const std::string& name, int score, std::int64_t played) {
    return {run, game, name, score, score / 100, 1 + score / 1000, played, 60'000, false};
}

StoredRun runOf(const std::string& id, std::vector<Entry> entries, std::int64_t arrived = 1'000'000) {
    return {id, "VEXELRPL\0\x01\xff" + id, arrived, 60'000, 42, std::move(entries)};
}

TEST_P(StorageTest, ARunAndItsEntriesAreKeptWholeAndFoundAgainAfterReopening) {
    const std::string bytes("VEXELRPL\0\x02\x80\xff\n'\"", 16);
    StoredRun run{"r1",
                  bytes,
                  5000,
                  3000,
                  0xfedcba9876543210ull,
                  {entry("r1", 1, "Tester", 253, 4000), entry("r1", 3, "Two", 120, 4900)}};
    const AddedRun added = store->addRun(run);
    EXPECT_TRUE(added.added);
    EXPECT_EQ(added.entries, run.entries);
    store.reset();
    store = reopened();
    EXPECT_EQ(store->runFile("r1"), bytes);
    EXPECT_EQ(store->entriesOfRun("r1"), run.entries);
    EXPECT_EQ(store->runFile("r2"), std::nullopt);
    EXPECT_EQ(store->entriesOfRun("r2"), std::nullopt);
    EXPECT_EQ(store->entryCount(0), 2u);
}

TEST_P(StorageTest, TheSameRunTwiceAddsNothingAndGivesTheKeptEntries) {
    const StoredRun run = runOf("same", {entry("same", 1, "First", 300, 10)});
    ASSERT_TRUE(store->addRun(run).added);
    StoredRun again = run;
    again.entries[0].name = "Other";
    const AddedRun second = store->addRun(again);
    EXPECT_FALSE(second.added);
    EXPECT_EQ(second.entries, run.entries);
    EXPECT_EQ(store->entryCount(0), 1u);
}

TEST_P(StorageTest, TheTableIsBestFirstPagedAndByPeriod) {
    // Scores and when they were played; an equal score goes to the earlier game.
    store->addRun(runOf("a", {entry("a", 1, "A", 500, 100), entry("a", 2, "B", 900, 200)}));
    store->addRun(runOf("b", {entry("b", 1, "C", 500, 50), entry("b", 2, "D", 100, 300)}));
    store->addRun(runOf("c", {entry("c", 1, "E", 700, 400)}));
    auto names = [](const std::vector<Entry>& entries) {
        std::string said;
        for (const Entry& e : entries) said += e.name;
        return said;
    };
    EXPECT_EQ(names(store->best(0, 0, 10)), "BECAD");
    EXPECT_EQ(names(store->best(0, 1, 2)), "EC");
    EXPECT_EQ(names(store->best(0, 5, 2)), "");
    EXPECT_EQ(names(store->best(200, 0, 10)), "BED");
    EXPECT_EQ(store->entryCount(200), 3u);
    EXPECT_EQ(store->rankOf(900, 0), 1u);
    EXPECT_EQ(store->rankOf(500, 0), 3u);
    EXPECT_EQ(store->rankOf(501, 0), 3u);
    EXPECT_EQ(store->rankOf(100, 300), 2u);
    EXPECT_EQ(store->rankOf(800, 300), 1u);
}

TEST_P(StorageTest, ATicketRanksTheFirstRunOfItsSeedPlayedAfterItWithinADay) {
    const std::int64_t issued = 10'000'000;
    store->addTicket({"t1", 42, issued});
    store->addTicket({"t2", 43, issued});
    const struct {
        const char* what;
        std::uint64_t seed;
        std::int64_t arrived, lasted;
        bool ranked;
    } cases[] = {
        {"another seed", 44, issued + 120'000, 60'000, false},
        {"arrived sooner after the ticket than it lasted", 42, issued + 59'999, 60'000, false},
        {"arrived more than a day after the ticket", 42, issued + ticketLifeMillis + 1, 60'000, false},
        {"played after the ticket", 42, issued + 60'000, 60'000, true},
        {"the ticket used already", 42, issued + 120'000, 60'000, false},
        {"the other ticket, at the end of its day", 43, issued + ticketLifeMillis, 60'000, true},
    };
    int made = 0;
    for (const auto& c : cases) {
        const std::string id = "run" + std::to_string(++made);
        StoredRun run = runOf(id, {entry(id, 1, "N", 100, c.arrived)}, c.arrived);
        run.seed = c.seed;
        run.lastedMillis = c.lasted;
        const AddedRun added = store->addRun(run);
        ASSERT_EQ(added.entries.size(), 1u) << c.what;
        EXPECT_EQ(added.entries[0].ranked, c.ranked) << c.what;
        EXPECT_EQ(store->entriesOfRun(id)->at(0).ranked, c.ranked) << c.what;
    }
}

TEST_P(StorageTest, NamesAndIdsWithSqlAndMarkupAreKeptByteForByte) {
    const std::string names[] = {"'; DROP TABLE entries; --",
                                 "Robert'); --",
                                 "\" OR 1=1 --",
                                 "<script>x</script>",
                                 "a\\b%_*",
                                 "\xE2\x80\xAE"
                                 "evil",
                                 std::string("\x01\x1b[2J", 5)};
    int game = 0;
    std::vector<Entry> entries;
    for (const std::string& name : names) {
        ++game;
        entries.push_back(entry("x' OR '1'='1", game, name, 100 + game, 1));
    }
    ASSERT_TRUE(store->addRun(runOf("x' OR '1'='1", entries)).added);
    EXPECT_EQ(store->entriesOfRun("x' OR '1'='1"), entries);
    EXPECT_EQ(store->entriesOfRun("' OR '1'='1"), std::nullopt);
    EXPECT_EQ(store->entryCount(0), std::size(names));
}

INSTANTIATE_TEST_SUITE_P(Stores, StorageTest, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<Kind>& kind) { return std::string(kind.param.name); });

// The server stopped under the store: every call says the store cannot be reached, and
// once it runs again the store reconnects by itself.
TEST(PostgresStorage, ReconnectsAfterTheServerRestarts) {
    if (!postgres().unavailable().empty()) GTEST_SKIP() << postgres().unavailable();
    emptyPostgres();
    const std::unique_ptr<Storage> store = openStorage(postgres().url());
    ASSERT_TRUE(store->addRun(runOf("before", {entry("before", 1, "A", 10, 1)})).added);
    ASSERT_TRUE(postgres().stop());
    EXPECT_FALSE(store->reachable());
    EXPECT_THROW(store->addRun(runOf("meanwhile", {})), StorageUnavailable);
    EXPECT_THROW(store->best(0, 0, 10), StorageUnavailable);
    ASSERT_TRUE(postgres().start());
    EXPECT_TRUE(store->reachable());
    EXPECT_TRUE(store->addRun(runOf("after", {entry("after", 1, "B", 20, 1)})).added);
    EXPECT_EQ(store->entryCount(0), 2u);
}

}  // namespace
}  // namespace vexel::service::testing
