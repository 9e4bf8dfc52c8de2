/*
 * Offers the host a bubble button that starts the scene's timeline. OnEnable builds the bubble
 * menu and subscribes to three events; the post-load event finds the timeline, without which
 * Update only logs. Update decides on each frame whether the button should exist, creating it when
 * missing and removing it once the show plays or the conditions no longer hold. UpdatePlacement
 * moves an existing button when the view mode changes or an experience has loaded.
 */
#include "experiences/timeline/StartShow.h"

#include "backend/Profile.h"
#include "experiences/ExperienceEvents.h"
#include "experiences/timeline/TimelineSync.h"
#include "facts/OnboardingState.h"
#include "facts/PlacesSources.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "media/SceneVideoPlayer.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/render/Sprite.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/reality/ViewModeChanged.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::StartShow, "Zorvik.StartShow", Engine::Field("selectIcon", &Zorvik::StartShow::selectIcon),
                          Engine::Field("selectColor", &Zorvik::StartShow::selectColor),
                          Engine::Field("stereoRot", &Zorvik::StartShow::stereoRot),
                          Engine::Field("monoPos", &Zorvik::StartShow::monoPos),
                          Engine::Field("monoRot", &Zorvik::StartShow::monoRot));

namespace Zorvik {

void StartShow::OnEnable() {
    // The menu outlives OnDisable, so a later enable reuses it. A missing template is logged and
    // looked up again on the next enable; until then nodeUI is empty and Update makes no button.
    if (!bubbles) {
        std::shared_ptr<Engine::Template> tmpl = NodeUI::GlobalTemplate(kTemplate);
        if (!tmpl) {
            Engine::Debug::LogError("StartShow: no bubble menu template \"" + std::string(kTemplate) + "\"");
        } else {
            Engine::GameObject* menu = Engine::Instantiate(tmpl);
            menu->transform()->SetParent(transform(), true);
            bubbles = Engine::Ref<Engine::GameObject>(menu);
            // The bubble UI is on the template's canvas, under its placed root.
            nodeUI = Engine::Ref<NodeUI>(menu->GetComponentInChildren<NodeUI>(true));
            if (nodeUI) {
                nodeUI->SetCanvasOrder(9);
                nodeUI->SetBounds(Engine::Vector3(0, 0, 0), 200, 200, false);
            }
        }
    }
    // Keeps each handler from being added a second time without a disable between.
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &StartShow::OnExperienceParms));
        EventHandlers::Add(MakeHandler(this, &StartShow::OnPostLoadExperience));
        EventHandlers::Add(MakeHandler(this, &StartShow::OnViewModeChanged));
        m_subscribed = true;
    }
}

void StartShow::OnDisable() {
    // Dropped first because the bubble it refers to is one of the isolated nodes destroyed below.
    // The empty reference lets Update build a new button after the next enable.
    select = {};
    if (nodeUI) {
        nodeUI->DestroyGraph();
        nodeUI->DestroyAllIsolated();
    }
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &StartShow::OnExperienceParms));
        EventHandlers::Remove(MakeHandler(this, &StartShow::OnPostLoadExperience));
        EventHandlers::Remove(MakeHandler(this, &StartShow::OnViewModeChanged));
        m_subscribed = false;
    }
}

void StartShow::OnExperienceParms(const void*, ExperienceLibrary::ExperienceParms&) {
    if (auto* player = gameObject()->GetComponent<SceneVideoPlayer>()) player->StopMovie();
}

void StartShow::OnPostLoadExperience(const void*, PostLoadExperience&) {
    timelineSync = Engine::Ref<TimelineSync>(Engine::Object::FindObjectOfType<TimelineSync>());
    PositionInFrontOfAvatar* pane = bubbles ? bubbles->GetComponent<PositionInFrontOfAvatar>() : nullptr;
    // The general offset comes first, and TalkShow then adjusts it: a spectator gets a y offset of
    // -0.5 in place of -0.6, while anyone else gets an x offset of -0.5 as well and a rotated
    // button.
    if (pane) pane->SetYOffset(-0.6f, 0.0f);
    const Experience* current =
        ExperienceLibrary::exists() ? ExperienceLibrary::instance()->currentExperience.get() : nullptr;
    if (current && current->experienceID == "TalkShow") {
        const bool spectator = NetObjects::exists() && NetObjects::instance()->IsSpectator();
        if (spectator) {
            if (pane) pane->SetYOffset(-0.5f, 0.0f);
        } else {
            if (pane) pane->SetXOffset(-0.5f, 0.0f);
            shouldRotate = true;
        }
    }
    UpdatePlacement();
}

void StartShow::OnViewModeChanged(const void*, ViewModeChanged&) { UpdatePlacement(); }

// Magic-window mode takes the mono position and rotation, other modes take (0, 0) and the stereo
// rotation. Rotation is left alone unless OnPostLoadExperience asked for it.
void StartShow::UpdatePlacement() {
    if (!select) return;
    if (ZorvikDynamicReality::isMagicWindow()) {
        select->SetIsolatedPos(Engine::Vector2(monoPos.x, monoPos.y));
        if (shouldRotate) select->transform()->SetLocalRotation(Engine::Quaternion::Euler(monoRot));
    } else {
        select->SetIsolatedPos(Engine::Vector2(0, 0));
        if (shouldRotate) select->transform()->SetLocalRotation(Engine::Quaternion::Euler(stereoRot));
    }
}

void StartShow::RemoveButton() {
    if (!select) return;
    Engine::Debug::Log("StartShow.update:  Destroy select button");
    // Cleared first so that a bubble on its way out can no longer start the show.
    select->SetAction(nullptr);
    Engine::Object::Destroy(select->gameObject());
    select = {};
}

void StartShow::Update() {
    if (!timelineSync) {
        Engine::Debug::Log("StartShow.update:   timelineSync is null");
        return;
    }
    const bool playing = timelineSync->AnyPlaying();
    if (playing) HasPlayed = true;
    // All four conditions must hold. The order matters for the profile: instance() is reached only
    // when one exists.
    const bool offered = ExperienceSession::GetIsHost() && !playing && OnboardingFacts::Completed() && Profile::exists() &&
                         Profile::instance()->HasCompleted("onboard_avatar");
    if (!offered) {
        // Runs on every frame without an offer; with no button it returns at once.
        RemoveButton();
        return;
    }
    if (HasPlayed) {
        // The show has played and ended: the button is made again next frame.
        select = {};
        HasPlayed = false;
        return;
    }
    if (select) {
        // The button is hidden, not destroyed, while PlacesSources reports an open bubble menu, so
        // the same bubble comes back afterwards.
        select->gameObject()->SetActive(!PlacesSources::BubbleMenuOpen());
        return;
    }
    if (!nodeUI) return;
    Engine::Debug::Log("StartShow.update:  Select was null - Adding  Begin Show Button");
    const Engine::Vector2 at = ZorvikDynamicReality::isMagicWindow() ? Engine::Vector2(monoPos.x, monoPos.y)
                                                                      : Engine::Vector2(0, 0);
    BubbleNode2* bubble = nodeUI->CreateIsolated(BubbleType::Select, kBubbleName, at);
    // With no bubble `select` stays empty, so the next frame tries again.
    if (!bubble) return;
    if (selectIcon) bubble->SetIcon(selectIcon);
    bubble->SetIconBG(selectColor);
    bubble->SetLabelText(kLabel);
    bubble->SetLabelAlwaysVisible(true);
    // The action holds its own reference instead of `this` and tests it when pressed, as the
    // timeline may be gone by then.
    Engine::Ref<TimelineSync> sync = timelineSync;
    bubble->SetAction([sync](BubbleNode2*) {
        if (sync) sync->Play(TimelineSync::kStartDelay_s);
    });
    select = Engine::Ref<BubbleNode2>(bubble);
}

}  // namespace Zorvik
