#pragma once
// What the scores service's tests share: a folder of their own, a PostgreSQL server of
// their own in it, runs recorded on the headless machine with the shipped picture, and
// vexel-scores itself started as a process and spoken to over HTTP.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vexel::service::testing {

std::string readFile(const std::filesystem::path& file);
// A replay of tests/replays.
std::string fixture(const std::string& name);
std::filesystem::path shippedPicture();

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Debian's PostgreSQL 15, in a folder of its own with a unix socket there and no TCP
// port; run as `nobody` when the tests run as root, as PostgreSQL refuses root.
class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;
    // "" when it runs, else why it cannot here.
    const std::string& unavailable() const { return unavailable_; }
    std::string url() const;
    bool start();
    bool stop();  // fast shutdown, waited for

private:
    std::string command(const std::string& line) const;
    std::filesystem::path folder_;
    std::string unavailable_, asUser_;
};

// A run recorded on the headless machine in a folder holding the shipped files: the
// splash, a game played with `moves` from `seed`, and `name` typed for the table when
// `name` is not empty (else EXIT at the start menu: no game), then the exit.
std::string recordedRun(std::uint64_t seed, const std::string& name);

// A session on the headless machine: a game for each of `names`
// from `seed`, each name typed for the table; the runs so far taken after each name was
// entered, then the whole run.
std::vector<std::string> recordedSession(std::uint64_t seed, const std::vector<std::string>& names);

// A long run: games played by a steady typist for `minutes`, then the window closed.
std::string recordedLongRun(unsigned minutes);

// A tmpfs of `bytes` mounted in a temporary folder, where this process may mount one
// (as root); unmounted when it ends, however the test went.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    // "" when it is mounted, else why not.
    const std::string& unavailable() const { return unavailable_; }
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TemporaryFolder folder_;
    std::string unavailable_;
};

struct Answer {
    int status = 0;  // 0: no answer
    std::string body;
    std::string retryAfter, etag;
    std::vector<std::pair<std::string, std::string>> headers;  // every header, names as sent
};

// vexel-scores started with `arguments` (and --listen 127.0.0.1:0, --picture), in
// `folder`; its address read from what it prints.
class RunningService {
public:
    RunningService(const std::filesystem::path& folder, std::vector<std::string> arguments);
    ~RunningService();
    RunningService(const RunningService&) = delete;
    RunningService& operator=(const RunningService&) = delete;
    int port() const { return port_; }
    void kill(int signal);
    // The largest file the service may write from now on (RLIMIT_FSIZE; it ignores
    // SIGXFSZ, so a write past it fails with EFBIG); none: no limit.
    bool limitFileSize(std::optional<std::uint64_t> bytes);
    Answer post(const std::string& path, const std::string& body) const;
    Answer get(const std::string& path, const std::string& ifNoneMatch = "") const;
    Answer request(const std::string& method, const std::string& path,
                   const std::vector<std::pair<std::string, std::string>>& headers = {}, const std::string& body = "") const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace vexel::service::testing
