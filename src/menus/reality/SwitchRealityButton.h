#pragma once
// The behaviour of the AR fallback bubble "AR_INTRO_FALLBACK" that the
// reality switch places in the system menu's AR group while the user is in
// AR: it keeps the bubble visible only while the user may act on it, and
// choosing it closes the AR start-up UI and opens the reality menu.
//
// Its watch runs on the switcher's component, so it goes on while the
// bubble's object is hidden; it ends when the user leaves AR, a new reality
// menu wakes or a switch button is destroyed.

#include "backend/Profile.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ARStartup;
class BubbleNode2;

class SwitchRealityButton : public BaseComponent {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        bool dRMenuDestroyed = false;
    };
    // A switch button was destroyed since the last one was enabled.
    static bool dRMenuDestroyed();

    static constexpr const char* kConnectionTutorialFlag = "connection_tutorial";

    Engine::Ref<BubbleNode2> node;
    Engine::Ref<ARStartup> arStartup;
    bool connectionScreenTutorialCompleted = false;

    // Keeps the bubble and the AR start-up component; the bubble's select
    // action becomes the choice; starts the watch on the switcher.
    void Initialise(BubbleNode2* bubbleNodeParent, Engine::Ref<ARStartup> arStartupScript);
    // Activates or deactivates the button's object when it differs.
    void ToggleSwitchRealityButton(bool state);
    // Whether the bubble may show now (the menus, loading, busy, onboarding
    // and AR start-up rules).
    bool ShouldBeVisible() const;

    void OnEnable() override;
    void OnDestroy() override;

private:
    void Choose();
    void OnProfileUpdated(const void* sender, Profile::Updated& e);
    static Engine::Coroutine HandleRealityButton(Engine::Ref<SwitchRealityButton> self);
    static Engine::Coroutine HandleCustomisaton(Engine::Ref<SwitchRealityButton> self, int MenuDisplayCount);

    bool m_subscribed = false;
};

}  // namespace Zorvik
