#pragma once
// The main bubble menu: what opens when the user selects the menu ball. A
// centre bubble with the user's picture and name, a ring of child bubbles
// (avatar, experiences, theatres, options, leave, content library,
// connections) with news badges, a row of five status toggles, a clock
// under the centre and the voice indicator on the centre's label.
//
// At most one exists. ShowMainMenu instantiates the menu template of the
// global settings ("SystemMenu"), pushes it on the pane stack with Close as
// its popped action, and the component builds the main level when it wakes.
// ShowMainMenu while open (the back action of every sub-menu) builds the
// main level again in the same bubble UI. Close clears the active menu at
// once (IsActive false) and destroys its object 0.5 s later; until then no
// new menu can open.
//
// Child bubbles: a member who is not the host gets no experiences or
// theatres bubble, a user alone no leave bubble. Greyed bubbles (grey
// background, no action): avatar for a spectator, during a playback or in a
// tutorial; experiences, theatres and content in a tutorial or during a
// playback; options in a tutorial; connections during a playback.
//
// After the children: while recording, the stop-recording bubble (any client
// that records may stop); while a recording plays, the stop-playback bubble;
// otherwise, with the recorder's feature on, the host's record bubble.
//
// ReInitBubbles (when an onboarding tutorial ends) re-dresses the child
// bubbles it already has instead of taking new ones, adds the record bubble
// (or the stop bubble while recording) and gives the toggles their actions back.

#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

namespace Engine {
class Canvas;
class Runtime;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class DialogBox;
class NodeUI;
class UIPaneAnimator;
struct ViewModeChanged;

class SystemBubbleMenu : public BaseComponent {
public:
    // Seconds from Close to the destruction of the menu object.
    static constexpr double kCloseDelay_s = 0.5;
    // The children's arc: narrower while the spectate label takes a place.
    static constexpr float kSpectateSpan_deg = 180.0f;
    static constexpr float kDefaultSpan_deg = 200.0f;
    // The row of status toggles below the centre.
    static constexpr float kToggleRow_y = -175.0f;
    static constexpr float kToggleSize = 50.0f;
    // The clock sits this far below the centre's label.
    static constexpr float kClockDrop = 16.0f;

    // --- Template data ---
    Engine::Ref<NodeUI> m_bubbles2;
    Engine::Ref<UIPaneAnimator> Animator;
    Engine::Ref<Engine::Canvas> Canvas;

    // --- Built bubbles ---
    Engine::Ref<BubbleNode2> m_currentAvatarBubble;
    Engine::Ref<BubbleNode2> m_currentExperiencesBubble;
    Engine::Ref<BubbleNode2> m_currentOptionsBubble;
    Engine::Ref<BubbleNode2> m_currentGalleryBubble;
    Engine::Ref<BubbleNode2> m_currentRecordBubble;
    Engine::Ref<BubbleNode2> m_currentTheatresBubble;
    Engine::Ref<BubbleNode2> theatreWart;
    bool theatreWatching = false;
    Engine::Ref<BubbleNode2> m_stopButton;
    float timeElapsed = 0;
    Engine::Ref<BubbleNode2> OnlineOptionBubble;
    Engine::Ref<BubbleNode2> BusyOptionBubble;
    Engine::Ref<BubbleNode2> MuteOptionBubble;
    Engine::Ref<BubbleNode2> RandomOptionBubble;
    Engine::Ref<BubbleNode2> PersonShieldBubble;

    // --- Static operations ---
    // True while an active menu component exists; false from the first moment of closing.
    static bool IsActive();
    static SystemBubbleMenu* ActiveSystemBubbleMenu();
    static void ShowMainMenu();
    static void Close();
    void ReInitBubbles();

    // The system menu controller's onboarding mirrors.
    static bool inTutorial();
    static bool isOnboarding();

    // The child bubble builders; each reuses the bubble built before unless
    // none exists or forceNew asks for a new one.
    BubbleNode2* AvatarBubble(bool forceNew);
    BubbleNode2* ExperiencesBubble(bool forceNew);
    BubbleNode2* TheatresBubble(bool forceNew);
    BubbleNode2* OptionsBubble(bool forceNew);
    BubbleNode2* LeaveBubble();
    BubbleNode2* ContentBubble(bool forceNew);
    BubbleNode2* ConnectionsBubble();
    BubbleNode2* RecordBubble(bool forceNew);
    BubbleNode2* RecordBubbleDisabled(bool forceNew);

    // The recording's bubble of the main level: the stop bubble while
    // recording, the stop-playback bubble while a recording plays, else (the
    // recorder's feature on) the record bubble for the host.
    void RecordingBubble(bool forceNew);
    // "Stop", kept as m_stopButton: asks, then ends the recording (with the
    // record dialog when it holds a packet, else cancelled and the menu closed).
    BubbleNode2* StopRecordingBubble();
    // "Stop": asks while the playback runs, then leaves the recorded session
    // and stops the playback at once.
    BubbleNode2* StopPlaybackBubble();

    // The record bubble's task: the record-and-playback tutorial, then the recording screen.
    Engine::Coroutine RecordTask();
    static Engine::Coroutine StopPlaybackTask();
    static Engine::Coroutine HoldStopPlaybackQuestion(Engine::Ref<DialogBox> question);

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        Engine::Ref<Engine::GameObject> m_systemMenuObj;
        Engine::Ref<SystemBubbleMenu> m_systemBubbleMenu;
    };
    static ClassState& Class();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<SystemBubbleMenu>& f);

private:
    void BuildMainLevel();
    void CreateStatusToggles();
    void AddClock(BubbleNode2* centre);
    void ApplyLabelVisibility();
    void UpdateToggles();
    void UpdateSpectatorCount();
    void WatchUnwatchedCount();
    void OnMovieUnwatchedChanged(int count);
    void OnViewModeChanged(const void*, ViewModeChanged&);
    Engine::Coroutine AddVoiceIndicator();
    // A child of the centre: the built one when kept, else a new one named name.
    BubbleNode2* Child(Engine::Ref<BubbleNode2>& kept, bool forceNew, const std::string& name);
    // Grey background and no action.
    static void Grey(BubbleNode2* bubble);
    static void Colour(BubbleNode2* bubble, const std::string& colourName);
    static void Icon(BubbleNode2* bubble, const std::string& spriteName);
    void DestroyBubblesUnderUI();

    Engine::Ref<BubbleNode2> m_center;
    bool m_viewModeSubscribed = false;
};

}  // namespace Zorvik
