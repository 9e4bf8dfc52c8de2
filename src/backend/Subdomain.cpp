/*
 * Keeps the device's subdomain current: the opened databases give the starting value, then a
 * coroutine polls the backend and hands each readable answer to the setter. The setter alone
 * writes the preference and publishes, so a poll that brings back the same value costs no write
 * and no event. Start subscribes, OnDatabaseOpened starts the loop once, and Teardown undoes both.
 */
#include "backend/Subdomain.h"

#include <exception>

#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "foundation/Handler.h"
#include "foundation/ObjectSync.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "foundation/DetectedDevice.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Subdomain, "Zorvik.Subdomain");

namespace Zorvik {

void Subdomain::CurrentSubdomain(const std::string& value) {
    if (value == currentSubdomain) return;
    // Field and preference are set before publishing, so a subscriber that reads
    // CurrentSubdomain() already gets the new value.
    currentSubdomain = value;
    DBPrefs::SetString(ACCOUNT_SUBDOMAIN_KEY, value);
    ObjectSync::Publish(std::make_shared<Changed>(Changed{value}));
}

void Subdomain::Start() {
    ObjectSync::Subscribe(MakeHandler(this, &Subdomain::OnDatabaseOpened));
    m_subscribed = true;
}

void Subdomain::Teardown() {
    Singleton<Subdomain>::Teardown();
    if (SubdomainCheckRoutine) {
        AllowCheck = false;
        StopCoroutine(SubdomainCheckRoutine);
    }
    // Without a Start there is nothing to unsubscribe, and a second Teardown finds the flag
    // cleared.
    if (m_subscribed) {
        m_subscribed = false;
        try {
            ObjectSync::UnSubscribe(MakeHandler(this, &Subdomain::OnDatabaseOpened));
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
}

void Subdomain::OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened) {
    // Once per run; the subscription itself ends with the component.
    if (!opened || m_started) return;
    m_started = true;
    // Set directly, since the setter would write the same value back and publish it.
    if (DBPrefs::HasKey(ACCOUNT_SUBDOMAIN_KEY)) currentSubdomain = DBPrefs::GetString(ACCOUNT_SUBDOMAIN_KEY).value_or("");
    SubdomainCheckRoutine = StartCoroutine(CheckLoop());
}

Engine::Coroutine Subdomain::CheckLoop() {
    while (AllowCheck) {
        // The wait comes first, so each `continue` below also retries only after CheckWait
        // seconds.
        co_await Engine::WaitForSeconds(CheckWait);
        auto request =
            Server::GET(Server::URL() + "/status/client?device=" + ServerUtils::EscapeURLParam(DetectedDevice::uid()), true);
        co_await request->Send();
        if (!Server::OK(*request)) continue;  // the REST client has reported it
        // With exceptions off, malformed text gives a discarded value, which is no object and ends
        // in the warning below.
        const auto reply = nlohmann::json::parse(request->response.Text().value_or(""), nullptr, false);
        const auto member = reply.is_object() ? reply.find(CLIENT_KEY_SUBDOMAIN) : reply.end();
        if (!reply.is_object() || (member != reply.end() && !member->is_string())) {
            Engine::Debug::LogWarning("Subdomain: unreadable status reply");
            continue;
        }
        // {"subdomain":"eu"} sets "eu" and {} sets the empty string; {"subdomain":5} was turned
        // away above and leaves the old value.
        CurrentSubdomain(member != reply.end() ? member->get<std::string>() : std::string());
    }
}

}  // namespace Zorvik
