/*
 * Runs the guided placement step and reports its progress through one State held by the runtime.
 * Awake starts at once or waits for the experience to load; setup then resets the flags and the
 * scene, and run opens the UI. A plane hit brings up the accept bubble and places the scene, and
 * pressing the bubble enters OnAccept, which closes the UI and finishes directly or after the
 * controls dialog. ListenToHits and makeUIADistantMemory do the closing down and may be called
 * repeatedly.
 */
#include "ar/ARStartup.h"

#include "ar/ARRaycaster.h"
#include "ar/ARSceneController.h"
#include "ar/ARSupport.h"
#include "backend/Profile.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "foundation/SceneObjectExt.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/VRBox.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARStartup, "Zorvik.ARStartup",
                          Engine::Field("m_ui", &Zorvik::ARStartup::m_ui),
                          Engine::Field("m_finished_icon", &Zorvik::ARStartup::m_finished_icon),
                          Engine::Field("m_finished_bg", &Zorvik::ARStartup::m_finished_bg));

namespace Zorvik {

namespace {
// The runtime owns this State, so it outlives each component and is how a second start-up notices
// the first.
ARStartup::State& StateOf() { return Engine::Runtime::Get().Service<ARStartup::State>(); }

ARSceneController* SceneController() { return ARSupport::exists() ? ARSupport::instance()->SceneController() : nullptr; }
ARRaycaster* Raycaster() { return ARSupport::exists() ? ARSupport::instance()->ARRaycaster() : nullptr; }

void SetRaycasterMode(ARRaycaster::Mode mode) {
    if (ARRaycaster* caster = Raycaster()) caster->m_mode = mode;
}

void ShowPlanes(bool show) {
    if (ARSupport::exists()) ARSupport::instance()->showARPlanes(show);
}

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }
}  // namespace

bool ARStartup::Open() { return StateOf().open; }
bool ARStartup::Finished() { return StateOf().finished; }
bool ARStartup::DisplayTutorials() { return StateOf().DisplayTutorials; }
void ARStartup::SetDisplayTutorials(bool display) { StateOf().DisplayTutorials = display; }

void ARStartup::Awake() {
    m_listening_env = true;
    EventHandlers::Add(MakeHandler(this, &ARStartup::OnDynamicEnvironmentChanged));
    SceneObjectExt::KeepAcrossScenes(gameObject(), false);
    // A second start-up leaves the open one alone: its set-up would reset the
    // open one's state and place the experience again.
    if (Open()) {
        run();
        return;
    }
    // setup and run go together: at once when the sub-scenes are loaded, otherwise from the Loaded
    // handler added below.
    const bool loaded = ZorvikDynamicReality::exists() && ZorvikDynamicReality::instance()->SubScenesLoaded();
    if (loaded) {
        setup(false);
        run();
        return;
    }
    m_listening_load = true;
    EventHandlers::Add(MakeHandler(this, &ARStartup::OnPostLoadExperience));
}

void ARStartup::OnDestroy() {
    // Only the start-up that is up closes the UI state.
    if (m_listening_hits || m_accept_node || m_tip_box) StateOf().open = false;
    // Must follow the check above, because it clears m_listening_hits, one of the three signs that
    // this start-up is the one that is up.
    ListenToHits(false);
    if (m_listening_env) EventHandlers::Remove(MakeHandler(this, &ARStartup::OnDynamicEnvironmentChanged));
    if (m_listening_load) EventHandlers::Remove(MakeHandler(this, &ARStartup::OnPostLoadExperience));
    m_listening_env = m_listening_load = false;
}

void ARStartup::OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded&) {
    setup(true);
    run();
}

void ARStartup::OnDynamicEnvironmentChanged(const void*, DynamicEnvironmentChanged&) {
    // A change whose target is still Augmented leaves the start-up running. Passing true also
    // removes the drop-plane bubble, which OnAccept keeps.
    if (ZorvikDynamicReality::TargetReality() != ZorvikDynamicReality::Reality::Augmented) makeUIADistantMemory(true);
}

void ARStartup::setup(bool from_post_load) {
    State& state = StateOf();
    state.open = false;
    state.finished = false;
    if (ARSceneController* scene = SceneController()) {
        scene->refreshSceneData();
        if (state.DisplayTutorials) {
            // The target is set first and the snap then applies it. With tutorials off neither
            // happens, so the experience keeps its size while it is moved.
            scene->TargetScale = kHiddenScale;
            scene->snapSceneToTarget();
        }
    }
    SetRaycasterMode(ARRaycaster::Mode::Auto);
    // Makes the load trigger one-shot: a later experience load would otherwise run setup again and
    // reset a start-up already in progress. When Awake calls setup directly it passes false, as no
    // load handler was added.
    if (from_post_load && m_listening_load) {
        m_listening_load = false;
        EventHandlers::Remove(MakeHandler(this, &ARStartup::OnPostLoadExperience));
    }
}

void ARStartup::run() {
    if (!m_ui) {
        Engine::Debug::LogError("UI is null, can't spawn Menu!");
        return;
    }
    State& state = StateOf();
    if (state.open) {
        Engine::Debug::LogError("AR Startup menu already open!");
        SetEnabled(false);
        return;
    }
    state.open = true;
    SystemMenu::SetMenuBallHidden(true);
    ShowPlanes(true);
    ListenToHits(true);
    // Without tutorials the user may finish without tapping a surface, so the bubble comes now.
    // With them it first appears in onNewARPlaneHit.
    if (!state.DisplayTutorials) {
        CreateAcceptBubble();
        return;
    }
    m_tip_box = Engine::Ref<VRBox>(m_ui->CreateBox("TipsNTricks", Engine::Vector2(0, -300), Engine::Vector2(500, 100),
                                                   DialogButtons::none, -1, false));
    if (m_tip_box) m_tip_box->SetText(Text(LocalizedStrings::Menu_AR_Intro));
    if (ZorvikDynamicReality::exists()) ZorvikDynamicReality::instance()->CreateDrFallbackBubble(this);
}

void ARStartup::ListenToHits(bool listen) {
    // Keeps the handler registered at most once and turns repeated calls into no-ops; OnAccept,
    // makeUIADistantMemory and OnDestroy may each switch listening off in turn.
    if (listen == m_listening_hits) return;
    ARRaycaster* caster = Raycaster();
    if (!caster) {
        // With no ray caster there is no callback list to change. The flag drops to false, so a
        // later request to listen is tried afresh.
        m_listening_hits = false;
        return;
    }
    m_listening_hits = listen;
    if (listen)
        caster->NewARPlaneHitCallback.Add(MakeHandler(this, &ARStartup::onNewARPlaneHit));
    else
        caster->NewARPlaneHitCallback.Remove(MakeHandler(this, &ARStartup::onNewARPlaneHit));
}

void ARStartup::onNewARPlaneHit(std::shared_ptr<ARPlane> plane) {
    // Comes before the null check, so even a hit without a plane lets the user finish. Further
    // hits add no second bubble, since CreateAcceptBubble returns while m_accept_node is set.
    CreateAcceptBubble();
    if (!plane) {
        Engine::Debug::LogError("The Plane is Null!");
        return;
    }
    if (ARSceneController* scene = SceneController()) scene->syncSceneToARPlane(std::move(plane), false);
}

void ARStartup::CreateAcceptBubble() {
    if (m_accept_node || !m_ui) return;
    BubbleNode2* bubble = m_ui->CreateIsolated(BubbleType::Select, "AR_INTRO_DONE", Engine::Vector2(475, -250));
    if (!bubble) return;
    bubble->SetIcon(m_finished_icon);
    bubble->SetIconBG(m_finished_bg);
    bubble->SetLabelText(Text(LocalizedStrings::Menu_Finished), true);
    bubble->SetLabelAlwaysVisible(true);
    bubble->SetAction([this](BubbleNode2*) { OnAccept(); });
    m_accept_node = Engine::Ref<BubbleNode2>(bubble);
}

// Open() turns false here, but Finished() turns true only at the end of the chosen path:
// immediately if the profile records the tutorial as completed, otherwise after the controls
// dialog. Having no profile counts as not completed, so the dialog is tried.
void ARStartup::OnAccept() {
    ListenToHits(false);
    makeUIADistantMemory(false);
    ShowPlanes(false);
    if (!Profile::exists() || !Profile::instance()->HasCompleted(S_SWITCH_MODE_COMPLETED)) {
        StartCoroutine(DisplayTutorial());
        return;
    }
    SetRaycasterMode(ARRaycaster::Mode::Manual);
    StateOf().finished = true;
    SystemMenu::SetMenuBallHidden(false);
}

// Checks the last pressed button once a frame, and any value other than none ends the wait. If the
// dialog cannot be made, the step finishes without recording completion, so the next start-up
// tries the dialog again.
Engine::Coroutine ARStartup::DisplayTutorial() {
    NodeUI* ui = DialogBox::ui();
    DialogBox* dialog = nullptr;
    if (ui) {
        auto params = DialogBoxParams(NodeUI::GlobalSprite("ARControls"))
                          .WithButtons(DialogButtons::OK)
                          .WithVerticalLayoutSpacing(TUTORIAL_VERTICAL_LAYOUT_SPACING)
                          .WithYOffset(0, TUTORIAL_Y_OFFSET);
        dialog = ui->DialogCreate(params);
    }
    if (!dialog) {
        // Nobody could answer it: finish rather than wait for ever.
        Engine::Debug::LogError("AR Startup - the AR controls dialog could not be shown");
        Finish();
        co_return;
    }
    while (DialogBox::m_lastButtonPressed() == DialogButtons::none) co_await Engine::NextFrame();
    Finish();
    if (Profile::exists()) Profile::instance()->SetCompleted(S_SWITCH_MODE_COMPLETED);
}

// Undoes what the start-up imposed: run hid the menu ball and setup put the ray caster in Auto.
// Setting finished ends the wait in ARSupport::enableAR.
void ARStartup::Finish() {
    SystemMenu::SetMenuBallHidden(false);
    SetRaycasterMode(ARRaycaster::Mode::Manual);
    StateOf().finished = true;
}

// Each reference is cleared after its object is told to go, so a repeated call passes over it.
void ARStartup::makeUIADistantMemory(bool destroyPlaneUI) {
    if (m_tip_box) m_tip_box->OnBecomeDestroyed();
    m_tip_box = nullptr;
    if (m_accept_node) m_accept_node->OnBecomeDestroyed();
    m_accept_node = nullptr;
    if (destroyPlaneUI) {
        if (dropPlane_node) dropPlane_node->OnBecomeDestroyed();
        dropPlane_node = nullptr;
    }
    // A start-up left this way is over: later taps belong to the next one.
    ListenToHits(false);
    StateOf().open = false;
}

void ARStartup::CreateDropPlaneBubble() {
    auto holderTemplate = NodeUI::GlobalTemplate("BubbleTemplate");
    if (!holderTemplate || !SystemMenu::exists() || !SystemMenu::instance()->arHorizontalGroup) return;
    Engine::GameObject* holder =
        Engine::Instantiate(holderTemplate, SystemMenu::instance()->arHorizontalGroup->transform());
    NodeUI* ui = holder ? holder->GetComponentInChildren<NodeUI>(true) : nullptr;
    if (!ui) return;
    BubbleNode2* bubble = ui->CreateIsolated(BubbleType::Select, "AR_DropPlane", Engine::Vector2(109.5f, 0));
    if (!bubble) return;
    bubble->SetIcon(NodeUI::GlobalSprite("IconLookDrag"));
    if (auto colour = NodeUI::GlobalColour("ColourFriends")) bubble->SetIconBG(*colour);
    bubble->SetLabelText("Drop Plane", true);
    bubble->SetLabelAlwaysVisible(true);
    if (auto* rect = bubble->gameObject()->GetComponent<Engine::RectTransform>()) {
        // Equal minimum and maximum anchors tie the bubble to one point of its parent, at 0.1 and
        // 0.85 of its size, instead of stretching it.
        rect->SetAnchorMin(Engine::Vector2(0.1f, 0.85f));
        rect->SetAnchorMax(Engine::Vector2(0.1f, 0.85f));
        rect->SetAnchoredPosition3D(Engine::Vector3(1.6f, 0, 0));
    }
    // Captures nothing and looks up ARSupport at each press, so the action does not depend on this
    // start-up still existing.
    bubble->SetAction([](BubbleNode2*) {
        if (ARSupport::exists()) ARSupport::instance()->SpawnARPlane(true);
    });
    dropPlane_node = Engine::Ref<BubbleNode2>(bubble);
}

}  // namespace Zorvik
