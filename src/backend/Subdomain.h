#pragma once
// The backend subdomain this device is assigned to. Once the databases are
// open it takes the stored value ("account.subdomain") without announcing
// it, then asks GET /status/client?device=<id> every CheckWait seconds;
// every change is stored and published on the hub as Subdomain::Changed.

#include <memory>
#include <string>

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "storage/Database.h"

namespace Zorvik {

class Subdomain : public Singleton<Subdomain> {
public:
    static constexpr const char* ACCOUNT_SUBDOMAIN_KEY = "account.subdomain";
    static constexpr const char* CLIENT_KEY_SUBDOMAIN = "subdomain";

    // Hub value: the new subdomain.
    struct Changed {
        std::string Subdomain;
    };

    float CheckWait = 10;  // seconds between two checks
    bool AllowCheck = true;
    Engine::CoroutineHandle SubdomainCheckRoutine;

    const std::string& CurrentSubdomain() const noexcept { return currentSubdomain; }
    // A different value is stored, written to the preferences and published.
    void CurrentSubdomain(const std::string& value);

protected:
    void Start() override;
    void Teardown() override;

private:
    void OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened);
    Engine::Coroutine CheckLoop();

    std::string currentSubdomain;
    bool m_subscribed = false;
    bool m_started = false;
};

}  // namespace Zorvik
