#pragma once
// The options branch of the system menu's bubble tree: the volume screen,
// SD/HD quality, the account (sign out, feedback link, platform account
// link), the about pages (credits, terms link, copyright, build facts), the
// host's seat change, controller help, stereo or magic window, drag or tilt
// looking, recentring, profiling, moving the AR scene, switching reality and
// leaving the app. It comes with the system menu's scene data and lives as
// long as it, so its tasks outlast a closed menu. Every level draws into the
// open main menu's bubbles (the system menu's own while none is open).
//
// Every level is built the same way: the back button gets the level's way
// back, the selected bubble stays as the centre (or the level makes its
// own), the items are made in a fixed order under their conditions and laid
// out round the centre. The main level is rebuilt from scratch each time,
// so its conditions are those of that moment. Going back to a level clears
// the graph first.
//
// Leaving the app is the start-up layer's confirmation: it installs it with
// SetExitSource when it wakes; without it the "Exit" item does nothing.
// The developer items for accounts with the Debug feature are
// DeveloperOptions'; the studio entries ("Profiling", "Developer Tools") are
// the developer tools' own, added through facts/DevToolSources.h.

#include <functional>
#include <string>
#include <vector>

#include "backend/AccountPlatform.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

namespace Engine {
class Runtime;
class Sprite;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class AnimationSync;
class BubbleNode2;
class NodeUI;
class UIPaneAnimator;

class OptionsMenu : public Singleton<OptionsMenu> {
public:
    // Which prepared content of the framed box template a box shows; -1 the
    // box's own text.
    enum class TextElements : int {
        Credits = 0,
        Copyright = 1,
        UseHeadphones = 2,
        NewHostMessage = 3,
        WelcomeMessage = 4,
    };

    // Radius of every level's arc of children.
    static constexpr float kChildrenAngleRange = 200.0f;
    // Sessions with more members than this give the host no seat change.
    static constexpr int kMaxMembersForSeatChange = 3;
    // The recentre question waits this long for an answer.
    static constexpr float kRecentreQuestion_s = 9999.0f;
    // The AR start-up menu lingers this long after it finished.
    static constexpr double kARMenuLinger_s = 2.0;
    // The controller picture in AR: layout spacing and y offsets (stereo, phone).
    static constexpr float kARControlsSpacing = -155.0f;
    static constexpr float kARControlsYOffsetPhone = 67.0f;

    // --- Scene data ---
    // The bubbles the levels draw into while no main menu is open.
    Engine::Ref<NodeUI> m_bubbles;
    // The pane animator the main level's children are put under; may be unset.
    Engine::Ref<UIPaneAnimator> animator;
    // The scene's AnimationSync components when the audio debug level was last built.
    std::vector<Engine::Ref<AnimationSync>> animsSyncs;

    // --- Main level ---
    // Builds the main level; op (the selected bubble) becomes its centre,
    // none makes the options menu's own.
    static void ShowOptions(BubbleNode2* op);
    // The options menu's own centre "OPTIONS"; unless inTutorial it is
    // coloured and selecting it shows the main level.
    BubbleNode2* OptionsBubble(bool inTutorial);
    // Clears the graph and shows the main level with its own centre (every
    // sub-level's way back).
    void BackToOptions();

    // --- Quality ---
    void ShowQuality(BubbleNode2* op);
    // The bubble of the current quality (sd when sel) greyed, unselectable,
    // its tick shown; the other selectable with its tick hidden.
    void SetQualitySelect(BubbleNode2* sd, BubbleNode2* hd, bool sel);
    // Nothing when sel is the current quality; otherwise asks, and yes sets it.
    void SelectQuality(BubbleNode2* sd, BubbleNode2* hd, bool sel, LocalizedStrings message);

    // --- Account ---
    void ShowAccount(BubbleNode2* op);
    void Feedback(BubbleNode2* op);
    Engine::Coroutine SendFeedbackEmail();
    // Runs on the system menu component, so closing the menu does not stop it.
    static Engine::Coroutine HandleAccountLink(AccountPlatform* account, AccountPlatform::LinkAction action);

    // --- About ---
    void ShowAbout(BubbleNode2* op);
    void Credits(BubbleNode2* op);
    void ShowCopyright(BubbleNode2* op);
    void TermsAndConditions(BubbleNode2* op);
    Engine::Coroutine SendTAndCEmail();
    void ShowBuildInfo(BubbleNode2* op);
    // The build facts text the build info dialog shows.
    static std::string BuildInfoText();

    // --- Main-level actions ---
    void RotateSeat(BubbleNode2* op);
    void ShowARControls(BubbleNode2* op);
    void ToggleCardboardStereoMono();
    void ToggleDragTiltLook();
    static void ActionRecentreView();
    // Runs on the system menu component.
    static Engine::Coroutine HandleARMenu();

    // Opens the volume screen as the "Audio" item does.
    void SetCommsVolume(BubbleNode2* op);

    // --- Item helpers, shared with the developer items ---
    // The open main menu's bubbles, else m_bubbles (the system menu's own when unset).
    NodeUI* Bubbles();
    // The open main menu's pane animator, else `animator`.
    UIPaneAnimator* Animator();
    // A bubble of the current level: name, label, icon and background from
    // the global sprites and colours by field name, and its select action.
    BubbleNode2* AddItem(const std::string& name, const std::string& label, const char* icon, const char* colour,
                         std::function<void(BubbleNode2*)> action);
    // Sets the back button's action.
    static void SetBack(std::function<void(BubbleNode2*)> back);
    // The level's first steps: op kept as the centre, or the graph cleared.
    // Returns op, or none when the level must make its own centre.
    BubbleNode2* BeginLevel(BubbleNode2* op);

    // The exit confirmation the "Exit" item runs; start-up installs it.
    static void SetExitSource(std::function<void()> exit);

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        std::function<void()> exit;
    };
    static ClassState& Class();

    static void RegisterFields(Engine::ComponentFields<OptionsMenu>& f);

private:
    void BuildMain(BubbleNode2* op);
    BubbleNode2* OwnCentre(const std::string& name, const char* icon, const char* colour, LocalizedStrings label);
    Engine::Coroutine SendLinkRequest(std::string path, std::string field, LocalizedStrings ok,
                                      LocalizedStrings failed, bool toAbout);
    void Box(const char* name, float width, float height, TextElements contents);
};

}  // namespace Zorvik
