#pragma once
// The reality menu: the full-view choice between stereo VR, the magic window
// and AR that the reality switch opens from its template at first start and
// on demand, and destroys once the menu reports Finished. It is built of UI
// bubbles, so it sits in this layer; the switch reaches it as IRealityMenu.
//
// So far its life cycle: counted and kept across scene loads when it wakes,
// finished at once while the welcome cast is due, and destroying its own
// object a second after finishing when asked to.

#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"
#include "xr/reality/IRealityMenu.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class NodeUI;

class DynamicRealityMenu : public Singleton<DynamicRealityMenu>, public IRealityMenu {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        int menuDisplayCount = 0;
    };
    // Menus woken in this run.
    static int menuDisplayCount();

    // How long a finished menu that destroys itself lingers.
    static constexpr double kDestroyDelay_s = 1.0;

    // Scene data: the menu's bubble factory.
    Engine::Ref<NodeUI> m_ui;

    bool Finished() const override { return m_finished; }
    void SetFinished(bool finished) override { m_finished = finished; }
    void destroyOnFinish() override { m_destroy_on_finish = true; }
    void SetDisplayCurrentRealityNode(bool display) override { DisplayCurrentRealityNode = display; }

    bool DisplayCurrentRealityNode = true;
    bool m_use_startup_art = false;

protected:
    void Wake() override;
    void Update() override;

private:
    bool m_finished = false;
    bool m_destroy_on_finish = false;
    bool m_destroying = false;
};

}  // namespace Zorvik
