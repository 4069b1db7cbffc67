// Writes the texts made from the program's own tables, so that none of them keeps a copy
// of a fact: the launcher, from its template, with the shipped files and the options that
// take a file; and, between their marker lines, the README's table of options and the
// manual page's synopsis and options, from the table of options (app/options.h).
//   make_texts launcher TEMPLATE OUTPUT
//   make_texts check|update README.md vexel.6
// check says which committed text is not what the table makes and exits with 1; update
// writes them anew.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "app/options.h"
#include "shipped_files.h"

namespace {

using namespace vexel;

std::string readWhole(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ok = static_cast<bool>(in) || in.eof();
    return text;
}

bool writeWhole(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// `--option` and *WORD* in an option's manual text, marked as OPTION and WORD would be.
template <typename Mark>
std::string marked(std::string_view text, Mark mark) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const std::size_t end = c == '`' || c == '*' ? text.find(c, at + 1) : std::string_view::npos;
        if (end == std::string_view::npos) {
            out += c;
            ++at;
            continue;
        }
        out += mark(c, text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return out;
}

std::string roff(std::string_view text) {
    std::string out;
    for (const char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

std::string bold(std::string_view option) { return "\\fB" + roff(option) + "\\fR"; }
std::string italic(std::string_view word) { return "\\fI" + roff(word) + "\\fR"; }

// A paragraph in lines of at most 90 characters, as roff reads them.
std::string roffParagraph(std::string_view text) {
    const std::string filled = marked(text, [](char mark, std::string_view word) {
        return mark == '`' ? bold(word) : italic(word);
    });
    std::istringstream words(filled);
    std::string out, line, word;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > 90) out += line + "\n", line.clear();
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line + "\n";
}

std::string manualSynopsis() {
    std::string modes;
    for (const Option& mode : options) {
        if (!takesFile(mode)) continue;
        modes += (modes.empty() ? "[" : " | ") + bold(mode.name) + " " + italic(mode.value);
        for (const Option& with : options)
            if (with.with == mode.name) modes += " [" + bold(with.name) + " " + italic(with.value) + "]";
    }
    std::string out = ".B vexel\n" + modes + "]\n";
    for (const Option& alone : options)
        if (alone.value.empty()) out += ".br\n.B vexel " + roff(alone.name) + "\n";
    return out;
}

std::string manualOptions() {
    std::string out;
    for (const Option& option : options) {
        out += ".TP\n";
        if (option.value.empty())
            out += ".B " + roff(option.name) + "\n";
        else
            out += ".BI " + roff(option.name) + " \" " + std::string(option.value) + "\"\n";
        out += roffParagraph(option.manual);
    }
    return out;
}

std::string readmeOptions() {
    std::string out = "| option | what it does |\n|---|---|\n| (none) | play |\n";
    for (const Option& option : options) {
        std::string name(option.name);
        if (!option.value.empty()) name += " " + std::string(option.value);
        out += "| `" + name + "` | " + std::string(option.manual) + " |\n";
    }
    return out;
}

// TEXT with the lines between its marker lines for PART made CONTENT; empty when it has
// no such markers.
std::string withPart(const std::string& text, const std::string& begin, const std::string& end, const std::string& content) {
    const std::size_t from = text.find(begin + "\n");
    const std::size_t to = text.find(end + "\n", from);
    if (from == std::string::npos || to == std::string::npos) return "";
    const std::size_t inside = from + begin.size() + 1;
    return text.substr(0, inside) + content + text.substr(to);
}

std::string manualMarker(const char* what) {
    return std::string(".\\\" ") + what + ": written by tools/make_texts from app/options.h";
}
std::string readmeMarker(const char* what) {
    return std::string("<!-- ") + what + ": written by tools/make_texts from app/options.h -->";
}

// The README and the manual page as the table makes them; empty when one lacks its markers.
std::string madeReadme(const std::string& text) {
    return withPart(text, readmeMarker("The options"), readmeMarker("End of the options"), readmeOptions());
}
std::string madeManual(const std::string& text) {
    const std::string synopsis = withPart(text, manualMarker("The synopsis"), manualMarker("End of the synopsis"),
                                          manualSynopsis());
    return withPart(synopsis, manualMarker("The options"), manualMarker("End of the options"), manualOptions());
}

int checkOrUpdate(bool update, const std::string& readme, const std::string& manual) {
    int result = 0;
    using Made = std::string (*)(const std::string&);
    for (const auto& [path, make] : {std::pair<std::string, Made>{readme, madeReadme}, {manual, madeManual}}) {
        bool ok = false;
        const std::string text = readWhole(path, ok);
        const std::string made = ok ? make(text) : "";
        if (made.empty()) {
            std::fprintf(stderr, "make_texts: %s cannot be read or lacks its marker lines\n", path.c_str());
            return 1;
        }
        if (made == text) continue;
        if (!update) {
            std::fprintf(stderr,
                         "make_texts: %s does not say what app/options.h says; "
                         "`cmake --build BUILD --target texts` writes it anew\n",
                         path.c_str());
            result = 1;
        } else if (!writeWhole(path, made)) {
            std::fprintf(stderr, "make_texts: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return result;
}

std::string replaced(std::string text, std::string_view placeholder, const std::string& value, bool& found) {
    const std::size_t at = text.find(placeholder);
    found = found && at != std::string::npos;
    return at == std::string::npos ? text : text.replace(at, placeholder.size(), value);
}

int writeLauncher(const std::string& templatePath, const std::string& output) {
    std::string following, once, fileOptions;
    for (const ShippedFile& file : shippedFiles)
        (file.kept == ShippedFile::once ? once : following) += (std::string(file.name) + " ");
    for (const Option& option : options)
        if (takesFile(option)) fileOptions += std::string(option.name) + " ";
    bool ok = false;
    std::string text = readWhole(templatePath, ok);
    text = replaced(text, "@SHIPPED_FOLLOWING@", following.substr(0, following.size() - 1), ok);
    text = replaced(text, "@SHIPPED_ONCE@", once.substr(0, once.size() - 1), ok);
    text = replaced(text, "@FILE_OPTIONS@", fileOptions.substr(0, fileOptions.size() - 1), ok);
    if (!ok) {
        std::fprintf(stderr, "make_texts: %s cannot be read or lacks a placeholder\n", templatePath.c_str());
        return 1;
    }
    if (!writeWhole(output, text)) {
        std::fprintf(stderr, "make_texts: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 4 ? argv[1] : "";
    if (mode == "launcher") return writeLauncher(argv[2], argv[3]);
    if (mode == "check" || mode == "update") return checkOrUpdate(mode == "update", argv[2], argv[3]);
    std::fprintf(stderr, "usage: make_texts launcher TEMPLATE OUTPUT\n       make_texts check|update README.md vexel.6\n");
    return 2;
}
