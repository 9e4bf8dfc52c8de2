/*
 * Fills the shared list of avatar specs from a JSON answer fetched over HTTP once a profile is
 * loaded. Start either launches the download coroutine at once or subscribes, in which case the
 * load handler launches it. The coroutine takes the configured URL, compares its origin with the
 * backend's to decide on authorisation, and replaces the list. m_subscribed ties the steps
 * together: it marks an open subscription, so that the coroutine and OnDestroy do not both end it.
 */
#include "devtools/AvatarTestScript.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <optional>

#include <nlohmann/json.hpp>

#include "backend/Server.h"
#include "devtools/AvatarPopulateUtility.h"
#include "foundation/Handler.h"
#include "foundation/ObjectSync.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarTestScript, "Zorvik.AvatarTestScript");

namespace Zorvik {

namespace {

// Compared member by member, so two origins match only because OriginOf first brings letter case
// and default port into one form.
struct Origin {
    std::string scheme, host, port;
    bool operator==(const Origin&) const = default;
};

std::optional<Origin> OriginOf(const std::string& url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    Origin o;
    o.scheme = url.substr(0, colon);
    std::string rest = url.substr(colon + 3);
    // The cut at the path comes before the search for '@', so an '@' in a path or query is not
    // taken for the end of user info.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    std::size_t portAt = std::string::npos;
    if (!rest.empty() && rest.front() == '[') {
        // A bracketed host holds colons itself, so only a colon right behind the bracket starts
        // the port: in "[a:b]:80" close is 4 and portAt 5, giving host "[a:b]" and port "80".
        const std::size_t close = rest.find(']');
        if (close == std::string::npos) return std::nullopt;
        if (close + 1 < rest.size() && rest[close + 1] == ':') portAt = close + 1;
    } else {
        portAt = rest.find(':');
    }
    o.host = rest.substr(0, portAt);
    if (portAt != std::string::npos) o.port = rest.substr(portAt + 1);
    auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    };
    lower(o.scheme);
    lower(o.host);
    if (o.port.empty()) o.port = o.scheme == "https" ? "443" : o.scheme == "http" ? "80" : "";
    if (o.host.empty()) return std::nullopt;
    return o;
}

}  // namespace

std::string AvatarTestScript::DebugAccountsURL() {
    std::string value = Engine::Runtime::Get().Service<Engine::DeviceDescription>().GetString("settings.debugAccountsURL");
    if (value.empty())
        if (const char* e = std::getenv("ZORVIK_DEBUG_ACCOUNTS_URL")) value = e;
    while (!value.empty() && value.back() == '/') value.pop_back();
    // kAccountsPath begins with a slash, hence none is left at the end here; a value of slashes
    // alone becomes empty and counts as unset.
    return value;
}

bool AvatarTestScript::SameOrigin(const std::string& a, const std::string& b) {
    const auto oa = OriginOf(a);
    const auto ob = OriginOf(b);
    // Both must parse: comparing the optionals directly would call two unreadable URLs the same
    // origin.
    return oa && ob && *oa == *ob;
}

void AvatarTestScript::Start() {
    // A profile that is already loaded is used directly, without waiting for a load message;
    // m_subscribed then stays false.
    if (Profile::exists() && Profile::instance()->loaded()) {
        StartCoroutine(GetAvatarDefinitions());
        return;
    }
    ObjectSync::Subscribe(MakeHandler(this, &AvatarTestScript::OnProfileLoaded));
    m_subscribed = true;
}

void AvatarTestScript::OnDestroy() {
    // False when the profile was there at the start or the coroutine has already unsubscribed.
    if (!m_subscribed) return;
    m_subscribed = false;
    try {
        ObjectSync::UnSubscribe(MakeHandler(this, &AvatarTestScript::OnProfileLoaded));
    } catch (const std::exception& e) {
        Engine::Debug::LogError(e.what());
    }
}

void AvatarTestScript::OnProfileLoaded(const std::shared_ptr<Profile::Loaded>& loaded) {
    if (loaded) StartCoroutine(GetAvatarDefinitions());
}

Engine::Coroutine AvatarTestScript::GetAvatarDefinitions() {
    const std::string base = DebugAccountsURL();
    if (base.empty()) {
        Engine::Debug::Log("AvatarTestScript: no debug-accounts URL set (settings.debugAccountsURL), nothing downloaded");
        co_return;
    }
    const bool ownOrigin = SameOrigin(base, Server::URL());
    if (!ownOrigin)
        Engine::Debug::Log("AvatarTestScript: the debug-accounts URL is not the backend's; asking without the account's "
                           "authorisation");
    auto req = Server::GET(base + kAccountsPath, ownOrigin);
    co_await req->Send();
    if (!Server::OK(*req)) {
        Engine::Debug::LogWarning("Failed to download profile: " + Server::DescribeError(*req));
        // m_subscribed is left as it was, so an open subscription lets the next profile load try
        // again.
        co_return;
    }
    try {
        // An empty body fails to parse and a missing "accounts" makes at() throw, both before the
        // old list is cleared.
        const nlohmann::json answer = nlohmann::json::parse(req->response.Text().value_or(std::string()));
        const nlohmann::json& accounts = answer.at("accounts");
        if (accounts.is_array()) {
            std::vector<AvatarSpec>& valid = AvatarPopulateUtility::s_valid_avatars();
            valid.clear();
            Engine::Debug::Log("All Counts = " + std::to_string(accounts.size()));
            int count = 0;
            for (const nlohmann::json& account : accounts) {
                const auto profile = account.find("profile");
                if (profile == account.end() || !profile->is_object() || !profile->contains("avatar2Spec")) continue;
                // A missing or non-string value throws and ends the whole loop, while the test
                // above merely skips an account without a spec.
                AvatarSpec spec{account.at("name").get<std::string>(), profile->at("avatar2Spec").get<std::string>()};
                // A definition that is no Base64 could never dress an avatar.
                (void)AvatarPopulateUtility::GetDefinition(spec.avatar2Spec);
                valid.push_back(std::move(spec));
                ++count;
            }
            Engine::Debug::Log("There are " + std::to_string(count) + " Avatar2Specs");
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogError("Exception " + std::string(e.what()));
    }
    // Also reached after a caught exception, so an OK answer that cannot be read ends the
    // listening too.
    if (m_subscribed) {
        m_subscribed = false;
        ObjectSync::UnSubscribe(MakeHandler(this, &AvatarTestScript::OnProfileLoaded));
    } else {
        // The profile was loaded at the start: there is no subscription.
        Engine::Debug::LogError("AvatarTestScript: no profile-load subscription to end");
    }
}

}  // namespace Zorvik
