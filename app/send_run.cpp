/*
 * Posts a run's file to a scores service and turns the HTTP answer into words and an exit code.
 * sendRun checks the address and the file before it touches the network, then hands the answer to
 * sayAnswer, which parses the body into a Json tree and chooses the words by status.
 * answerInOneLine condenses the same result to a single line, and ticketSeed takes a number out of
 * a 201 answer. The parser is strict about structure but keeps numbers as text, so whoever
 * computes with one must check its digits.
 */
#include "app/send_run.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "files/access/disk_io.h"

namespace vexel::app {

namespace {

// The longest file sent: far past any run played (the service takes less).
constexpr std::size_t maxRunBytes = std::size_t{16} << 20;

// A JSON value as the service answers: objects, arrays, strings, numbers (kept as their
// text), true, false, null.
struct Json {
    enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
    std::string text;  // a string's value, a number's digits
    bool flag = false;
    // keys[i] names values[i]; the two grow together in readObject and must stay the same length.
    // An array leaves keys empty.
    std::vector<std::string> keys;  // an object's, beside its values
    std::vector<Json> values;       // an array's items or an object's values

    // The first of duplicate keys wins. The pointer leads into values, so it holds only while this
    // object lives unchanged. Anything but an object has no keys and gives null.
    const Json* member(std::string_view key) const {
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) return &values[i];
        return nullptr;
    }
    // A missing member, one of another kind and an empty string all give "", so callers need no
    // check of their own before building a line.
    std::string textOf(std::string_view key) const {
        const Json* value = kind == Kind::object ? member(key) : nullptr;
        return value != nullptr && (value->kind == Kind::string || value->kind == Kind::number) ? value->text : "";
    }
};

// A recursive descent over the text, with at_ as the one shared position: each read function
// starts at its value's first character and leaves at_ just past the value. The text is only
// viewed and must outlive the reader. After a failed read the value may be partly filled.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}
    // Space may follow the value, but anything else after it makes the whole text unreadable.
    bool read(Json& value) { return readValue(value, 0) && (skipSpace(), at_ == text_.size()); }

private:
    std::string_view text_;
    std::size_t at_ = 0;

    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    // Space before the character is skipped for good, even when the character is not there; word,
    // by contrast, skips none.
    bool take(char c) { return skipSpace(), at_ < text_.size() && text_[at_] == c ? (++at_, true) : false; }
    bool word(std::string_view w) { return text_.substr(at_, w.size()) == w ? (at_ += w.size(), true) : false; }

    bool readValue(Json& value, int depth) {
        // Bounds the recursion, so a deeply nested body cannot exhaust the stack: a value inside
        // more than 16 arrays or objects is refused.
        if (depth > 16) return false;
        skipSpace();
        if (at_ == text_.size()) return false;
        const char c = text_[at_];
        if (c == '{') return readObject(value, depth);
        if (c == '[') return readArray(value, depth);
        if (c == '"') return value.kind = Json::Kind::string, readString(value.text);
        // c was read before word moved the position on, so its first letter still tells true from
        // false.
        if (word("true") || word("false")) return value.kind = Json::Kind::boolean, value.flag = c == 't', true;
        // The kind is left alone, since a fresh Json is null already.
        if (word("null")) return true;
        // Takes any run of characters that can occur in a number, without checking their order. An
        // empty run means that no value starts here, which also refuses a comma before a closing
        // bracket.
        const std::size_t start = at_;
        while (at_ < text_.size() && std::string_view("+-.0123456789eE").find(text_[at_]) != std::string_view::npos) ++at_;
        value.kind = Json::Kind::number;
        value.text = text_.substr(start, at_ - start);
        return at_ > start;
    }
    bool readObject(Json& value, int depth) {
        value.kind = Json::Kind::object;
        ++at_;
        if (take('}')) return true;
        do {
            // Key and value are added before either is read, which keeps the lists paired. The
            // nested read appends only to the new value's own lists, so the reference to it stays
            // valid.
            value.keys.emplace_back();
            value.values.emplace_back();
            // take skips the space and passes the opening quote, but readString steps over that
            // quote itself, so the position goes back by one.
            if (!take('"') || (--at_, !readString(value.keys.back())) || !take(':') ||
                !readValue(value.values.back(), depth + 1))
                return false;
        } while (take(','));
        return take('}');
    }
    bool readArray(Json& value, int depth) {
        value.kind = Json::Kind::array;
        ++at_;
        if (take(']')) return true;
        do {
            value.values.emplace_back();
            if (!readValue(value.values.back(), depth + 1)) return false;
        } while (take(','));
        return take(']');
    }
    bool readHex(unsigned& code) {
        if (at_ + 4 > text_.size()) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[at_++];
            const int digit = h >= '0' && h <= '9'   ? h - '0'
                              : h >= 'a' && h <= 'f' ? h - 'a' + 10
                              : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                     : -1;
            if (digit < 0) return false;
            code = code * 16 + static_cast<unsigned>(digit);
        }
        return true;
    }
    // Splits the code into six-bit groups behind a lead byte that tells the length: U+00E9 gives
    // 0xc3 (0xc0 | 3) and then 0xa9 (0x80 | 0x29).
    static void putUtf8(std::string& out, unsigned code) {
        if (code < 0x80)
            out += static_cast<char>(code);
        else if (code < 0x800)
            out += static_cast<char>(0xc0 | (code >> 6)), out += static_cast<char>(0x80 | (code & 0x3f));
        else if (code < 0x10000)
            out += static_cast<char>(0xe0 | (code >> 12)), out += static_cast<char>(0x80 | ((code >> 6) & 0x3f)),
                out += static_cast<char>(0x80 | (code & 0x3f));
        else
            out += static_cast<char>(0xf0 | (code >> 18)), out += static_cast<char>(0x80 | ((code >> 12) & 0x3f)),
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3f)), out += static_cast<char>(0x80 | (code & 0x3f));
    }
    bool readEscape(std::string& out) {
        if (at_ == text_.size()) return false;
        const char e = text_[at_++];
        // The two strings match by position: 'n' is at index 5 in the first, and the line feed at
        // index 5 in the second.
        const std::string_view from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
        if (const std::size_t i = from.find(e); i != std::string_view::npos) return out += to[i], true;
        unsigned code = 0;
        if (e != 'u' || !readHex(code)) return false;
        if (code >= 0xd800 && code < 0xdc00) {  // a pair of surrogates: one character past U+FFFF
            unsigned low = 0;
            if (!word("\\u") || !readHex(low) || low < 0xdc00 || low >= 0xe000) return false;
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
        }
        putUtf8(out, code);
        return true;
    }
    // Expects the position on the opening quote. Bytes outside escapes are copied as they are, and
    // text that ends before the closing quote is a failure.
    bool readString(std::string& out) {
        ++at_;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            if (c != '\\')
                out += c;
            else if (!readEscape(out))
                return false;
        }
        return false;
    }
};

// Text from the service as it may be shown on a terminal: control characters (an escape
// sequence in a name typed) as '?', line ends kept only where `lines` allows.
std::string shown(std::string_view text, bool lines) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 letter would be negative and count as below
        // 0x20; as unsigned they pass unchanged.
        const auto byte = static_cast<unsigned char>(c);
        out += (byte < 0x20 && !(lines && c == '\n')) || byte == 0x7f ? '?' : c;
    }
    return out;
}

// A member the service left out shows as empty text, and an entry without "ranked" counts as
// unranked.
std::string entryLine(const Json& entry) {
    const Json* ranked = entry.member("ranked");
    const bool onTicket = ranked != nullptr && ranked->flag;
    return "game " + entry.textOf("game") + ": " + shown(entry.textOf("name"), false) + ", " + entry.textOf("score") +
           " points, " + entry.textOf("lines") + " lines, level " + entry.textOf("level") + ": place " +
           entry.textOf("rank") + " in the world table of all time, " +
           (onTicket ? "ranked\n" : "unranked (not played on a ticket of the service)\n");
}

std::string keptWords(const Json& body, bool again) {
    std::string words = again ? "the service had this run already (run " : "sent: checked and kept (run ";
    words += shown(body.textOf("run").substr(0, 16), false) + ")\n";
    // Missing entries and an empty list are treated alike: the run was kept, but no game of it is
    // in the table.
    const Json* entries = body.kind == Json::Kind::object ? body.member("entries") : nullptr;
    if (entries == nullptr || entries->values.empty())
        return words + "no game of the run ended with a name typed for the table, so none is in it\n";
    for (const Json& entry : entries->values) words += entryLine(entry);
    return words;
}

std::string withEnd(std::string text) { return text.empty() || text.back() == '\n' ? text : text + "\n"; }

// The service's own words for a refusal: the verdict, or the error, or the body.
std::string reasonOf(const Json& body, const std::string& raw) {
    // The verdict goes before the error. A body with neither, such as a plain text page, is quoted
    // itself, up to its first 400 bytes.
    if (std::string verdict = body.textOf("verdict"); !verdict.empty()) return withEnd(shown(verdict, true));
    if (std::string error = body.textOf("error"); !error.empty()) return withEnd(shown(error, true));
    return withEnd(shown(raw.substr(0, 400), true));
}

std::string retryWords(const net::HttpAnswer& answer) {
    if (answer.retryAfter.empty()) return "try again later\n";
    return "try again in " + shown(answer.retryAfter, false) + " seconds\n";
}

}  // namespace

// Code 0 means kept, 1 refused, 2 not sent; sendRun passes it on as the exit code. The words end
// with a line break.
SentRun sayAnswer(const net::HttpAnswer& answer) {
    if (!answer.reached()) return {2, "not sent: the service was not reached: " + answer.error + "\n"};
    Json body;
    // A body that does not parse matters only for 200 and 201; the other statuses have fixed words
    // or fall back on the raw body.
    const bool json = JsonReader(answer.body).read(body);
    switch (answer.status) {
    case 200:
    case 201:
        if (!json || body.kind != Json::Kind::object) return {2, "not sent: the service's answer could not be read\n"};
        // 200 says that the service had the run before, 201 that it is new; both count as kept.
        return {0, keptWords(body, answer.status == 200)};
    case 422: return {1, "refused: " + reasonOf(body, answer.body)};
    case 413: return {1, "refused: the run is longer than the service takes\n"};
    case 429: return {2, "not sent: the service takes no more runs from here for now; " + retryWords(answer)};
    case 503: return {2, "not sent: the service is busy; " + retryWords(answer)};
    default:
        return {2,
                "not sent: the service answered HTTP " + std::to_string(answer.status) + ": " + reasonOf(body, answer.body)};
    }
}

// The seed may come as a JSON number or a string, since textOf gives the text of both. The largest
// 64-bit value has 20 digits, so longer text is refused before the loop.
std::optional<std::uint64_t> ticketSeed(const net::HttpAnswer& answer) {
    Json body;
    if (answer.status != 201 || !JsonReader(answer.body).read(body)) return std::nullopt;
    const std::string digits = body.textOf("seed");
    if (digits.empty() || digits.size() > 20) return std::nullopt;
    std::uint64_t seed = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, as an unsigned overflow would wrap unnoticed. After
        // 1844674407370955161 a digit 5 still fits and gives the largest value, while for 6 the
        // bound drops to 1844674407370955160 and the seed is refused.
        if (seed > (UINT64_MAX - digit) / 10) return std::nullopt;
        seed = seed * 10 + digit;
    }
    return seed;
}

// The body is parsed again here because sayAnswer hands back only words and a code. Of several
// kept entries only the last is told.
std::string answerInOneLine(const net::HttpAnswer& answer) {
    const SentRun sent = sayAnswer(answer);
    Json body;
    const bool json = JsonReader(answer.body).read(body) && body.kind == Json::Kind::object;
    if (sent.code == 0 && json) {
        const Json* entries = body.member("entries");
        if (entries == nullptr || entries->values.empty()) return "world table: the run was kept, with no name typed in it";
        const Json& last = entries->values.back();
        const Json* ranked = last.member("ranked");
        return "world table: " + shown(last.textOf("name"), false) + ", " + last.textOf("score") + " points: place " +
               last.textOf("rank") + (ranked != nullptr && ranked->flag ? ", ranked" : ", unranked (no ticket)");
    }
    std::string words = sent.words;
    // The verdict is taken afresh from the body; its line breaks and control characters are dealt
    // with below, along with the rest of the words.
    if (sent.code == 1 && json && !body.textOf("verdict").empty()) words = "refused: " + body.textOf("verdict");
    while (!words.empty() && words.back() == '\n') words.pop_back();
    // The line ends at the back are gone by now, so none turns into a trailing "; ". This must
    // come before shown, which would make each remaining one a '?'. The search may resume at the
    // same place, as the replacement holds no line break.
    for (std::size_t at = 0; (at = words.find('\n', at)) != std::string::npos;) words.replace(at, 1, "; ");
    return "world table: " + shown(words, false);
}

// Slashes at the end are dropped first, so an address typed with or without one leads to the same
// path.
std::string runsUrl(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url + "/api/runs";
}

int sendRun(const std::string& file, const std::string& url) {
    if (url.empty()) {
        std::fputs("vexel: --send needs --to URL, the address of a scores service (such as http://127.0.0.1:8650)\n", stderr);
        return 2;
    }
    if (const std::string problem = net::urlProblem(url); !problem.empty()) {
        std::fprintf(stderr, "vexel: not sent: %s\n", problem.c_str());
        return 2;
    }
    const TextFile run = disk::readRegular(file, maxRunBytes);
    // Empty contents stand for an unreadable file as well as an empty one, hence the double
    // wording; cut means the file went past maxRunBytes, and a shortened run is not sent.
    if (run.contents.empty() || run.cut) {
        std::fprintf(stderr, "vexel: cannot send %s: %s\n", file.c_str(),
                     run.cut ? "longer than any run (16 MiB)" : "it cannot be read, or it is empty");
        return 2;
    }
    const SentRun sent = sayAnswer(net::post(runsUrl(url), run.contents, "application/octet-stream"));
    // A refusal is an answer from the service and goes to standard output like a success; only a
    // run that was not sent is reported as an error.
    if (sent.code == 2)
        std::fprintf(stderr, "vexel: %s", sent.words.c_str());
    else
        std::fputs(sent.words.c_str(), stdout);
    return sent.code;
}

}  // namespace vexel::app
