#pragma once
// The window's link to a world scores service (`scores = URL` in the settings file): a
// ticket asked for as the program starts, whose seed the run's generator takes when it
// came in time, and the run so far sent beside the game, on a thread of its own, after
// each game that ended with a name typed for the table. A run the service did not take
// is kept in unsent/ in the application data folder and sent again at the next start.
// The game's thread never waits for the network, but for what is left of the ticket's
// second when the seed is drawn and a short, bounded wait at the exit.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files/access/file_access.h"
#include "platform/backend/backend.h"
#include "platform/system/player_folders.h"
#include "replay/replay_run.h"

namespace vexel::app {

// A ticket asked for in the background as soon as this is made.
class Ticket {
public:
    // How long after the request the ticket may come and still deal the seed.
    static constexpr std::chrono::milliseconds inTime{1000};
    explicit Ticket(const std::string& url);
    ~Ticket();
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;

    // The ticket's seed when it came within `inTime` of the request: waits at most for
    // what is left of that time.
    std::optional<std::uint64_t> seed();

private:
    std::mutex mutex_;
    std::condition_variable came_;
    bool answered_ = false;
    std::optional<std::uint64_t> seed_;
    std::chrono::steady_clock::time_point asked_ = std::chrono::steady_clock::now();
    std::thread asking_;
};

// The runs to send, sent one after another on a thread of its own. Each is written into
// the unsent folder before it is sent and removed from it once the service answered it
// (kept, kept already, or refused); any other answer, or none, leaves it there.
class RunSender {
public:
    using Say = std::function<void(const std::string& line)>;
    // `folder`: the unsent folder ("" when there is none); `say` is told the answer to
    // each run sent, in one line (standard error when none is given).
    RunSender(std::string url, std::string folder, Say say = {});
    ~RunSender();
    RunSender(const RunSender&) = delete;
    RunSender& operator=(const RunSender&) = delete;

    // The runs earlier starts kept in the folder, each sent in turn.
    void sendKept();
    // This program's run so far, in place of an earlier one of it not yet sent.
    void send(std::string run);
    // Waits at most `wait` for the runs still to send, then gives a line for each run
    // left unsent ("vexel: run not sent to ..."). Later sends are not taken.
    std::vector<std::string> finish(std::chrono::milliseconds wait);

    // Where this program's run is kept while it is unsent.
    const std::string& runFile() const { return runFile_; }

private:
    struct Item {
        std::string path;
        std::string bytes;  // "" for a run kept by an earlier start: read from `path`
    };
    // What the game's thread and the sending thread share; the sending thread holds it
    // too, so that a send still under way past the exit's wait finds it.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Item> waiting;
        std::optional<Item> sending;
        bool sendingWritten = false;  // the run under way is in the folder
        bool closing = false;
        bool givenUp = false;                       // the exit's wait ran out: nothing more is done
        std::atomic<bool> cancelled{false};         // the request under way is to end now
        bool stopped = false;                       // the sending thread has ended
        std::map<std::string, std::string> unsent;  // path -> why it is not sent
    };
    static void sendAll(const std::shared_ptr<Shared>& shared, const std::string& url, const Say& say);
    static void sendEach(const std::shared_ptr<Shared>& shared, const std::string& url, const Say& say);
    // Ends the request under way and waits a moment for the sending thread to end.
    void stopSending();

    std::string url_;
    std::string folder_;
    std::string runFile_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread sending_;
    bool finished_ = false;
};

// The unsent folder in the application data folder; "" when there is none.
std::string unsentFolder(const platform::PlayerPlaces& places);

// A run with the world table: a ticket at its start, a send after each game ended with a
// name typed, the exit's lines at its end.
class WorldTable {
public:
    // How long the exit waits for a send under way.
    static constexpr std::chrono::milliseconds exitWait{1000};
    WorldTable(const std::string& url, const platform::PlayerPlaces& places);

    // Plays and records `game` on `machine` with `folder`'s files, as replay::recordRun
    // does, with the ticket's seed and the sends.
    replay::RecordedRun record(platform::Backend& machine, FileAccess& folder, const replay::Game& game,
                               const std::function<void(const std::string&)>& keep);
    // Says on standard error, a line each, what is left unsent.
    void finish();

private:
    Ticket ticket_;
    RunSender sender_;
};

// The address the settings name for the world table, or "" (said on standard error when
// the client does not take it).
std::string scoresAddress(const std::string& setting);

}  // namespace vexel::app
