/*
 * Builds the page of the world table as one string, from entries the caller has already put in
 * order. Names, run ids and links pass through escapedHtml on their way into the markup, since
 * they stand in text or in quoted attributes; the numbers go in as they are.
 */
#include "service/scores_page.h"

namespace vexel::service {

std::string escapedHtml(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        // Bytes of 0x80 and above pass unchanged, which keeps UTF-8 names whole. The test needs
        // the unsigned `byte`: as a signed char, 0xC3 would be negative and count as a control
        // character.
        default: out += (byte < 0x20 || byte == 0x7f) ? std::string("\xEF\xBF\xBD") : std::string(1, c);
        }
    }
    return out;
}

std::string scoresPage(const std::vector<Entry>& best, const std::string& game) {
    // "play" gives "play?run=" and "play?lang=en" gives "play?lang=en&run="; the ampersand is
    // escaped later, with the id added.
    const std::string watch = game.empty() ? "" : game + (game.find('?') == std::string::npos ? "?run=" : "&run=");
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Vexel world scores</title>\n"
        "<style>body{font-family:sans-serif;margin:2em}td,th{padding:.2em .8em;text-align:left}"
        "td.n{text-align:right}</style></head><body>\n<h1>Vexel world scores</h1>\n"
        "<p>Every run here was played back in full and came out as recorded. Ranked runs were "
        "dealt the seed of a ticket of this service.</p>\n<table>\n"
        "<tr><th>#</th><th>Name</th><th>Score</th><th>Lines</th><th>Level</th><th>Ranked</th><th>Run</th></tr>\n";
    // The rank is the place in `best`, so the list has to start at the table's first entry.
    int rank = 0;
    for (const Entry& entry : best) {
        page += "<tr><td class=\"n\">" + std::to_string(++rank) + "</td><td><bdi>" + escapedHtml(entry.name) +
                "</bdi></td><td class=\"n\">" + std::to_string(entry.score) + "</td><td class=\"n\">" +
                std::to_string(entry.lines) + "</td><td class=\"n\">" + std::to_string(entry.level) + "</td><td>" +
                (entry.ranked ? "yes" : "no") + "</td><td><a href=\"/api/runs/" + escapedHtml(entry.run) + "\">replay</a>" +
                (watch.empty() ? "" : " <a href=\"" + escapedHtml(watch + entry.run) + "\">watch</a>") + "</td></tr>\n";
    }
    return page + "</table>\n</body></html>\n";
}

}  // namespace vexel::service
