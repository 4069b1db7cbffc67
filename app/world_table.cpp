/*
 * Asks a scores service for a game's seed on one thread and sends it recorded runs on another, so
 * that play does not wait for the sending. WorldTable::record wraps the game's files and its
 * machine: a high-score write seen by the one makes the other hand the run so far to RunSender.
 * The sender's thread writes that run into the unsent folder, posts it, and removes the file once
 * the answer is final; a file left there is taken up at a later start. The queue is guarded by one
 * mutex, and one condition wakes both sides. finish comes last and reports what was not sent.
 */
#include "app/world_table.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "app/send_run.h"
#include "files/access/disk_files.h"
#include "files/access/utf8_path.h"
#include "files/high_scores.h"
#include "platform/net/http_client.h"
#include "replay/replay_file.h"

namespace vexel::app {

namespace {

// A ticket that comes later than its second is no use: the request gives up then too.
constexpr net::HttpLimits ticketLimits{1000, 1000};
constexpr net::HttpLimits sendLimits{5000, 30000};

std::string withoutSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

void sayOnStandardError(const std::string& line) { std::fprintf(stderr, "vexel: %s\n", line.c_str()); }

// The name this program's run is kept under: the time it started and a few random
// letters, so that two copies of the game started at once keep two files.
std::string runFileName() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char stamp[32];
    // Year first, of fixed width and in UTC, so that sorting by name, as keptRuns does, puts the
    // earlier start first.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::random_device entropy;
    char mark[16];
    std::snprintf(mark, sizeof mark, "%08x", static_cast<unsigned>(entropy()));
    return std::string("run-") + stamp + "-" + mark + ".rpl";
}

// The runs in the unsent folder: its regular files named *.rpl, oldest name first.
std::vector<std::string> keptRuns(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    // A folder that is missing sets the error before the first pass, which gives an empty list.
    for (fs::directory_iterator entry(pathOf(folder), error), end; !error && entry != end; entry.increment(error))
        if (entry->is_regular_file(error) && entry->path().extension() == ".rpl")
            names.push_back(utf8Of(entry->path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

std::string inFolder(const std::string& folder, const std::string& name) { return utf8Of(pathOf(folder) / pathOf(name)); }

// Answers after which the run is not sent again: kept, kept already, refused.
bool settled(const net::HttpAnswer& answer) {
    return answer.status == 200 || answer.status == 201 || answer.status == 422 || answer.status == 413;
}

// Why a run was not taken, in a few words: the first line of the answer's words.
std::string whyNotSent(const net::HttpAnswer& answer) {
    // "not sent: busy\nmore\n" becomes "busy": finish puts these words in brackets after its own
    // "run not sent to", so the lead would be said twice.
    std::string words = sayAnswer(answer).words;
    words = words.substr(0, words.find('\n'));
    constexpr std::string_view lead = "not sent: ";
    if (words.compare(0, lead.size(), lead) == 0) words.erase(0, lead.size());
    return words;
}

bool keepRun(const std::string& path, const std::string& bytes) {
    return platform::makeFoldersOf(path) && DiskFiles().replace(path, bytes);
}

}  // namespace

// The thread uses this object's mutex, condition and times from the moment it starts, so those
// members must be declared before asking_. The address is captured as a copy, since the caller's
// string may be gone by then.
Ticket::Ticket(const std::string& url)
    : asking_([this, tickets = withoutSlash(url) + "/api/tickets"] {
          const std::optional<std::uint64_t> seed = ticketSeed(net::post(tickets, "", "application/json", ticketLimits));
          const std::lock_guard<std::mutex> lock(mutex_);
          if (std::chrono::steady_clock::now() - asked_ <= inTime) seed_ = seed;
          // Set after a failed or late request too, so that seed() stops waiting as soon as it is
          // known that no seed will come.
          answered_ = true;
          came_.notify_all();
      }) {}

Ticket::~Ticket() { asking_.join(); }

std::optional<std::uint64_t> Ticket::seed() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The time runs from the asking, not from this call: with a limit of 1000 ms, a call 400 ms
    // after the asking waits at most 600 ms more, and a call after the limit does not wait.
    came_.wait_until(lock, asked_ + inTime, [this] { return answered_; });
    return seed_;
}

RunSender::RunSender(std::string url, std::string folder, Say say)
    : url_(std::move(url)), folder_(std::move(folder)), runFile_(folder_.empty() ? "" : inFolder(folder_, runFileName())) {
    if (!say) say = sayOnStandardError;
    // The thread gets copies and the shared state, never `this`, because stopSending may detach it
    // and it can then outlive the sender.
    sending_ = std::thread([shared = shared_, url = url_, say = std::move(say)] { sendAll(shared, url, say); });
}

RunSender::~RunSender() {
    // A std::thread destroyed while still joinable ends the program, so an owner that never called
    // finish gets it here, without a wait and with its lines dropped.
    if (!finished_) finish(std::chrono::milliseconds(0));
}

void RunSender::sendKept() {
    if (folder_.empty()) return;
    const std::vector<std::string> names = keptRuns(folder_);
    removeStaleTemporaries(folder_, names);
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    // Empty bytes mean that the run is on the disk already; sendEach reads it only when its turn
    // comes.
    for (const std::string& name : names) shared_->waiting.push_back({inFolder(folder_, name), ""});
    shared_->changed.notify_all();
}

void RunSender::send(std::string run) {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->closing) return;
    // Each recording of this program goes under the same path, so a newer one replaces the one
    // still waiting and only the latest is posted. One already being sent has left the queue, so
    // the newer is queued behind it.
    for (Item& item : shared_->waiting)
        if (item.path == runFile_) {
            item.bytes = std::move(run);
            return;
        }
    shared_->waiting.push_back({runFile_, std::move(run)});
    shared_->changed.notify_all();
}

void RunSender::sendAll(const std::shared_ptr<Shared>& shared, const std::string& url, const Say& say) {
    sendEach(shared, url, say);
    // Whichever way sendEach returned, this is what tells stopSending that a join will not block
    // for long.
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->stopped = true;
    shared->changed.notify_all();
}

// Takes the runs one by one until the exit: each written first (one of this program's),
// or read (one kept before), then sent; settled, it leaves the folder.
void RunSender::sendEach(const std::shared_ptr<Shared>& shared, const std::string& url, const Say& say) {
    net::HttpLimits limits = sendLimits;
    limits.cancelled = &shared->cancelled;
    std::unique_lock<std::mutex> lock(shared->mutex);
    for (;;) {
        shared->changed.wait(lock, [&] { return !shared->waiting.empty() || shared->closing; });
        // Closing alone does not end the loop: runs still waiting are sent until finish gives up.
        if (shared->waiting.empty()) return;
        shared->sending = std::move(shared->waiting.front());
        shared->waiting.pop_front();
        shared->sendingWritten = false;
        // A copy to work on with the lock off, so that send() is not held up by the disk or the
        // network, while finish can still read shared->sending under the lock.
        Item item = *shared->sending;
        lock.unlock();
        bool kept = !item.path.empty();
        if (item.bytes.empty())
            item.bytes = DiskFiles().read(item.path, replay::replayFileLimit).contents;
        else if (kept)
            kept = keepRun(item.path, item.bytes);
        lock.lock();
        // Tells finish whether it must write the run under way itself.
        shared->sendingWritten = kept;
        lock.unlock();
        const net::HttpAnswer answer = item.bytes.empty()
                                           ? net::HttpAnswer{}
                                           : net::post(runsUrl(url), item.bytes, "application/octet-stream", limits);
        lock.lock();
        // finish has taken this run over and reports it as unanswered, so its file and its entry
        // are left alone, even if an answer came.
        if (shared->givenUp) return;
        // finish may wake on this but cannot go on before the lock is released, and by then the
        // unsent list is up to date.
        shared->sending.reset();
        shared->changed.notify_all();
        if (item.bytes.empty()) continue;  // a kept file gone or unreadable meanwhile
        if (settled(answer)) {
            std::error_code error;
            if (!item.path.empty()) std::filesystem::remove(pathOf(item.path), error);
            // An earlier recording under the same path may have failed; this answer replaces that
            // report. The mutex is held while `say` runs, so it must not call back into the
            // sender.
            shared->unsent.erase(item.path);
            say(answerInOneLine(answer));
        } else {
            shared->unsent[item.path] = kept ? whyNotSent(answer) : whyNotSent(answer) + "; it could not be kept";
        }
    }
}

void RunSender::stopSending() {
    shared_->cancelled = true;
    std::unique_lock<std::mutex> lock(shared_->mutex);
    // The cancelled request is given 1.5 seconds to return, so that a stuck one cannot hold up the
    // exit.
    const bool stopped = shared_->changed.wait_for(lock, std::chrono::milliseconds(1500), [&] { return shared_->stopped; });
    lock.unlock();
    if (stopped)
        sending_.join();
    else
        sending_.detach();  // it touches nothing but what it shares
}

// To be called once, as the thread is joined or detached here. From `closing` on, send() adds
// nothing.
std::vector<std::string> RunSender::finish(std::chrono::milliseconds wait) {
    finished_ = true;
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->closing = true;
    shared_->changed.notify_all();
    // Both are checked because the run under way is no longer in the queue. With a wait of 0, one
    // run under way and two waiting, this is false and `left` ends up with three.
    const bool done = shared_->changed.wait_for(lock, wait, [&] { return shared_->waiting.empty() && !shared_->sending; });
    std::vector<Item> left(shared_->waiting.begin(), shared_->waiting.end());
    if (!done) {
        shared_->givenUp = true;
        // The run under way is on the disk already, unless its writing failed or has not ended.
        if (shared_->sending)
            left.push_back({shared_->sending->path, shared_->sendingWritten ? "" : shared_->sending->bytes});
    }
    std::map<std::string, std::string> unsent = shared_->unsent;
    lock.unlock();
    if (done)
        sending_.join();
    else
        stopSending();
    for (const Item& item : left) {
        // Empty bytes again stand for a run already on the disk; the others are written now, which
        // is their last chance to be kept.
        const bool kept = item.bytes.empty() || (!item.path.empty() && keepRun(item.path, item.bytes));
        unsent[item.path] = kept ? "no answer before the exit" : "no answer before the exit; it could not be kept";
    }
    std::vector<std::string> lines;
    // The choice between "kept" and "not kept" looks for the phrase "could not be kept" in the
    // reason, so the texts set above and in sendEach must go on containing it.
    for (const auto& [path, why] : unsent)
        lines.push_back("vexel: run not sent to " + url_ + " (" + why + "); " +
                        (path.empty() || why.find("could not be kept") != std::string::npos
                             ? std::string("not kept")
                             : "kept in " + path + ", sent at the next start"));
    return lines;
}

std::string unsentFolder(const platform::PlayerPlaces& places) {
    const std::string data = platform::applicationDataFolder(places);
    return data.empty() ? "" : inFolder(data, "unsent");
}

namespace {

// The game's writes of the high-score table, noticed on their way to the disk: the game
// writes it once the name is typed.
class WatchedNames final : public FileAccess {
public:
    explicit WatchedNames(FileAccess& disk) : disk_(disk) {}
    bool exists(std::string_view name) override { return disk_.exists(name); }
    TextFile read(std::string_view name, std::size_t limit) override { return disk_.read(name, limit); }
    bool replace(std::string_view name, std::string_view contents) override {
        const bool replaced = disk_.replace(name, contents);
        // Only a write that succeeded counts; the flag stays up until gameEnded takes it.
        if (replaced && name == highScoreFileName) written_ = true;
        return replaced;
    }
    std::unique_ptr<Lock> lockFolder(std::string_view name) override { return disk_.lockFolder(name); }
    // Whether a name was written since the last time this was asked.
    bool takeWritten() { return std::exchange(written_, false); }

private:
    FileAccess& disk_;
    bool written_ = false;
};

// The machine beneath the recording: the ticket's seed, and after a game that ended with
// a name written, the run so far handed to the sender at the machine's next call, where
// the recording can give it.
class TableMachine final : public platform::Backend {
public:
    TableMachine(Backend& machine, Ticket& ticket, RunSender& sender, WatchedNames& names, const replay::RunSoFar& soFar)
        : machine_(machine), ticket_(ticket), sender_(sender), names_(names), soFar_(soFar) {}

    std::uint64_t nowMicros() override { return machine_.nowMicros(); }
    void sleepUntil(std::uint64_t deadlineMicros) override { sendIfDue(), machine_.sleepUntil(deadlineMicros); }
    void pollEvents() override { sendIfDue(), machine_.pollEvents(); }
    void waitForKey() override { sendIfDue(), machine_.waitForKey(); }
    void startTone(unsigned hertz) override { machine_.startTone(hertz); }
    void stopTone() override { machine_.stopTone(); }
    platform::TimeOfDay timeOfDay() override { return machine_.timeOfDay(); }
    std::uint64_t randomSeed() override {
        const std::optional<std::uint64_t> seed = ticket_.seed();
        return seed ? *seed : machine_.randomSeed();
    }
    unsigned clockSpeed() const override { return machine_.clockSpeed(); }
    std::uint64_t burstMicros() const override { return machine_.burstMicros(); }
    void gameEnded(std::uint16_t score, std::uint8_t lines, std::uint8_t level) override {
        // This only marks the run as due, and sendIfDue hands it over before the next sleep, poll
        // or wait for a key. A game that ended without a table write since the last check marks
        // nothing.
        if (names_.takeWritten()) due_ = true;
        machine_.gameEnded(score, lines, level);
    }

private:
    void sendIfDue() {
        if (!due_) return;
        due_ = false;
        if (std::string run = soFar_.bytes(); !run.empty()) sender_.send(std::move(run));
    }

    Backend& machine_;
    Ticket& ticket_;
    RunSender& sender_;
    WatchedNames& names_;
    const replay::RunSoFar& soFar_;
    bool due_ = false;
};

}  // namespace

WorldTable::WorldTable(const std::string& url, const platform::PlayerPlaces& places)
    : ticket_(url), sender_(url, unsentFolder(places)) {
    sender_.sendKept();
}

replay::RecordedRun WorldTable::record(platform::Backend& machine, FileAccess& folder, const replay::Game& game,
                                       const std::function<void(const std::string&)>& keep) {
    WatchedNames names(folder);
    replay::RunSoFar soFar;
    // The same `names` and `soFar` must go to both the machine and recordRun: one carries the
    // table's write to gameEnded, the other the recording to sendIfDue.
    TableMachine table(machine, ticket_, sender_, names, soFar);
    return replay::recordRun(table, names, game, keep, &soFar);
}

void WorldTable::finish() {
    // The lines already begin with "vexel: ", so they are printed as they are.
    for (const std::string& line : sender_.finish(exitWait)) std::fprintf(stderr, "%s\n", line.c_str());
}

std::string scoresAddress(const std::string& setting) {
    if (setting.empty()) return "";
    if (const std::string problem = net::urlProblem(setting); !problem.empty()) {
        std::fprintf(stderr, "vexel: settings: scores: %s, ignored\n", problem.c_str());
        return "";
    }
    return setting;
}

}  // namespace vexel::app
