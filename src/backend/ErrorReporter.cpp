/*
 * Turns logged errors into reports for the backend, up to a cap. ErrorLogger filters and counts,
 * BuildReport assembles the JSON, and PostReport sends it from a coroutine. Text passes through
 * Redact on its way to analytics or the report, and stack traces are first shortened by
 * TidyStacktrace. BuildText and AccountText are static helpers that DebugMessage uses too.
 */
#include "backend/ErrorReporter.h"

#include <array>
#include <cctype>

#include "backend/Account.h"
#include "backend/Analytics.h"
#include "backend/Presence.h"
#include "backend/Profile.h"
#include "backend/Server.h"
#include "foundation/ObjectSync.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"
#include "foundation/BuildInfo.h"
#include "foundation/DetectedDevice.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ErrorReporter, "Zorvik.ErrorReporter");

namespace Zorvik {

namespace {

// Log texts of platform faults that reports cannot help with.
constexpr std::array<std::string_view, 5> kIgnoredTexts = {
    "Failed opening GI file", "EGL_BAD_ALLOC", "EGL_BAD_ACCESS", "SIGILL", "Unrecognized message type 1490179237"};

// The cast is needed because isalnum is undefined for negative char values, which bytes beyond
// ASCII can be.
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsUpperOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n\f\v");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n\f\v");
    return std::string(s.substr(b, e - b + 1));
}

bool IsRuntimeFrame(std::string_view line) {
    return line.starts_with("Engine.") || line.starts_with("Engine::") || line.starts_with("System.");
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    // An empty search text matches at every position, so the loop would never end.
    if (what.empty()) return;
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

// Maps first lines that say nothing about the place of an error to a short name. GetTitle looks up
// the whole line, so any difference in wording or punctuation misses.
const std::map<std::string, std::string>& ErrorReporter::undescriptiveErrors() {
    static const std::map<std::string, std::string> errors = {
        {"NullReferenceException", "NullReferenceException"},
        {"NullReferenceException: Object reference not set to an instance of an object", "NullReferenceException"},
        {"KeyNotFoundException", "KeyNotFoundException"},
        {"KeyNotFoundException: The given key was not present in the dictionary.", "KeyNotFoundException"},
    };
    return errors;
}

void ErrorReporter::ErrorLogger(const std::string& logString, const std::string& stackTrace, Engine::LogType type) {
    if (type != Engine::LogType::Error && type != Engine::LogType::Exception) return;
    if (reported >= MAX_EXCEPTIONS_TO_REPORT) return;
    for (std::string_view ignored : kIgnoredTexts)
        if (logString.find(ignored) != std::string::npos) return;
    // Counted before the report is built and posted, so errors logged by that work draw on the
    // same allowance and cannot cause reports without end. Ignored texts return earlier and cost
    // nothing.
    ++reported;
    const std::string text = Redact(logString);
    Analytics::LogEvent("Error", text);
    StartCoroutine(PostReport(BuildReport(logString, stackTrace)));
}

Engine::Coroutine ErrorReporter::PostReport(nlohmann::json report) {
    auto request = Server::POST(Server::URL() + "/debug/error", report);
    co_await request->Send();
    // The answer is not examined; OK still tells the monitor of a transport failure.
    Server::OK(*request);
}

// Uses the first line of the log text, and for an undescriptive error adds the first stack line
// outside the runtime. "NullReferenceException" with the trace "System.A()" then "Game.B()" gives
// "NullReferenceException: Game.B()". If there are only runtime frames, the plain first line is
// kept.
std::string ErrorReporter::GetTitle(const std::string& logString, const std::string& stackTrace) {
    // Trimming comes before the cut, so leading blank lines do not produce an empty title.
    std::string title = Trim(logString);
    if (const auto cut = title.find_first_of("\r\n"); cut != std::string::npos) title.resize(cut);
    const auto& errors = undescriptiveErrors();
    const auto it = errors.find(title);
    if (it == errors.end() || stackTrace.empty()) return title;
    std::string_view rest = stackTrace;
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        const std::string line = Trim(rest.substr(0, nl));
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (line.empty() || IsRuntimeFrame(line)) continue;
        return it->second + ": " + line;
    }
    return title;
}

// Shortens generated names in a trace: "<Loop>d__12.MoveNext" becomes "<Loop>.MoveNext", and
// "a__FooBAR1(" becomes "Foo(", because only the tail "BAR1" is upper case or digits.
std::string ErrorReporter::TidyStacktrace(std::string text) {
    // Leftmost match of `boilerplate`: a lower-case letter and "__" at i, then
    // the alphanumeric run up to a non-alphanumeric character; the lazy group
    // leaves the run's longest upper-case-or-digit tail as the suffix.
    // Every start before the first match failed and still fails after a
    // replacement, unless its alphanumeric run now reaches the new text: the
    // scan goes on from the start of that run's "[a-z]__", which keeps long
    // traces linear.
    std::size_t from = 0;
    for (bool replaced = true; replaced;) {
        replaced = false;
        for (std::size_t i = from; i + 3 < text.size(); ++i) {
            if (!(text[i] >= 'a' && text[i] <= 'z') || text[i + 1] != '_' || text[i + 2] != '_') continue;
            std::size_t end = i + 3;
            while (end < text.size() && IsAlnum(text[end])) ++end;
            // A run that reaches the end of the text is left alone, so a trace ending in "d__1"
            // keeps it.
            if (end == text.size()) continue;  // no closing character
            std::size_t suffix = end;
            while (suffix > i + 3 && IsUpperOrDigit(text[suffix - 1])) --suffix;
            if (suffix == end) continue;  // no upper-case or digit suffix
            // Always shorter than the span it replaces, so the loop ends.
            text.replace(i, end - i, text.substr(i + 3, suffix - (i + 3)));
            // Steps back over the run now touching the new text, then over the three characters of
            // a possible "[a-z]__". In "b__Xa__1(" the first replacement gives "b__X(", and
            // restarting at "b" lets the second one give "(".
            from = i;
            while (from > 0 && IsAlnum(text[from - 1])) --from;
            from = from >= 3 ? from - 3 : 0;
            replaced = true;
            break;
        }
    }
    return text;
}

// Replaces the current token and those of the stored credentials, then rewrites each URL through
// Server::RedactURL. Tokens go first, so one inside a URL is matched before the URL is rewritten.
// Without an Account only the URL step runs.
std::string ErrorReporter::Redact(std::string text) {
    if (Account::exists()) {
        const Account& account = *Account::instance();
        if (account.token) ReplaceAll(text, *account.token, REDACTED);
        for (const StoredCredential& c : account.GetStoredCredentials())
            if (c.token) ReplaceAll(text, *c.token, REDACTED);
    }
    for (const char* scheme : {"http://", "https://"}) {
        // Advancing by one character keeps the loop from finding the same URL forever when its
        // scheme survives the rewrite.
        for (std::size_t at = text.find(scheme); at != std::string::npos; at = text.find(scheme, at + 1)) {
            std::size_t end = at;
            // A URL runs up to white space, a quote or the end of the text, so other punctuation
            // directly after it is passed along as part of it.
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '"' &&
                   text[end] != '\'')
                ++end;
            const std::string url = Server::RedactURL(text.substr(at, end - at));
            text.replace(at, end - at, url);
        }
    }
    return text;
}

std::string ErrorReporter::BuildText() {
    if (!BuildInfo::exists()) return std::string(BuildInfo::MISSING) + " (" + BuildInfo::MISSING + " " + BuildInfo::MISSING + ")";
    const BuildInfo& b = *BuildInfo::instance();
    return b.GetBuildID() + " (" + b.GetDate() + " " + b.GetTime() + ")";
}

// Missing parts become empty but the shape stays: an id "AB12CD34" without a profile name gives
// "AB12CD34 ()".
std::string ErrorReporter::AccountText() {
    const std::string id = Account::exists() ? Account::instance()->id.value_or("") : std::string();
    const std::string name = Profile::exists() ? Profile::instance()->profileName().value_or("") : std::string();
    return id + " (" + name + ")";
}

nlohmann::json ErrorReporter::BuildReport(const std::string& logString, const std::string& stackTrace) {
    const std::string text = Redact(logString);
    // The trace is tidied first, so tokens and URLs are searched for in the text that is sent.
    const std::string trace = Redact(TidyStacktrace(stackTrace));
    const std::string experience = ExperiencePresence::CurrentExperienceID().value_or("?");
    const auto presence = ObjectSync::Get<SessionPresence>();
    nlohmann::json sessions = presence ? presence->sessions() : nlohmann::json::array();

    // The title is made from the redacted text and trace, so it needs no pass of its own.
    return {{"product", DetectedDevice::bundleID()},
            {"platform", DetectedDevice::GetDescription()},
            {"build", BuildText()},
            {"message", "Exception thrown: " + text + "\n\nStacktrace: " + trace},
            {"title", GetTitle(text, trace)},
            {"account", AccountText()},
            {"experience", experience},
            {"sessions", std::move(sessions)}};
}

}  // namespace Zorvik
