#pragma once
// The reality menu: the full-view choice between stereo VR, the magic window
// and AR that the reality switch opens from its template at first start and
// on demand, and destroys once the menu reports Finished. It is built of UI
// bubbles, so it sits in this layer; the switch reaches it as IRealityMenu.
//
// Life: woken (counted, texts set, menu ball hidden) -> background fading in
// once the databases are open -> nodes shown behind a UI stack entry -> a
// choice pops that entry (nodes go, background fades out, ball back) ->
// Finished once the chosen reality is reached. With the welcome cast due it
// is Finished at wake and shows nothing. An AR choice first runs the
// switcher's permission and compatibility check; choices made meanwhile are
// ignored, and an incompatible device leaves the nodes for another choice.

#include <memory>
#include <vector>

#include "backend/Features.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "xr/reality/IRealityMenu.h"
#include "xr/reality/ViewModeChanged.h"

namespace Engine {
class Graphic;
class Runtime;
class Sprite;
class Text;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NodeUI;

class DynamicRealityMenu : public Singleton<DynamicRealityMenu>, public IRealityMenu {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        int menuDisplayCount = 0;
    };
    // Menus woken in this run.
    static int menuDisplayCount();

    static constexpr const char* c_vr_icon_text = "Virtual Reality";
    static constexpr const char* c_mw_icon_text = "Magic Window";
    static constexpr const char* c_ar_icon_text = "Augmented Reality";

    // How long a finished menu that destroys itself lingers.
    static constexpr double kDestroyDelay_s = 1.0;
    // A finished menu's task runs on this long after the new reality is reached.
    static constexpr double kFinishLinger_s = 0.5;
    static constexpr float kFadeOutTime_s = 0.66f;

    // The row of nodes: height, horizontal step and size factor (times the
    // isolated radius) of the start-up and the normal artwork.
    struct Layout {
        float y;
        float d;
        float k;
    };
    static constexpr Layout kStartupLayout{-200.0f, 380.0f, 3.5f};
    static constexpr Layout kNormalLayout{-107.5f, 150.0f, 2.0f};

    // Scene data.
    Engine::Ref<NodeUI> m_ui;
    std::vector<Engine::Ref<Engine::Graphic>> m_startup_background_bits;
    std::vector<Engine::Ref<Engine::Graphic>> m_normal_background_bits;
    std::shared_ptr<Engine::Sprite> m_vr_icon;
    std::shared_ptr<Engine::Sprite> m_mw_icon;
    std::shared_ptr<Engine::Sprite> m_ar_icon;
    Engine::Color m_icon_bg = Engine::Color::white;
    Engine::Ref<Engine::Text> bigMenuText;
    Engine::Ref<Engine::Text> smallMenuText;

    bool Finished() const override { return m_finished; }
    void SetFinished(bool finished) override { m_finished = finished; }
    void destroyOnFinish() override { m_destroy_on_finish = true; }
    void SetDisplayCurrentRealityNode(bool display) override { DisplayCurrentRealityNode = display; }

    // False: the node of the reality in use is drawn in the disabled colour.
    bool DisplayCurrentRealityNode = true;
    bool m_use_startup_art = false;
    float m_background_fade = 0;
    bool m_checking_ar_compatible = false;

    Engine::Ref<BubbleNode2> m_vr_node;
    Engine::Ref<BubbleNode2> m_mw_node;
    Engine::Ref<BubbleNode2> m_ar_node;

    // Hides the mono ball, pushes the menu's UI stack entry and shows the
    // nodes; without a bubble factory it logs and finishes.
    void CreateDynamicRealityMenu();
    // The AR compatibility check's two answers.
    void SwitchToAr();
    void ArNotCompatible();

protected:
    void Wake() override;
    void Teardown() override;
    void Start() override;
    void Update() override;

private:
    Engine::Coroutine goGoDynamicReality();
    void createBubbles();
    void destroyBubbles();
    BubbleNode2* CreateNode(const char* name, const Engine::Vector2& pos, const char* label,
                            const std::shared_ptr<Engine::Sprite>& icon, bool inUse, float k);
    void OnVRNode(ViewModeChanged::ViewMode mode);
    void OnARNode();
    // The popped action of the menu's UI stack entry.
    void sendMenuToDepthsOfHell();
    Engine::Coroutine menuFadeOut();
    // Sets every non-empty graphic of the artwork in use to lerp(from, to, t).
    void TintBackground(bool fromBase, float t);
    // Pops the entry, waits for the new reality, then Finished and lingers.
    static Engine::Coroutine waitForNewModeAndHandleFirstTimers(Engine::Ref<DynamicRealityMenu> menu);

    void onFeatureEnabled(const void* sender, Features::Enabled& e);
    void onFeatureDisabled(const void* sender, Features::Disabled& e);
    void Unsubscribe();

    bool m_finished = false;
    bool m_destroy_on_finish = false;
    bool m_destroying = false;
    bool m_cast_due = false;
    bool m_subscribed = false;
    // The nodes are on screen (rebuilt when AR comes or goes).
    bool m_shown = false;
    bool m_stack_entry = false;
    bool m_tearing_down = false;
};

}  // namespace Zorvik
