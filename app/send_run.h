#pragma once
// `vexel --send FILE --to URL`: a run's file sent to a scores service (POST URL/api/runs,
// docs/scores_api.md) and its answer said in plain words.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/http_client.h"

namespace vexel::app {

// The words for a service's answer to a run sent, and the exit code: 0 the run was kept
// (ranked or not), 1 refused, 2 the service not reached or not able to take it now.
struct SentRun {
    int code = 2;
    std::string words;  // lines, each ending in '\n'
};
SentRun sayAnswer(const net::HttpAnswer& answer);

// The seed of a ticket the service dealt (POST /api/tickets answered 201), when the
// answer holds one.
std::optional<std::uint64_t> ticketSeed(const net::HttpAnswer& answer);

// What the window says of a service's answer to a run it sent, in one line without its
// end: the place of the run's last game in the world table, or why it was not kept.
std::string answerInOneLine(const net::HttpAnswer& answer);

// Where runs go at a service's address: "http://host:8650" -> "http://host:8650/api/runs".
std::string runsUrl(std::string url);

// Sends the file, prints the answer on standard output (or why it was not sent on
// standard error); the exit code as sayAnswer's, 2 also when the file cannot be read or
// no address is given.
int sendRun(const std::string& file, const std::string& url);

}  // namespace vexel::app
