#pragma once
// The guided step that puts the experience on a real surface when the user
// enters AR: the experience is shrunk to nothing, the surfaces are shown and
// a tap on one places the experience there (a further tap moves it); the
// finish bubble ends it. The first time, a picture of the AR controls
// follows and the profile records "ARModeSwitch". Created with the tutorials
// by AR support when AR is switched on, and without them (the finish bubble
// at once, the experience left where it is) to move the experience.
//
// Its state is per run, readable without a reference: Open() while the UI is
// up, Finished() once the user has finished. A switch away from AR removes
// the whole UI. A second start-up while one is open logs an error and
// disables itself, leaving the open one alone.
//
// The component of the resource "ARStartupMenu". Main thread only.

#include <memory>

#include "ar/ARPlane.h"
#include "foundation/BaseComponent.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/Sprite.h"
#include "xr/reality/DynamicEnvironmentChanged.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class BubbleNode2;
class NodeUI;
class VRBox;

class ARStartup : public BaseComponent {
public:
    static constexpr const char* S_SWITCH_MODE_COMPLETED = "ARModeSwitch";
    static constexpr float TUTORIAL_VERTICAL_LAYOUT_SPACING = -155;
    static constexpr float TUTORIAL_Y_OFFSET = 67;
    // The scale the experience shrinks to until a surface is chosen.
    static constexpr float kHiddenScale = 0.00001f;

    struct State {
        explicit State(Engine::Runtime&) {}
        bool open = false;
        bool finished = false;
        bool DisplayTutorials = true;
    };
    // The start-up UI is up.
    static bool Open();
    // The user has finished the start-up.
    static bool Finished();
    // Set by the creator before it makes the menu.
    static bool DisplayTutorials();
    static void SetDisplayTutorials(bool display);

    // --- Scene data ---
    Engine::Ref<NodeUI> m_ui;
    std::shared_ptr<Engine::Sprite> m_finished_icon;
    Engine::Color m_finished_bg = Engine::Color(1, 1, 1, 1);

    // --- The UI it made ---
    Engine::Ref<VRBox> m_tip_box;
    Engine::Ref<BubbleNode2> m_accept_node;
    Engine::Ref<BubbleNode2> dropPlane_node;

    // Removes the intro box and the finish bubble (and the drop-plane bubble
    // when asked) and marks the UI closed; taps no longer reach this start-up.
    void makeUIADistantMemory(bool destroyPlaneUI);
    // The developer's manual surface bubble in the system menu's AR group.
    void CreateDropPlaneBubble();
    void onNewARPlaneHit(std::shared_ptr<ARPlane> plane);

    void Awake() override;
    void OnDestroy() override;

private:
    void setup(bool from_post_load);
    void run();
    void CreateAcceptBubble();
    void OnAccept();
    Engine::Coroutine DisplayTutorial();
    void Finish();
    void ListenToHits(bool listen);
    void OnPostLoadExperience(const void* sender, ExperienceCatalogue::Loaded& e);
    void OnDynamicEnvironmentChanged(const void* sender, DynamicEnvironmentChanged& e);

    bool m_listening_env = false;
    bool m_listening_load = false;
    bool m_listening_hits = false;
};

}  // namespace Zorvik
