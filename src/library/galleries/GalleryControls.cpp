/*
 * Gives galleries their common controls: the bubble menu, the select button, the loading display,
 * the check of a host's picture record and the start of a movie. The functions keep no state of
 * their own; the caller passes in its refs and last-seen values, which they fill, empty or
 * compare. MakeBubbleMenu comes first, since PlaceSelectButton needs its NodeUI; SetSelectFace and
 * ShowSelect then work on the button, and ClearBubbles takes it away again.
 */
#include "library/galleries/GalleryControls.h"

#include "backend/Profile.h"
#include "facts/DevToolSources.h"
#include "filecache/FileData.h"
#include "foundation/Describe.h"
#include "foundation/EventHandlers.h"
#include "library/ContentLibraryOpenAs.h"
#include "library/galleries/GalleryUI_2D.h"
#include "library/pages/ContentLibraryDemoVideos.h"
#include "media/SceneVideoPlayer.h"
#include "menus/SystemMenu.h"
#include "net/sessions/ExperienceSession.h"
#include "onboarding/FileShareLibraryTutorial.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector2.h"
#include "platform/ui/RectTransform.h"
#include "ui/LoadingIndicator.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/UIStack.h"
#include "xr/placement/MagicWindowSwitch.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik::GalleryControls {

namespace {

void Anchor(Engine::RectTransform& rect, const Engine::Vector3& anchor, const Engine::Vector2& at) {
    rect.SetAnchorMin(Engine::Vector2(anchor.x, anchor.y));
    rect.SetAnchorMax(Engine::Vector2(anchor.x, anchor.y));
    rect.SetAnchoredPosition(at);
}

}  // namespace

bool MakeBubbleMenu(Engine::Transform* parent, const char* who, Engine::Ref<Engine::GameObject>& bubbles,
                    Engine::Ref<NodeUI>& nodeUI) {
    // Looked up before the old menu is destroyed, so a missing template leaves the caller's menu
    // and refs as they were.
    std::shared_ptr<Engine::Template> tmpl = NodeUI::GlobalTemplate(GalleryUI_2D::kBubbleTemplate);
    if (!tmpl) {
        Engine::Debug::LogError(std::string(who) + ": no bubble menu template \"" + GalleryUI_2D::kBubbleTemplate +
                                "\"");
        return false;
    }
    if (bubbles) Engine::Object::Destroy(bubbles.get());
    Engine::GameObject* menu = Engine::Instantiate(tmpl);
    menu->transform()->SetParent(parent, true);
    bubbles = Engine::Ref<Engine::GameObject>(menu);
    // The root is placed before the user; its canvas (with the bubble UI)
    // turns to the phone's screen in the magic window.
    nodeUI = Engine::Ref<NodeUI>(menu->GetComponentInChildren<NodeUI>(true));
    // True says that the menu was made; nodeUI can still be empty when the template holds no
    // NodeUI, which is why the functions below test it.
    return true;
}

void ClearBubbles(Engine::Ref<BubbleNode2>& select, const Engine::Ref<NodeUI>& nodeUI) {
    // Emptied together with the bubbles, as PlaceSelectButton makes a new button only when this
    // ref is empty.
    select = {};
    if (nodeUI) {
        nodeUI->DestroyGraph();
        nodeUI->DestroyAllIsolated();
    }
}

void PlaceSelectButton(const Engine::Ref<NodeUI>& nodeUI, Engine::Ref<BubbleNode2>& select, const Engine::Vector3& at,
                       bool ar, const Engine::Vector3& anchor, const Engine::Vector3& arPosition) {
    // The button is made once and reused, so outside AR a later call with another position does
    // not move it.
    if (!select && nodeUI) {
        if (BubbleNode2* bubble =
                nodeUI->CreateIsolated(BubbleType::Select, GalleryUI_2D::kSelectName, Engine::Vector2(at.x, at.y)))
            select = Engine::Ref<BubbleNode2>(bubble);
    }
    if (!select || !ar) return;
    // In AR the screen-space switch above the button places it, at the
    // button's AR position; the button keeps that place on layout.
    if (auto* parentSwitch = select->gameObject()->GetComponentInParent<MagicWindowSwitch>()) {
        parentSwitch->UseARPosition = true;
        parentSwitch->m_arPosition = arPosition;
    }
    select->OverridePosition = true;
    if (auto* rect = select->gameObject()->GetComponent<Engine::RectTransform>())
        Anchor(*rect, anchor, Engine::Vector2(arPosition.x, arPosition.y));
}

bool AnchorLoadingInAR(const Engine::Ref<Engine::GameObject>& loading, const Engine::Vector3& anchor,
                       Engine::Vector3& safeAreaOffset, const Engine::Vector3& arOffset) {
    // The result says whether AR placement applies, not whether something moved: it is true in AR
    // even with no loading display.
    if (!ZorvikDynamicReality::isAR()) return false;
    if (!loading) return true;
    if (auto* rect = loading->GetComponent<Engine::RectTransform>()) {
        // Only x is taken from the screen; y is used as the caller left it. A safe area starting
        // at x = 90 stores 30, and arOffset is added for the placement without being stored.
        safeAreaOffset.x = Engine::Screen::safeArea().x / 3.0f;
        Anchor(*rect, anchor, Engine::Vector2(safeAreaOffset.x + arOffset.x, safeAreaOffset.y + arOffset.y));
    }
    return true;
}

void SetSelectFace(BubbleNode2& select, bool host, const std::shared_ptr<Engine::Sprite>& hostIcon,
                   const Engine::Color& hostColour, std::function<void()> onSelect, std::function<void()> onInfo) {
    // While a demo video plays in the skippable loop, the Skip bubble takes the select bubble's place.
    if (ContentLibraryDemoVideos::IsInSkippableDemoVideoState()) {
        // Neither onSelect nor onInfo is installed on this path, so the face has to be set again
        // once the video is over.
        ContentLibraryDemoVideos::instance()->setSkipBubble(&select);
        return;
    }
    if (host) {
        if (hostIcon) select.SetIcon(hostIcon);
        select.SetIconBG(hostColour);
        select.SetLabelText(GalleryUI_2D::kHostLabel, true);
        select.SetLabelAlwaysVisible(true);
        // The callback is called without a test, so the caller must not pass an empty one; the
        // same goes for onInfo.
        select.SetAction([onSelect = std::move(onSelect)](BubbleNode2*) { onSelect(); });
    } else {
        if (auto icon = NodeUI::GlobalSprite("InfoIcon")) select.SetIcon(icon);
        if (auto colour = NodeUI::GlobalColour("InfoColor")) select.SetIconBG(*colour);
        select.SetLabelText(GalleryUI_2D::kMemberLabel);
        select.SetLabelAlwaysVisible(true);
        select.SetAction([onInfo = std::move(onInfo)](BubbleNode2*) { onInfo(); });
    }
}

bool ShowSelect(const Engine::Ref<BubbleNode2>& select, bool visible, bool& lastState) {
    // Set on each call, even without a change, so a newly made button also gets the right state;
    // the result tells the caller only about a change.
    if (select) select->gameObject()->SetActive(visible);
    if (visible == lastState) return false;
    lastState = visible;
    return true;
}

bool RefuseRecord(const ImageData& record, bool checkAspect, std::optional<std::string>& refusedFileID,
                  const char* who) {
    const auto reason = GalleryUI_2D::RejectRecord(record, checkAspect);
    if (!reason) {
        refusedFileID.reset();
        return false;
    }
    // A bad record that keeps coming is logged once: A, A gives one warning. A good record in
    // between resets the memory, so A, good, A gives two.
    if (refusedFileID != record.fileID) {
        refusedFileID = record.fileID;
        Engine::Debug::LogWarning(std::string(who) + ": dropped the host's picture record: bad " + *reason);
    }
    return true;
}

bool TakeMovie(Engine::GameObject* owner, const ExperienceLibrary::ParamList& parms, ImageData& imageData,
               const std::function<void()>& onPlayed) {
    auto movie = parms.find("PlayMovie");
    if (movie == parms.end()) return false;
    // The picture is dropped and true returned even when the owner has no player; onPlayed runs
    // only after the player was told to start.
    imageData.fileID.reset();
    if (auto* player = owner->GetComponent<SceneVideoPlayer>()) {
        player->PlayMovie(movie->second, SceneVideoPlayer::ControlStyle::None);
        onPlayed();
    }
    return true;
}

bool NeedsLibraryTutorial() {
    return !(Profile::exists() && Profile::instance()->HasCompleted(FileShareLibraryTutorial::COMPLETED_KEY));
}

void ShowLibraryFiles() { SystemMenu::ShowContentLibraryUI(ContentLibraryOpenAs::asFileSelector, std::nullopt); }

void RequestMenuTutorial() {
    // Nothing is sent during a benchmark, after the tutorial is completed or on a device that is
    // not the host; without a profile it counts as not completed.
    if (DevToolSources::RunningBenchmark()) return;
    if (Profile::exists() && Profile::instance()->HasCompleted(GalleryUI_2D::kScreeningRoomTutorial)) return;
    if (!ExperienceSession::GetIsHost()) return;
    BubbleNode2::UIEvent ev(BubbleNode2::UIEvent::UIEventType::Layout, "MENU_GALLERY");
    EventHandlers::Send(nullptr, ev);
}

void ShowProgress(const Engine::Ref<Engine::GameObject>& loading, const FileData& data, float progress) {
    if (!loading) return;
    if (auto* indicator = loading->GetComponentInChildren<LoadingIndicator>(true))
        indicator->SetProgress(progress, "/" + Describe::Bytes(data.length));
}

void DestroyLoading(Engine::Ref<Engine::GameObject>& loading) {
    if (loading) Engine::Object::Destroy(loading.get());
    // Emptied at once, so ShowProgress and a second call find nothing to work on.
    loading = {};
}

void CloseSystemMenu() {
    if (UIStack::exists() && SystemMenu::exists()) UIStack::instance()->SystemMenuClose();
}

}  // namespace Zorvik::GalleryControls
