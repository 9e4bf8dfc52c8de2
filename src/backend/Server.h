#pragma once
// The backend REST client's front: request builders with the app's standard
// headers, the outcome predicates, and failure texts for logs and dialogs.
// Every backend call is a task:
//
//   auto req = Server::GET(Server::URL() + "/user/" + id + "/account", true);
//   co_await req->Send();
//   if (!Server::OK(*req)) Debug::LogWarning("... " + Server::DescribeError(*req));
//
// Nothing retries by itself. Transport failures are results (OK false, the
// backend marked offline), never exceptions.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/HTTP_Request.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class Server {
public:
    using RequestPtr = std::shared_ptr<HTTP_Request>;

    static constexpr const char* AUTH_PREFIX = "Zorvik ";
    static constexpr const char* MESSAGE_ACCOUNT_SUSPENDED = "ACCOUNT_SUSPENDED";
    static constexpr float HttpGetTimeoutSeconds = 10.0f;
    static constexpr float HttpPostTimeoutSeconds = 10.0f;
    static constexpr float HttpPutTimeoutSeconds = 10.0f;
    static constexpr float HttpDeleteTimeoutSeconds = 10.0f;

    static constexpr int STATUS_ACCEPTED = 202;
    static constexpr int STATUS_NO_CONTENT = 204;
    static constexpr int REDIRECT_NOT_MODIFIED = 304;
    static constexpr int ERROR_BAD_REQUEST = 400;
    static constexpr int ERROR_UNAUTHORIZED = 401;
    static constexpr int ERROR_NOT_FOUND = 404;
    static constexpr int ERROR_METHOD_NOT_ALLOWED = 405;
    static constexpr int ERROR_METHOD_NOT_ACCEPTABLE = 406;
    static constexpr int ERROR_GONE = 410;
    static constexpr int ERROR_UNSUPPORTED_MEDIA_TYPE = 415;
    static constexpr int ERROR_RANGE_NOT_SATISFIABLE = 416;
    static constexpr int ERROR_RATE_LIMITED = 429;
    static constexpr int ERROR_INVALID_UPDATE = 460;
    static constexpr int ERROR_CONCURRENT_MODIFICATION = 461;
    static constexpr int ERROR_ALREADY_FULFILLED = 462;
    static constexpr int ERROR_INTERNAL = 500;

    // Per-runtime settings.
    class Settings {
    public:
        explicit Settings(Engine::Runtime&) {}
        std::optional<std::string> url;
        bool warnedNoURL = false;
    };

    // The backend base URL, without a trailing slash. First set of: SetURL,
    // the device description's "settings.backendURL" (the command line's
    // --backend), the environment variable "ZORVIK_BACKEND_URL". Empty when
    // none is (with a warning, once per run).
    static std::string URL();
    static void SetURL(std::string url);

    // Reason phrases by status; none for a code not in the table.
    static const std::map<int, std::string>& statusMessages();
    static std::optional<std::string> StatusMessage(int status);

    // "Zorvik/" + version + " (" + package id + "; " + build id + ")".
    static std::string USER_AGENT();

    // Builders: 10 s time-out, "User-Agent", "accept: application/json".
    static RequestPtr GET(const std::string& url, bool authorize);
    static RequestPtr POST(const std::string& url);
    static RequestPtr POST(const std::string& url, const HTTP_Request::Form& form, bool authorize);
    static RequestPtr POST(const std::string& url, const std::string& text);
    static RequestPtr POST(const std::string& url, const char* text) { return POST(url, std::string(text)); }
    static RequestPtr POST(const std::string& url, const std::vector<std::uint8_t>& bytes);
    // A JSON object or array, written with sorted keys.
    static RequestPtr POST(const std::string& url, const nlohmann::json& json);
    static RequestPtr PUT(const std::string& url, const nlohmann::json& json);
    static RequestPtr PUT(const std::string& url, const std::string& text, const std::string& contentType);
    static RequestPtr PUT(const std::string& url, const std::vector<std::uint8_t>& bytes);
    static RequestPtr DELETE(const std::string& url);
    static RequestPtr DELETE_JSON(const std::string& url, const std::optional<std::string>& json);

    static void SetAgent(HTTP_Request& request);
    static void SetAuth(HTTP_Request& request, const std::string& token);
    // With the account's token; a warning while the databases are not open;
    // nothing without a token.
    static void SetAuth(HTTP_Request& request);
    static void SetAccept(HTTP_Request& request, const std::string& contentType);

    // "?k=v&k2=v2" from key, value, key, value ...; "" for none; an odd
    // count is std::invalid_argument.
    static std::string buildQuery(const std::vector<std::string>& keysAndValues);

    // Databases open, account not pending, backend online.
    static bool ready();

    // Success: a response with status 200 to 209. A transport error tells
    // the online monitor and is logged unless transient.
    static bool OK(const HTTP_Request& request);
    static bool IsTransient(const TransportError* error) noexcept { return error && error->IsTransient(); }

    static bool NotModified(const HTTP_Request& r) { return GetStatusCode(r) == REDIRECT_NOT_MODIFIED; }
    static bool NotFound(const HTTP_Request& r) { return GetStatusCode(r) == ERROR_NOT_FOUND; }
    static bool UnAuthorized(const HTTP_Request& r) { return GetStatusCode(r) == ERROR_UNAUTHORIZED; }
    static bool RateLimited(const HTTP_Request& r) { return GetStatusCode(r) == ERROR_RATE_LIMITED; }
    static bool Gone(const HTTP_Request& r) { return GetStatusCode(r) == ERROR_GONE; }
    static bool AlreadyFulfilled(const HTTP_Request& r) { return GetStatusCode(r) == ERROR_ALREADY_FULFILLED; }
    static bool IsRedirect(const HTTP_Request& r);
    static int StatusCode(const HTTP_Request& r) { return GetStatusCode(r); }
    static int GetStatusCode(const HTTP_Request& r) { return r.response.status(); }

    // The trimmed body, or its "message" member when it is a JSON object.
    static std::optional<std::string> GetErrorMessage(const HTTP_Request& request);
    static std::string DescribeError(const HTTP_Request& request);
    static std::string DescribeErrorDetailed(const HTTP_Request& request);

    // A URL for log lines: its query and fragment replaced by "?...", so that
    // nothing a query carries reaches the log.
    static std::string RedactURL(std::string_view url);

private:
    static RequestPtr Make(std::string_view verb, const std::string& url, float timeout);
};

}  // namespace Zorvik
