#pragma once
// The command line of the three programs (zorvik, zorvik-relay,
// zorvik-demo), read from one table per program: the parser and --help are
// both made from it, so no flag is parsed that the help leaves out, and the
// three answer a bad command line alike: one line on stderr naming the word
// and "see --help", exit code 2.
//
//   ZorvikApps::FlagTable flags("zorvik-demo", "[FLAG ...]", "Two users meet ...");
//   flags.Add({"--seconds", "S", "24", "Simulated seconds to run.", 0,
//              [&](const std::string& v) { seconds = flags.Number("--seconds", v, 0, 3600); }});
//   flags.Parse(argc, argv);   // exits 0 after --help, 2 on a bad word
//
// Header only: each program includes it as "../common/FlagTable.h" and links
// nothing more for it.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ZorvikApps {

struct Flag {
    std::string name;         // "--seconds"
    std::string argument;     // what follows it ("S", "FILE"); empty for a switch
    std::string defaultText;  // shown as "(default: ...)"; empty when there is none
    std::string help;         // one sentence
    // Simulated seconds the run needs for what this flag adds (the demo's
    // scenes); 0 when it adds nothing that needs time.
    double needs_s = 0;
    // Called with the flag's value (empty for a switch).
    std::function<void(const std::string&)> apply;
};

class FlagTable {
public:
    FlagTable(std::string program, std::string synopsis, std::string about)
        : m_program(std::move(program)), m_synopsis(std::move(synopsis)), m_about(std::move(about)) {}

    void Add(Flag flag) { m_flags.push_back(std::move(flag)); }
    // Words that are not flags (zorvik's "+name" switches): the handler
    // returns true when it takes the word; otherwise the word is refused.
    void OtherWords(std::function<bool(const std::string&)> take) { m_otherWords = std::move(take); }
    // Text printed under the flags in --help (settings, environment, notes).
    void Notes(std::string text) { m_notes = std::move(text); }

    const std::vector<Flag>& flags() const noexcept { return m_flags; }
    const std::string& program() const noexcept { return m_program; }
    bool Given(const std::string& name) const { return m_given.count(name) != 0; }

    // Applies every word in order. --help (or -h) prints Help() on stdout and
    // exits 0; an unknown word, a missing value or a value a flag refuses
    // exits 2 through Fail.
    void Parse(int argc, char** argv) {
        for (int i = 1; i < argc; ++i) {
            const std::string word = argv[i];
            if (word == "--help" || word == "-h") {
                std::fputs(Help().c_str(), stdout);
                std::exit(0);
            }
            const Flag* flag = Find(word);
            if (!flag) {
                if (m_otherWords && word.rfind("--", 0) != 0 && m_otherWords(word)) continue;
                Fail("unknown flag '" + word + "'");
            }
            std::string value;
            if (!flag->argument.empty()) {
                if (i + 1 >= argc || argv[i + 1][0] == '\0') Fail(word + " needs a value (" + flag->argument + ")");
                value = argv[++i];
            }
            m_given.insert(flag->name);
            if (flag->apply) flag->apply(value);
        }
    }

    // "<program>: <message>; see --help" on stderr, exit 2.
    [[noreturn]] void Fail(const std::string& message) const {
        std::fprintf(stderr, "%s: %s; see --help\n", m_program.c_str(), message.c_str());
        std::exit(2);
    }

    // A number from min to max, all of text (no trailing words, no nan or inf).
    double Number(const std::string& flag, const std::string& text, double min, double max) const {
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v) || v < min || v > max)
            Fail(flag + " needs a number from " + Plain(min) + " to " + Plain(max) + ", not '" + text + "'");
        return v;
    }
    // A whole number from min to max, in decimal.
    long long Whole(const std::string& flag, const std::string& text, long long min, long long max) const {
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || errno == ERANGE || v < min || v > max)
            Fail(flag + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                 ", not '" + text + "'");
        return v;
    }

    // The usage line, what the program does, then a line per flag:
    //   --name ARG   One sentence. (default: X) [needs --seconds N]
    std::string Help() const {
        std::string out = "usage: " + m_program + " " + m_synopsis + "\n";
        if (!m_about.empty()) out += "\n" + m_about + "\n";
        out += "\nFlags:\n";
        std::size_t width = 0;
        for (const Flag& f : m_flags) width = std::max(width, Left(f).size());
        for (const Flag& f : m_flags) {
            std::string left = Left(f);
            left.resize(width, ' ');
            out += "  " + left + "  " + f.help;
            if (!f.defaultText.empty()) out += " (default: " + f.defaultText + ")";
            if (f.needs_s > 0) out += " [needs --seconds " + Plain(f.needs_s) + "]";
            out += "\n";
        }
        out += "  " + std::string("--help").append(width > 6 ? width - 6 : 0, ' ') + "  Prints this help and exits.\n";
        if (!m_notes.empty()) out += "\n" + m_notes + "\n";
        return out;
    }

    static std::string Plain(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }

private:
    const Flag* Find(const std::string& word) const {
        for (const Flag& f : m_flags)
            if (f.name == word) return &f;
        return nullptr;
    }
    static std::string Left(const Flag& f) { return f.argument.empty() ? f.name : f.name + " " + f.argument; }

    std::string m_program;
    std::string m_synopsis;
    std::string m_about;
    std::string m_notes;
    std::vector<Flag> m_flags;
    std::function<bool(const std::string&)> m_otherWords;
    std::set<std::string> m_given;
};

}  // namespace ZorvikApps
