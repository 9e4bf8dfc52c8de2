/*
 * Builds backend requests and interprets their outcome. The builders create an HTTP_Request with a
 * time-out and the agent header, add body and content type, and finish with the account's token
 * where it is wanted; sending is left to the caller. Afterwards OK, IsRedirect and the describing
 * functions read the exception or the response held by the same request. The base URL and its
 * one-time warning live in the runtime's Settings service, while the token is read from Account at
 * the moment a request is built, so a request made before the databases open carries none.
 */
#include "backend/Server.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "backend/Account.h"
#include "backend/ServerStatus.h"
#include "backend/ServerUtils.h"
#include "foundation/Describe.h"
#include "foundation/LocalString.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"
#include "foundation/BuildInfo.h"
#include "foundation/DetectedDevice.h"
#include "foundation/ProductVersion.h"
#include "storage/Database.h"

namespace Zorvik {

namespace {

// Compact output; the replace handler swaps invalid UTF-8 for the replacement character, where the
// default handler would throw and the request would not be built.
std::string JsonText(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string TrimSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// The casts to unsigned char matter: std::isspace is undefined for negative values, which bytes of
// UTF-8 text can be where char is signed.
std::string Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

std::string Server::URL() {
    auto& settings = Engine::Runtime::Get().Service<Settings>();
    // A value given to SetURL wins even when it is empty; the fallbacks and the warning are then
    // skipped.
    if (settings.url) return *settings.url;
    std::string url = Engine::Runtime::Get().Service<Engine::DeviceDescription>().GetString("settings.backendURL");
    if (url.empty())
        if (const char* env = std::getenv("ZORVIK_BACKEND_URL")) url = env;
    // Trimming comes before the empty test, so a setting of just "/" counts as no URL. Callers
    // append paths that begin with a slash.
    url = TrimSlashes(url);
    if (url.empty() && !settings.warnedNoURL) {
        settings.warnedNoURL = true;
        Engine::Debug::LogWarning("Server: no backend URL is set (--backend URL or ZORVIK_BACKEND_URL)");
    }
    return url;
}

void Server::SetURL(std::string url) { Engine::Runtime::Get().Service<Settings>().url = TrimSlashes(std::move(url)); }

const std::map<int, std::string>& Server::statusMessages() {
    static const std::map<int, std::string> kMessages = {
        {200, "OK"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {410, "Gone"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {429, "Too Many Requests"},
        {460, "Invalid Update"},
        {461, "Concurrent Modification"},
        {462, "Already Fulfilled"},
        {500, "Internal Server Error"},
    };
    return kMessages;
}

std::optional<std::string> Server::StatusMessage(int status) {
    const auto& m = statusMessages();
    auto it = m.find(status);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

std::string Server::USER_AGENT() {
    // Without build info the build id becomes MISSING twice, joined by an underscore, so the agent
    // string keeps its shape.
    const std::string build = BuildInfo::exists() ? BuildInfo::instance()->GetBuildID()
                                                  : std::string(BuildInfo::MISSING) + "_" + BuildInfo::MISSING;
    return "Zorvik/" + ProductVersion::VERSION() + " (" + DetectedDevice::bundleID() + "; " + build + ")";
}

// Sets what the builders have in common. Authorization is left out because GET makes it optional;
// every builder that wants it calls SetAuth itself.
Server::RequestPtr Server::Make(std::string_view verb, const std::string& url, float timeout) {
    auto request = std::make_shared<HTTP_Request>(verb, url);
    request->timeout = timeout;
    SetAgent(*request);
    return request;
}

Server::RequestPtr Server::GET(const std::string& url, bool authorize) {
    auto r = Make("GET", url, HttpGetTimeoutSeconds);
    r->headers.Set("Accept", "application/json");
    if (authorize) SetAuth(*r);
    return r;
}

Server::RequestPtr Server::POST(const std::string& url) {
    auto r = Make("POST", url, HttpPostTimeoutSeconds);
    r->SetText("");
    SetAuth(*r);
    return r;
}

Server::RequestPtr Server::POST(const std::string& url, const HTTP_Request::Form& form, bool authorize) {
    // The form constructor takes no verb, so this overload cannot go through Make and repeats the
    // time-out and agent steps. A change to Make has to be made here too.
    auto r = std::make_shared<HTTP_Request>(url, form);
    r->timeout = HttpPostTimeoutSeconds;
    SetAgent(*r);
    if (authorize) SetAuth(*r);
    return r;
}

Server::RequestPtr Server::POST(const std::string& url, const std::string& text) {
    auto r = Make("POST", url, HttpPostTimeoutSeconds);
    r->SetText(text);
    r->headers.Set("Content-Type", "text/plain");
    SetAuth(*r);
    return r;
}

Server::RequestPtr Server::POST(const std::string& url, const std::vector<std::uint8_t>& bytes) {
    auto r = Make("POST", url, HttpPostTimeoutSeconds);
    r->SetBytes(bytes);
    r->headers.Set("Content-Type", "application/octet-stream");
    SetAuth(*r);
    return r;
}

Server::RequestPtr Server::POST(const std::string& url, const nlohmann::json& json) {
    auto r = Make("POST", url, HttpPostTimeoutSeconds);
    r->SetText(JsonText(json));
    r->headers.Set("Content-Type", "application/json");
    SetAuth(*r);
    return r;
}

Server::RequestPtr Server::PUT(const std::string& url, const nlohmann::json& json) {
    auto r = Make("PUT", url, HttpPutTimeoutSeconds);
    r->SetText(JsonText(json));
    r->headers.Set("Content-Type", "application/json");
    SetAuth(*r);
    return r;
}

// The text is sent under the content type given; nothing here checks that the two agree.
Server::RequestPtr Server::PUT(const std::string& url, const std::string& text, const std::string& contentType) {
    auto r = Make("PUT", url, HttpPutTimeoutSeconds);
    r->SetText(text);
    r->headers.Set("Content-Type", contentType);
    SetAuth(*r);
    return r;
}

Server::RequestPtr Server::PUT(const std::string& url, const std::vector<std::uint8_t>& bytes) {
    auto r = Make("PUT", url, HttpPutTimeoutSeconds);
    r->SetBytes(bytes);
    r->headers.Set("Content-Type", "application/octet-stream");
    SetAuth(*r);
    return r;
}

Server::RequestPtr Server::DELETE(const std::string& url) {
    auto r = Make("DELETE", url, HttpDeleteTimeoutSeconds);
    SetAuth(*r);
    return r;
}

// Takes JSON that is already serialised. Without a value no body is set, but the content type is
// still sent.
Server::RequestPtr Server::DELETE_JSON(const std::string& url, const std::optional<std::string>& json) {
    auto r = Make("DELETE", url, HttpDeleteTimeoutSeconds);
    if (json) r->SetText(*json);
    r->headers.Set("Content-Type", "application/json");
    SetAuth(*r);
    return r;
}

void Server::SetAgent(HTTP_Request& request) { request.headers.Set("User-Agent", USER_AGENT()); }

void Server::SetAuth(HTTP_Request& request, const std::string& token) {
    // AUTH_PREFIX ends in the space that separates the scheme from the token.
    request.headers.Set("Authorization", std::string(AUTH_PREFIX) + token);
}

void Server::SetAuth(HTTP_Request& request) {
    // The database is checked before the account is looked at. Each early return leaves the
    // request without an Authorization header but still usable, so the caller sees the outcome in
    // the backend's answer.
    if (!Database::OpenNow()) {
        Engine::Debug::LogWarning("Can't authenticate until DB opened");
        return;
    }
    if (!Account::exists()) return;
    const auto& token = Account::instance()->token;
    if (!token || token->empty()) return;
    SetAuth(request, *token);
}

void Server::SetAccept(HTTP_Request& request, const std::string& contentType) {
    request.headers.Set("Accept", contentType);
}

std::string Server::buildQuery(const std::vector<std::string>& kv) {
    if (kv.size() % 2 != 0) throw std::invalid_argument("Server.buildQuery: an odd number of keys and values");
    std::string out;
    for (std::size_t i = 0; i < kv.size(); i += 2) {
        // The first pair gets the question mark and later ones an ampersand: {"a", "1", "b", "2"}
        // gives "?a=1&b=2". Keys and values are escaped separately, so the separators added here
        // stay distinct from those in the data.
        out += i == 0 ? '?' : '&';
        out += ServerUtils::EscapeFormParam(kv[i]) + "=" + ServerUtils::EscapeFormParam(kv[i + 1]);
    }
    return out;
}

bool Server::ready() {
    // The order matters: each exists() call guards the instance() call after it through
    // short-circuit evaluation.
    return Database::exists() && Database::instance()->HasOpened() && Account::exists() &&
           !Account::instance()->pending() && ServerStatus::Online();
}

bool Server::OK(const HTTP_Request& request) {
    // This predicate has side effects: asking twice about the same failed request reports the
    // failure to ServerStatus twice, and logs it twice unless it is transient. The logged URL goes
    // through RedactURL.
    if (const auto& e = request.exception()) {
        ServerStatus::RequestFailed(request);
        if (!e->IsTransient())
            Engine::Debug::LogError(std::string(e->KindName()) + ": " + e->what() + " (" + request.method + " " +
                                    RedactURL(request.uri) + ")");
        return false;
    }
    const int status = request.response.status();
    // 209 passes and 210 does not. A 304 is not OK either, so callers that send conditional
    // requests test NotModified separately.
    return status >= 200 && status <= 209;
}

bool Server::IsRedirect(const HTTP_Request& r) {
    if (r.exception()) return false;
    const int status = r.response.status();
    // The range includes 304, so a not-modified answer counts as a redirect here as well.
    return status >= 300 && status <= 308;
}

std::optional<std::string> Server::GetErrorMessage(const HTTP_Request& request) {
    const auto text = request.response.Text();
    if (!text || text->empty()) return std::nullopt;
    std::string trimmed = Trim(*text);
    // Only a body wrapped in braces is treated as JSON; a JSON array or plain text is returned
    // whole, trimmed.
    if (trimmed.size() >= 2 && trimmed.front() == '{' && trimmed.back() == '}') {
        // Parsing with exceptions off yields a discarded value for malformed JSON, which gives no
        // message instead of throwing.
        const auto json = nlohmann::json::parse(trimmed, nullptr, false);
        if (json.is_discarded() || !json.is_object()) return std::nullopt;
        auto it = json.find("message");
        if (it == json.end() || it->is_null()) return std::nullopt;
        // A message that is not a string is returned as its JSON text: {"message": 42} gives "42".
        return it->is_string() ? it->get<std::string>() : JsonText(*it);
    }
    return trimmed;
}

std::string Server::DescribeError(const HTTP_Request& request) {
    try {
        // Goes from the most specific cause to the least: transport error, missing response, the
        // backend's own message, then the bare status. A transient error gets the localised text,
        // or its key name when there is no translation.
        if (const auto& e = request.exception()) {
            if (e->IsTransient())
                return LocalString::Get(LocalizedStrings::Menu_TlsException).value_or("Menu_TlsException");
            return e->what();
        }
        if (!request.hasResponse()) return "No response";
        if (auto message = GetErrorMessage(request); message && !message->empty()) return *message;
        return "Status code " + std::to_string(request.response.status());
    } catch (...) {
        // Callers use this while already handling a failure, so nothing may escape from here.
        return "(Exception describing error)";
    }
}

std::string Server::DescribeErrorDetailed(const HTTP_Request& request) {
    try {
        std::string out;
        // Unlike DescribeError, this does not stop at the exception; a response that also arrived
        // is described after it.
        if (const auto& e = request.exception())
            out += std::string("Exception: ") + e->what() + "\n" + e->KindName() + "\n";
        if (!request.hasResponse()) {
            out += "Response: None\n";
            return out;
        }
        out += "Status code " + std::to_string(request.response.status()) + "\n";
        const auto bytes = request.response.Bytes();
        if (bytes && !bytes->empty()) {
            // A body of 2047 bytes is written out in full; from 2048 bytes on only its size is
            // given, which keeps log entries short.
            if (bytes->size() < 2048)
                out += "Response: " + std::string(bytes->begin(), bytes->end()) + "\n";
            else
                out += "Response: " + Describe::Bytes(static_cast<std::int64_t>(bytes->size())) + "\n";
        }
        return out;
    } catch (const std::exception& e) {
        return std::string("(Exception describing error: ") + e.what() + ")";
    }
}

std::string Server::RedactURL(std::string_view url) {
    // Cuts at whichever of the two marks comes first: "/user/7?key=x#top" becomes "/user/7?...",
    // and "/user/7#top" gives the same. A URL with neither is returned unchanged.
    const auto cut = url.find_first_of("?#");
    if (cut == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, cut)) + "?...";
}

}  // namespace Zorvik
