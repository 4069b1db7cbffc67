#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>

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

// An entry whose game ended at a pass of its own (its time), so that the games of runs
// of one seed differ unless a test makes them the same.
Entry entry(const std::string& run, int game, const std::string& name, int score, std::int64_t played) {
    return {run, game, name, score, score / 100, 1 + score / 1000, played, 60'000, false, played};
}

// The same game in another run: the same end pass, score and name.
Entry sentAgain(Entry game, const std::string& run, std::int64_t played) {
    game.run = run;
    game.played = played;
    return game;
}

std::string gamesSaid(const std::vector<Entry>& entries) {
    std::string said;
    for (const Entry& e : entries) said += e.run + ":" + e.name + (e.ranked ? "*" : "") + " ";
    return said;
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

// A client sends the run so far after each game: the games of the shorter runs of its
// session come again at the start of the longer ones and are no second entry.
TEST_P(StorageTest, AGameSentAgainInALongerRunOfItsSessionIsNoSecondEntry) {
    const Entry first = entry("s1", 1, "One", 300, 1000), second = entry("s2", 2, "Two", 200, 2000);
    ASSERT_TRUE(store->addRun(runOf("s1", {first})).added);
    EXPECT_EQ(gamesSaid(store->addRun(runOf("s2", {sentAgain(first, "s2", 1500), second})).entries), "s1:One s2:Two ");
    const Entry third = entry("s3", 3, "Three", 100, 3000);
    EXPECT_EQ(gamesSaid(store->addRun(runOf("s3", {sentAgain(first, "s3", 9), sentAgain(second, "s3", 9), third})).entries),
              "s1:One s2:Two s3:Three ");
    // A shorter run of the session that comes late adds nothing.
    const AddedRun late = store->addRun(runOf("late", {sentAgain(first, "late", 1)}));
    EXPECT_TRUE(late.added);
    EXPECT_EQ(gamesSaid(late.entries), "s1:One ");
    EXPECT_EQ(store->entriesOfRun("s2")->size(), 1u) << "a run keeps the entries it added";
    EXPECT_EQ(store->entryCount(0), 3u);
    // Not the same game: another seed; another end pass; a game after one that differs.
    StoredRun otherSeed = runOf("o1", {sentAgain(first, "o1", 1)});
    otherSeed.seed = 43;
    EXPECT_EQ(gamesSaid(store->addRun(otherSeed).entries), "o1:One ");
    Entry otherPass = sentAgain(first, "o2", 1);
    otherPass.endStep += 1;
    EXPECT_EQ(gamesSaid(store->addRun(runOf("o2", {otherPass, sentAgain(second, "o2", 1)})).entries), "o2:One o2:Two ");
    EXPECT_EQ(store->entryCount(0), 6u);
}

// A session whose first run took a ticket stays ranked in its longer runs, each judged
// by the ticket's time; a run of the seed that does not continue the ranked one is not.
TEST_P(StorageTest, ASessionRankedByATicketStaysRankedInItsLongerRuns) {
    const std::int64_t issued = 10'000'000;
    store->addTicket({"t", 9, issued});
    auto sent = [&](const std::string& id, std::vector<Entry> games, std::int64_t arrived, std::int64_t lasted) {
        StoredRun run = runOf(id, std::move(games), arrived);
        run.seed = 9;
        run.lastedMillis = lasted;
        for (Entry& game : run.entries) game.run = id;
        return gamesSaid(store->addRun(run).entries);
    };
    const Entry g1 = entry("", 1, "A", 300, 100), g2 = entry("", 2, "B", 200, 200), g3 = entry("", 3, "C", 100, 300);
    const Entry g2Other = entry("", 2, "X", 900, 250), g4 = entry("", 4, "D", 50, 400);
    EXPECT_EQ(sent("r1", {g1}, issued + 60'000, 60'000), "r1:A* ");
    EXPECT_EQ(sent("r2", {g1, g2}, issued + 130'000, 120'000), "r1:A* r2:B* ");
    EXPECT_EQ(sent("branch", {g1, g2Other}, issued + 140'000, 120'000), "r1:A* branch:X ")
        << "another second game after the first: not the ranked session";
    EXPECT_EQ(sent("early", {g1, g2, g3}, issued + 150'000, 180'000), "r1:A* r2:B* early:C ")
        << "sent sooner after the ticket than it lasted";
    EXPECT_EQ(sent("r3", {g1, g2, g3}, issued + 200'000, 180'000), "r1:A* r2:B* early:C ")
        << "its third game was kept already, unranked";
    EXPECT_EQ(sent("r4", {g1, g2, g3, g4}, issued + 300'000, 240'000), "r1:A* r2:B* early:C r4:D* ");
    EXPECT_EQ(sent("late", {g1, g2, g3, g4, entry("", 5, "E", 1, 500)}, issued + ticketLifeMillis + 1, 300'000),
              "r1:A* r2:B* early:C r4:D* late:E ")
        << "more than a day after the ticket";
    EXPECT_EQ(sent("unrelated", {entry("", 1, "U", 700, 700)}, issued + 400'000, 60'000), "unrelated:U ");
}

// A branch that shares only the first of the holder's own games is not its session.
TEST_P(StorageTest, ABranchSharingPartOfTheHoldersGamesIsUnranked) {
    const std::int64_t issued = 10'000'000;
    store->addTicket({"t", 7, issued});
    auto sent = [&](const std::string& id, std::vector<Entry> games, std::int64_t arrived) {
        StoredRun run = runOf(id, std::move(games), arrived);
        run.seed = 7;
        run.lastedMillis = 60'000;
        for (Entry& game : run.entries) game.run = id;
        return gamesSaid(store->addRun(run).entries);
    };
    const Entry g1 = entry("", 1, "A", 300, 100), g2 = entry("", 2, "B", 200, 200), g2Other = entry("", 2, "X", 900, 250);
    EXPECT_EQ(sent("held", {g1, g2}, issued + 60'000), "held:A* held:B* ");
    EXPECT_EQ(sent("branch", {g1, g2Other}, issued + 120'000), "held:A* branch:X ");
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

// A file made before the games' end passes and the tickets' holders were kept: opened, it
// keeps what it held and takes runs again.
TEST(SqliteStorage, AFileOfTheEarlierTablesIsOpenedAndKept) {
    TemporaryFolder folder;
    const std::string file = (folder.path() / "scores.db").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, R"(
        CREATE TABLE runs (id TEXT PRIMARY KEY, bytes BLOB NOT NULL, arrived INTEGER NOT NULL, lasted INTEGER NOT NULL,
                           seed INTEGER NOT NULL);
        CREATE TABLE entries (run TEXT NOT NULL REFERENCES runs(id), game INTEGER NOT NULL, name TEXT NOT NULL,
                              score INTEGER NOT NULL, lines INTEGER NOT NULL, level INTEGER NOT NULL,
                              played INTEGER NOT NULL, duration INTEGER NOT NULL, ranked INTEGER NOT NULL,
                              PRIMARY KEY (run, game));
        CREATE TABLE tickets (id TEXT PRIMARY KEY, seed INTEGER NOT NULL, issued INTEGER NOT NULL,
                              used INTEGER NOT NULL DEFAULT 0);
        INSERT INTO runs VALUES ('old', 'bytes', 1000, 60000, 42);
        INSERT INTO entries VALUES ('old', 1, 'Old', 500, 5, 1, 1000, 60000, 0);
        INSERT INTO tickets VALUES ('t', 9, 0, 0);)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::unique_ptr<Storage> store = openStorage(file);
    const std::vector<Entry> old{{"old", 1, "Old", 500, 5, 1, 1000, 60000, false, 0}};
    EXPECT_EQ(store->entriesOfRun("old"), old);
    StoredRun run = runOf("new", {entry("new", 1, "New", 100, 70'000)}, 70'000);
    run.seed = 9;
    ASSERT_TRUE(store->addRun(run).added);
    EXPECT_TRUE(store->entriesOfRun("new")->at(0).ranked);
    EXPECT_EQ(store->entryCount(0), 2u);
}

// The database's tables on a small tmpfs (a tablespace there), filled: adding a run
// fails as a full store (SQLSTATE 53100), nothing of it kept, the table still read; once
// there is space again the run is kept.
TEST(PostgresStorage, AFullDiskRefusesRunsAsFull) {
    if (!postgres().unavailable().empty()) GTEST_SKIP() << postgres().unavailable();
    SmallDisk disk(512 << 10);
    if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
    // The server runs as nobody when the tests run as root.
    if (const passwd* nobody = ::getpwnam("nobody"); ::geteuid() == 0 && nobody != nullptr) {
        ASSERT_EQ(::chown(disk.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    emptyPostgres();
    PGconn* admin = PQconnectdb(postgres().url().c_str());
    auto exec = [&](const std::string& sql) {
        PGresult* result = PQexec(admin, sql.c_str());
        const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        return done;
    };
    ASSERT_TRUE(exec("CREATE TABLESPACE small LOCATION '" + disk.path().string() + "'")) << PQerrorMessage(admin);
    {
        const std::unique_ptr<Storage> store = openStorage(postgres().url() + "&options=-c%20default_tablespace%3Dsmall");
        ASSERT_TRUE(store->addRun(runOf("first", {entry("first", 1, "A", 10, 1)})).added);
        std::FILE* filler = std::fopen((disk.path() / "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        // Bytes that do not compress, more than the disk has.
        std::mt19937 random(1);
        StoredRun large = runOf("large", {entry("large", 1, "B", 20, 2)});
        for (int i = 0; i < (600 << 10); ++i) large.bytes += static_cast<char>(random());
        EXPECT_THROW(store->addRun(large), StorageFull);
        EXPECT_EQ(store->runFile("large"), std::nullopt);
        EXPECT_EQ(store->entryCount(0), 1u);
        EXPECT_TRUE(store->reachable());
        std::filesystem::remove(disk.path() / "filler");
        large.bytes.resize(100 << 10);
        EXPECT_TRUE(store->addRun(large).added);
        EXPECT_EQ(store->entryCount(0), 2u);
    }
    emptyPostgres();
    EXPECT_TRUE(exec("DROP TABLESPACE small")) << PQerrorMessage(admin);
    PQfinish(admin);
}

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
