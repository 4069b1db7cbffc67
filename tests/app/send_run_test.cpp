/*
 * Covers sending a run without any network: the options are parsed, the address to post to is
 * built, and answers made by hand go through sayAnswer(), which gives the words for the player and
 * the exit code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/send_run.h"

namespace vexel::testing {
namespace {

TEST(SendRun, CommandLineTakesTheAddressWithSendOnly) {
    // Takes the words by value so that the program's name can be put in front of them.
    const auto read = [](std::vector<const char*> words) {
        words.insert(words.begin(), "vexel");
        return readCommandLine(static_cast<int>(words.size()), words.data());
    };
    const CommandLine sent = read({"--send", "a.rpl", "--to", "http://h:1"});
    EXPECT_EQ(sent.action, CommandLine::Action::send);
    EXPECT_EQ(sent.file, "a.rpl");
    EXPECT_EQ(sent.url, "http://h:1");
    // The two options may come in either order, and the next line shows that --to may be left out.
    EXPECT_EQ(read({"--to", "http://h:1", "--send", "a.rpl"}).url, "http://h:1");
    EXPECT_EQ(read({"--send", "a.rpl"}).action, CommandLine::Action::send);
    EXPECT_EQ(read({"--check", "a.rpl", "--to", "http://h:1"}).action, CommandLine::Action::wrong);
    EXPECT_EQ(read({"--send", "a.rpl", "--to", "http://h:1", "--speed", "2"}).action, CommandLine::Action::wrong);
    EXPECT_EQ(read({"--speed", "2", "--to", "http://h:1", "--replay", "a.rpl"}).action, CommandLine::Action::wrong);
    EXPECT_EQ(read({"--send", "a.rpl", "--check", "b.rpl"}).action, CommandLine::Action::wrong);
}

TEST(SendRun, RunsGoUnderTheServicesAddress) {
    EXPECT_EQ(app::runsUrl("http://h:8650"), "http://h:8650/api/runs");
    // A path in the address is kept, and a slash at its end is not doubled.
    EXPECT_EQ(app::runsUrl("https://h/scores/"), "https://h/scores/api/runs");
}

// `error` is left as it is, so these stand for answers that did arrive; `unreached` below sets
// nothing but `error`.
net::HttpAnswer answered(int status, std::string body, std::string retryAfter = "") {
    net::HttpAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.retryAfter = std::move(retryAfter);
    return answer;
}

TEST(SendRun, EachAnswerInWordsAndItsExitCode) {
    const std::string entry =
        R"({"name": "Ann \u00e9\u001b[2J", "score": 253, "lines": 4, "level": 1, "played": "2026-12-25T20:21:30Z",)"
        R"( "duration": 29.7, "run": "7a355a2a00", "game": 1, "ranked": false, "rank": 3})";
    struct Case {
        net::HttpAnswer answer;
        int code;
        std::vector<std::string> said;  // each found in the words
    };
    net::HttpAnswer unreached;
    unreached.error = "Could not connect to server";
    // Code 0 is for a run that the service has, newly kept (201) or from before (200), and 1 for a
    // run it refuses (422, 413). Code 2 is for no usable answer: busy, not reached, another
    // status, or a 201 whose body is not JSON.
    const Case cases[] = {
        {answered(201, R"({"run": "7a355a2a00", "verdict": "identical\n", "entries": [)" + entry + "]}"),
         0,
         {"checked and kept (run 7a355a2a00)", "game 1: Ann \xc3\xa9?[2J, 253 points, 4 lines, level 1: place 3", "unranked"}},
        {answered(201, R"({"run": "ab", "entries": [{"game": 2, "name": "B", "score": 9, "rank": 1, "ranked": true}]})"),
         0,
         {"game 2: B, 9 points", "place 1 in the world table of all time, ranked\n"}},
        {answered(200, R"({"run": "ab", "entries": []})"), 0, {"had this run already", "none is in it"}},
        {answered(201, "not json"), 2, {"could not be read"}},
        {answered(422, R"({"run": "ab", "verdict": "diverged at pass 12: score 10, recorded 20\n"})"),
         1,
         {"refused: diverged at pass 12: score 10, recorded 20\n"}},
        {answered(413, R"({"error": "too large"})"), 1, {"refused: the run is longer than the service takes"}},
        {answered(503, R"({"error": "busy"})", "7"), 2, {"busy; try again in 7 seconds"}},
        {answered(429, "", "2"), 2, {"try again in 2 seconds"}},
        {answered(404, R"({"error": "no such path"})"), 2, {"answered HTTP 404: no such path"}},
        {unreached, 2, {"not reached: Could not connect to server"}},
    };
    for (const Case& c : cases) {
        const app::SentRun sent = app::sayAnswer(c.answer);
        EXPECT_EQ(sent.code, c.code) << c.answer.status << " " << c.answer.body;
        // Looks for fragments, so the wording around them can change without breaking the test.
        for (const std::string& words : c.said)
            EXPECT_NE(sent.words.find(words), std::string::npos) << sent.words << "\nwithout: " << words;
    }
}

}  // namespace
}  // namespace vexel::testing
