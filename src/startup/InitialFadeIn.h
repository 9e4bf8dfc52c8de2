#pragma once
// Keeps the view covered from its start until the user's avatar and the
// current experience exist, then fades the view in. On a failure (account
// offline, databases not opened) it places the camera at the spawn point and
// fades in anyway once an experience is current.

#include <memory>

#include "backend/Account.h"
#include "backend/Profile.h"
#include "backend/Features.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "storage/Database.h"
#include "xr/fade/Fader.h"

namespace Zorvik {

class InitialFadeIn : public BaseComponent {
public:
    // Seconds (unscaled) the fade-in waits for the avatar and the experience.
    static constexpr double AVATAR_TIMEOUT_S = 8.0;
    // Real seconds the failure path waits after an experience is current.
    static constexpr double FAILED_DELAY_S = 3.0;

    std::shared_ptr<Fader> fader;

    void Start() override;
    void OnDestroy() override;

    // Features and profile are ready: fade in once the avatar and experience exist.
    void OnStart();

private:
    void OnReadyAndLoaded(const std::shared_ptr<Features::Ready>& ready,
                          const std::shared_ptr<Profile::Loaded>& loaded);
    void OnOffline(const std::shared_ptr<Account::Offline>& value);
    void OnDbFailed(const std::shared_ptr<Database::OpenFailed>& value);
    void OnFailed(const char* line);

    Engine::Coroutine FadeInWhenReady(bool hasFailed);
    Engine::Coroutine FadeIn();

    bool m_subscribed = false;
    bool m_pairSubscribed = false;
};

}  // namespace Zorvik
