#pragma once
// Turns an error or exception of the app's log into a report for the
// backend (POST /debug/error, JSON): the build, the account, the current
// experience and the state of every session (as those layers publish them
// on the hub, backend/Presence.h), at most 8 reports per run.
// Nothing feeds it by default; a log listener calls ErrorLogger.
//
// Known secrets (the account's token and the saved logins' tokens) and the
// query parts of URLs are cut from the log text before it leaves the device.

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

class ErrorReporter : public Singleton<ErrorReporter> {
public:
    static constexpr int MAX_EXCEPTIONS_TO_REPORT = 8;
    // Generated name parts ("c__Iterator0" -> "Iterator"); TidyStacktrace
    // matches it by hand, so that a long trace cannot exhaust the stack.
    static constexpr const char* boilerplate = "[a-z]__([a-zA-Z0-9]*?)[A-Z0-9]+[^A-Za-z0-9]";
    static constexpr const char* REDACTED = "[redacted]";

    // Error texts that say too little, mapped to the short name for titles.
    static const std::map<std::string, std::string>& undescriptiveErrors();

    int reported = 0;

    // The reporter's log handler: see the class comment.
    void ErrorLogger(const std::string& logString, const std::string& stackTrace, Engine::LogType type);

    static std::string GetTitle(const std::string& logString, const std::string& stackTrace);
    static std::string TidyStacktrace(std::string text);
    // The text with known tokens and URL queries taken out.
    static std::string Redact(std::string text);

    // The report's "build" and "account" texts (shared with DebugMessage).
    static std::string BuildText();
    static std::string AccountText();
    // The report for one log line, as posted.
    static nlohmann::json BuildReport(const std::string& logString, const std::string& stackTrace);

private:
    static Engine::Coroutine PostReport(nlohmann::json report);
};

}  // namespace Zorvik
