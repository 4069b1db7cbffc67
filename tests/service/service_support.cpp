/*
 * Gives the service tests their surroundings: throwaway folders, a private PostgreSQL, a tmpfs of
 * bounded size, replays played by script on the headless machine, and the service as a child
 * process. Folders, database, disk and process belong to objects whose destructors undo what the
 * constructors did; a database or tmpfs that cannot be had leaves a reason to read instead of
 * throwing. The recording functions move the whole process into a temporary folder and play on
 * global game state, so two of them must not run at once. HTTP calls go to the port the child
 * printed and come back as a plain Answer.
 */
#include "tests/service/service_support.h"

#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

#include <httplib.h>

#include "app/run_modes.h"
#include "app/the_game.h"
#include "engine/game_state.h"
#include "files/access/disk_files.h"
#include "files/high_scores.h"
#include "platform/crt/key_codes.h"
#include "platform/graphics/graph.h"
#include "platform/headless/headless_backend.h"
#include "replay/replay_run.h"

namespace vexel::service::testing {

namespace fs = std::filesystem;

// A file that cannot be opened gives "" rather than an error, so a mistyped fixture name shows
// only later, as an empty body.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fixture(const std::string& name) { return readFile(fs::path(VEXEL_SOURCE_DIR) / "tests" / "replays" / name); }

fs::path shippedPicture() { return fs::path(VEXEL_RUN_DIR) / "vexel.pic"; }

TemporaryFolder::TemporaryFolder() {
    std::string made = (fs::temp_directory_path() / "vexel-service-XXXXXX").string();
    // mkdtemp writes its letters over the six X's in place, so the path is taken from `made` only
    // after the call.
    if (::mkdtemp(made.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = made;
}

TemporaryFolder::~TemporaryFolder() {
    // With an error code a failed removal is passed over; a filesystem_error thrown out of a
    // destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

namespace {
constexpr const char* postgresBin = "/usr/lib/postgresql/15/bin";
}  // namespace

PostgresServer::PostgresServer() {
    if (!fs::exists(fs::path(postgresBin) / "initdb")) {
        unavailable_ = std::string("no PostgreSQL 15 in ") + postgresBin + " (tools/install-deps.sh test installs it)";
        return;
    }
    std::string made = "/tmp/vexel-pg-XXXXXX";  // short: the socket's path has a limit
    if (::mkdtemp(made.data()) == nullptr) {
        unavailable_ = "no temporary folder";
        return;
    }
    // Set before the steps that may still fail: the destructor removes the folder whenever this is
    // not empty, also after a failed initdb.
    folder_ = made;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        // mkdtemp made the folder for root alone (mode 0700), so it is handed over before initdb
        // runs as the other user and has to write in it.
        if (nobody == nullptr || ::chown(made.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            unavailable_ = "running as root, and no user nobody to run PostgreSQL as";
            return;
        }
        asUser_ = "setpriv --reuid=" + std::to_string(nobody->pw_uid) + " --regid=" + std::to_string(nobody->pw_gid) +
                  " --clear-groups ";
    }
    const std::string initdb = command(std::string(postgresBin) + "/initdb -D " + (folder_ / "data").string() +
                                       " -A trust -U vexel -E UTF8 --no-sync > " + (folder_ / "initdb.log").string() +
                                       " 2>&1");
    if (std::system(initdb.c_str()) != 0) {
        unavailable_ = "initdb failed: " + readFile(folder_ / "initdb.log");
        return;
    }
    if (!start()) unavailable_ = "PostgreSQL did not start: " + readFile(folder_ / "server.log");
}

PostgresServer::~PostgresServer() {
    if (folder_.empty()) return;
    stop();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

// The line is run from inside the folder, since the tests' own working directory may be closed to
// the user switched to. `asUser_` is empty unless the tests run as root, and ends in a space so
// that the program's path can follow it directly.
std::string PostgresServer::command(const std::string& line) const {
    return "cd " + folder_.string() + " && " + asUser_ + line;
}

// A host that is a path means the folder of a unix socket. The user is the one initdb created, let
// in without a password by `-A trust`.
std::string PostgresServer::url() const { return "postgresql:///postgres?host=" + folder_.string() + "&user=vexel"; }

// Also brings the server back after stop(): the data folder and socket folder are the same, so the
// rows and url() stay valid. `-w` returns only once the server takes connections or the start has
// failed. fsync is off because the data need not outlive the test.
bool PostgresServer::start() {
    const std::string options = "-k " + folder_.string() + " -c listen_addresses='' -c fsync=off";
    return std::system(command(std::string(postgresBin) + "/pg_ctl -D " + (folder_ / "data").string() + " -l " +
                               (folder_ / "server.log").string() + " -w -o \"" + options + "\" start > /dev/null")
                           .c_str()) == 0;
}

bool PostgresServer::stop() {
    // Fast mode cuts open sessions instead of waiting for clients to leave, so a service still
    // connected does not hold the stop up.
    return std::system(command(std::string(postgresBin) + "/pg_ctl -D " + (folder_ / "data").string() +
                               " -m fast -w stop > /dev/null 2>&1")
                           .c_str()) == 0;
}

std::string recordedRun(std::uint64_t seed, const std::string& name) {
    TemporaryFolder folder;
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    fs::copy_file(shippedPicture(), "vexel.pic");
    std::ofstream("EGAVGA.BGI") << "";
    std::ofstream("vexel.his", std::ios::binary) << formatHighScores({});
    // The score and the current piece are globals, so what an earlier recording in this process
    // left is cleared first.
    clearGameState();
    std::string bytes;
    {
        platform::HeadlessBackend machine;
        machine.setSeed(seed);
        machine.setTimeLimit(20'000'000);
        machine.type(" ");  // the splash
        if (name.empty()) {
            machine.typeExtended(scan::up);  // the start menu: up to EXIT
            machine.type("\r");
        } else {
            machine.type("\r");  // START NEW GAME
            machine.type("x");   // READY ?
            const std::string moves = "KHPM";
            // The seed also picks where the cycle of moves begins: seed 5 starts at index 1 and
            // types H, P, M, K and so on. The twelve keys are due from 12 000 to 30 700 ms.
            for (int i = 0; i < 12; ++i) machine.type(std::string(1, moves[(i + seed) % moves.size()]), 12'000 + 1700 * i);
            // Typed when the game waits for a key once the moves are done: at its end.
            machine.onWaitForKey([&machine, name, typed = false]() mutable {
                // A wait that scripted keys will still serve is left alone; `typed` lives on in
                // the mutable lambda, so the name goes in once.
                if (typed || machine.scriptedKeysLeft() > 0) return;
                typed = true;
                machine.type("\r" + name +
                                 "\r"
                                 "\x1B",
                             machine.millis());
                machine.type("k", machine.millis());
            });
        }
        if (name.empty()) machine.type("k");  // the exit banner
        app::recordOn(machine, "run.rpl");
        bytes = readFile("run.rpl");
    }
    CloseGraph();
    // Leaves the folder before its destructor deletes it at the return; run.rpl was read above
    // because it goes with it.
    fs::current_path(previous);
    return bytes;
}

// Gives one replay more than there are names: for two names, the run after the first, the run
// after the second, then the whole.
std::vector<std::string> recordedSession(std::uint64_t seed, const std::vector<std::string>& names) {
    TemporaryFolder folder;
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    fs::copy_file(shippedPicture(), "vexel.pic");
    std::ofstream("EGAVGA.BGI") << "";
    std::ofstream("vexel.his", std::ios::binary) << formatHighScores({});
    clearGameState();
    std::vector<std::string> runs;
    {
        platform::HeadlessBackend machine;
        machine.setSeed(seed);
        machine.setTimeLimit(20'000'000);
        replay::RunSoFar soFar;
        // START NEW GAME, READY ?, and the first nine pieces dropped as each comes (a piece
        // lands two rows high at most: too few to fill the well), the rest left to fall.
        int drops = 0;
        const auto play = [&] {
            machine.type("\r", machine.millis());
            machine.type("x", machine.millis());
            drops = 9;
        };
        // lastScore starts at -1 so that the first call counts as a change, but nothing is typed
        // while currentType is 0. The drop key is due 200 ms after the piece is seen, and play()
        // allows nine more for each game.
        machine.onSleep([&, lastScore = -1, lastType = -1]() mutable {
            // A new piece: the game's first, or the one after a piece landed.
            const bool newPiece = score != lastScore || (lastType == 0 && currentType != 0);
            lastScore = score;
            lastType = currentType;
            if (newPiece && currentType != 0 && drops > 0) {
                machine.type("P", machine.millis() + 200);
                --drops;
            }
        });
        machine.type(" ");  // the splash
        play();
        std::size_t game = 0;
        bool named = false;
        // Each wait for a key once the typed keys are done: a game's end, then the start
        // menu after its name.
        machine.onWaitForKey([&] {
            // `named` tells the two waits of a game apart: at the first the name is typed, at the
            // second the run so far is kept and the next game or the exit begins.
            if (machine.scriptedKeysLeft() > 0) return;
            if (!named) {
                machine.type("\r" + names.at(game) + "\r", machine.millis());
                named = true;
                return;
            }
            runs.push_back(soFar.bytes());
            named = false;
            if (++game < names.size()) return play();
            machine.type("\x1B", machine.millis());
            machine.type("k", machine.millis());  // the exit banner
        });
        DiskFiles disk;
        runs.push_back(replay::recordRun(machine, disk, app::theGame(), {}, &soFar).replay);
    }
    CloseGraph();
    fs::current_path(previous);
    return runs;
}

std::string recordedLongRun(unsigned minutes) {
    TemporaryFolder folder;
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    fs::copy_file(shippedPicture(), "vexel.pic");
    std::ofstream("EGAVGA.BGI") << "";
    std::ofstream("vexel.his", std::ios::binary) << formatHighScores({});
    clearGameState();
    std::string bytes;
    {
        // Widened before multiplying, so the product is made in 64 bits: 90 minutes give 5 400 000
        // ms.
        const std::uint64_t end = std::uint64_t{minutes} * 60'000;
        platform::HeadlessBackend machine;
        machine.setSeed(11);
        machine.type(
            " "
            "\r"
            "x");
        std::mt19937 random(5);
        // Each key is typed only when the script has run out, 250 to 449 ms ahead. The generator's
        // seed is fixed, so the same keys come at every call.
        machine.onScriptEmpty([&] {
            const std::uint64_t at = machine.millis() + 250 + random() % 200;
            machine.type(random() % 10 == 0 ? "\r" : "v", at);
        });
        machine.onSleep([&] {
            // The typist never runs out of keys, so this throw is what ends the run, at the first
            // sleep at or past `end`.
            if (machine.millis() >= end) throw platform::ProgramClosed{};
        });
        app::recordOn(machine, "run.rpl");
        bytes = readFile("run.rpl");
    }
    CloseGraph();
    fs::current_path(previous);
    return bytes;
}

SmallDisk::SmallDisk(std::size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        unavailable_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    // Detaching works even while a file there is still open. It comes before folder_ is destroyed,
    // so the removal finds a plain folder and not a mount point.
    if (unavailable_.empty()) ::umount2(folder_.path().c_str(), MNT_DETACH);
}

RunningService::RunningService(const fs::path& folder, std::vector<std::string> arguments) {
    // The defaults go in front, so a --listen from the caller, as in the durability test, comes
    // after the one given here.
    arguments.insert(arguments.begin(), {VEXEL_SCORES, "--listen", "127.0.0.1:0", "--picture", shippedPicture().string()});
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("no pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        // _exit leaves without flushing buffers or running exit handlers copied from the test
        // program by fork.
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        // A write past a file-size limit fails with EFBIG rather than ending the service.
        ::signal(SIGXFSZ, SIG_IGN);
        std::vector<char*> argv;
        // The pointers lead into the strings of `arguments`, which must not change before execv;
        // the list has to end in a null pointer.
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // fgets waits for the service's first line. The parent's write end is closed by now, so a
    // child that dies silently gives an end of file, and port_ stays 0 for the tests to check.
    std::FILE* said = ::fdopen(out[0], "r");
    char line[512] = {};
    if (said != nullptr && std::fgets(line, sizeof line, said) != nullptr) {
        const std::string text = line;
        const std::size_t colon = text.find("127.0.0.1:");
        // The text searched for is 10 characters long, so the number starts at colon + 10; stoi
        // stops at the first character that is no digit.
        if (colon != std::string::npos) port_ = std::stoi(text.substr(colon + 10));
    }
    if (said != nullptr) std::fclose(said);
}

RunningService::~RunningService() { kill(SIGTERM); }

void RunningService::kill(int signal) {
    // A second call does nothing, so the destructor may follow a test's own SIGKILL. Without this
    // check, a pid of -1 would signal every process the tests may reach.
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// Only the soft limit moves; the hard one stays infinite, so a later call can raise it again.
// SIGXFSZ, ignored before execv, stays ignored in the service.
bool RunningService::limitFileSize(std::optional<std::uint64_t> bytes) {
    const rlimit limit{bytes ? *bytes : RLIM_INFINITY, RLIM_INFINITY};
    return ::prlimit(pid_, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

namespace {

Answer answerOf(const httplib::Result& result) {
    Answer answer;
    // No response at all, such as a refused connection or a timeout, leaves status at 0.
    if (!result) return answer;
    answer.status = result->status;
    answer.body = result->body;
    answer.retryAfter = result->get_header_value("Retry-After");
    answer.etag = result->get_header_value("ETag");
    for (const auto& [name, value] : result->headers) answer.headers.emplace_back(name, value);
    return answer;
}

// A new client for each request means a new connection too, and nothing shared between threads
// that call post() and get() at the same time.
httplib::Client clientOf(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    return client;
}

}  // namespace

Answer RunningService::post(const std::string& path, const std::string& body) const {
    httplib::Client client = clientOf(port_);
    return answerOf(client.Post(path.c_str(), body, "application/octet-stream"));
}

Answer RunningService::get(const std::string& path, const std::string& ifNoneMatch) const {
    httplib::Client client = clientOf(port_);
    httplib::Headers headers;
    if (!ifNoneMatch.empty()) headers.emplace("If-None-Match", ifNoneMatch);
    return answerOf(client.Get(path.c_str(), headers));
}

Answer RunningService::request(const std::string& method, const std::string& path,
                               const std::vector<std::pair<std::string, std::string>>& headers,
                               const std::string& body) const {
    httplib::Client client = clientOf(port_);
    httplib::Request request;
    request.method = method;
    request.path = path;
    for (const auto& [name, value] : headers) request.headers.emplace(name, value);
    request.body = body;
    // Added only with a body, so requests without one carry just the headers the test gave,
    // besides those the library adds.
    if (!body.empty()) request.headers.emplace("Content-Type", "application/octet-stream");
    return answerOf(client.send(request));
}

}  // namespace vexel::service::testing
