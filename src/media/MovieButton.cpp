/*
 * Builds one isolated select bubble from a global template and keeps it placed and shown as the
 * view and other menus change. OnEnable creates the canvas, has SetButtonPosition create the
 * bubble, then wires its action and the event handlers. A load event leads to
 * FixPositionInFrontOfAvatar, which adjusts the canvas offsets and ends in UpdateMonoStereo; a
 * view change goes straight to UpdateMonoStereo. Update polls for other menus and brings the
 * bubble back only if shouldshow is set.
 */
#include "media/MovieButton.h"

#include "facts/ExperienceLoadEvents.h"
#include "facts/ExperienceView.h"
#include "facts/MediaSources.h"
#include "facts/MenuSources.h"
#include "foundation/EventHandlers.h"
#include "media/MovieStreams.h"
#include "net/objects/NetObjects.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "ui/InViewPane.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/UIStack.h"
#include "xr/placement/MagicWindowSwitch.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieButton, "Zorvik.MovieButton");

namespace Zorvik {

using Engine::Debug::Log;

void MovieButton::RegisterFields(Engine::ComponentFields<MovieButton>& f) {
    f.Add("selectIcon", &MovieButton::selectIcon);
    f.Add("selectColor", &MovieButton::selectColor);
    f.Add("stereoRot", &MovieButton::stereoRot);
    f.Add("monoPos", &MovieButton::monoPos);
    f.Add("monoRot", &MovieButton::monoRot);
    f.Add("ARButtonPosition", &MovieButton::ARButtonPosition);
    f.Add("buttonAnchorValues", &MovieButton::buttonAnchorValues);
}

void MovieButton::Enable(bool enable) {
    if (!exists()) {
        Engine::Debug::LogError("Missing MovieButton Component in scene");
        return;
    }
    instance()->SetEnabled(enable);
}

void MovieButton::HideSelector() {
    MediaSources::BigUpBall();
    // Activates the bubble, whatever the method's name suggests.
    if (select) select->gameObject()->SetActive(true);
}

void MovieButton::OnEnable() {
    shouldshow = true;
    Log("MovieButton enabled");
    // The canvas is built once and reused when the component is enabled again, since OnDisable
    // only switches the bubble off. If there is no template, select stays null and the later steps
    // skip it.
    if (!bubbles) {
        const auto tmpl = NodeUI::GlobalTemplate("BubbleTemplate");
        Engine::GameObject* canvas = tmpl ? Engine::Instantiate(tmpl) : nullptr;
        if (canvas) {
            canvas->transform()->SetParent(transform(), true);
            bubbles = Engine::Ref<Engine::GameObject>(canvas);
            NodeUI* ui = canvas->GetComponent<NodeUI>();
            // The NodeUI may sit on the template's root or on one of its children.
            if (!ui) ui = canvas->GetComponentInChildren<NodeUI>(true);
            nodeUI = Engine::Ref<NodeUI>(ui);
            // The group's canvas is a world-space pane: placed where its user
            // looks, flat on the phone's screen.
            if (ui && !ui->gameObject()->GetComponent<InViewPane>()) ui->gameObject()->AddComponent<InViewPane>();
            if (ui) ui->SetCanvasOrder(9);
            // Creates the bubble, so it must run after nodeUI is set and before the block below
            // that dresses select.
            SetButtonPosition();
            if (ui) ui->SetBounds(Engine::Vector3(0, 0, 0), 200, 200, false);
        }
    }
    if (select) {
        select->SetIcon(selectIcon);
        select->SetIconBG(selectColor);
        select->SetLabelText(kLabel, true);
        select->SetLabelAlwaysVisible(true);
        // The action holds a ref instead of a bare this pointer, so a press that comes after the
        // button has gone does nothing.
        Engine::Ref<MovieButton> self(this);
        select->SetAction([self](BubbleNode2*) {
            if (self) self->OnSelected();
        });
    }
    // The flag pairs each Add with one Remove in OnDisable, so enabling twice does not subscribe
    // the handlers twice.
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &MovieButton::OnPostLoadExperience));
        EventHandlers::Add(MakeHandler(this, &MovieButton::OnViewModeChanged));
        m_subscribed = true;
    }
    if (select) select->gameObject()->SetActive(true);
}

void MovieButton::OnSelected() {
    MediaSources::HideBall();
    if (MovieStreams::exists()) MovieStreams::instance()->ShowMovieGrid();
}

void MovieButton::OnDisable() {
    Log("MovieButton disabled");
    if (select) select->gameObject()->SetActive(false);
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &MovieButton::OnPostLoadExperience));
        EventHandlers::Remove(MakeHandler(this, &MovieButton::OnViewModeChanged));
        m_subscribed = false;
    }
}

// Drops the bubble's ref before the graph and the isolated nodes are destroyed. At shutdown either
// menu singleton may already be gone, so both are tested before the system menu is closed.
void MovieButton::Teardown() {
    select = {};
    if (nodeUI) {
        nodeUI->DestroyGraph();
        nodeUI->DestroyAllIsolated();
    }
    if (MenuSources::exists() && UIStack::exists()) UIStack::instance()->SystemMenuClose();
    Singleton<MovieButton>::Teardown();
}

void MovieButton::SetButtonPosition() {
    const bool ar = ZorvikDynamicReality::isAR();
    const bool mono = ZorvikDynamicReality::isMagicWindow();
    // AR is tested first and so wins over the magic window. With the default fields, a magic
    // window outside AR gives (0, -180) and VR gives (0, 0).
    const Engine::Vector3 position = ar ? ARButtonPosition : (mono ? monoPos : Engine::Vector3(0, 0, 0));
    // The computed position counts only when the bubble is created; an existing one is moved by
    // the AR block below or by UpdateMonoStereo.
    if (!select && nodeUI) {
        BubbleNode2* created =
            nodeUI->CreateIsolated(BubbleType::Select, kBubbleName, Engine::Vector2(position.x, position.y));
        select = Engine::Ref<BubbleNode2>(created);
    }
    if (ar && select) {
        if (auto* parentSwitch = select->gameObject()->GetComponentInParent<MagicWindowSwitch>()) {
            parentSwitch->UseARPosition = true;
            parentSwitch->m_arPosition = ARButtonPosition;
        }
        select->OverridePosition = true;
        if (auto* rect = select->gameObject()->GetComponent<Engine::RectTransform>()) {
            // Equal minimum and maximum anchors pin the bubble to one point of its parent, by
            // default 0.1 of the width and 0.15 of the height; ARButtonPosition is then the offset
            // from that point.
            rect->SetAnchorMin(Engine::Vector2(buttonAnchorValues.x, buttonAnchorValues.y));
            rect->SetAnchorMax(Engine::Vector2(buttonAnchorValues.x, buttonAnchorValues.y));
            rect->SetAnchoredPosition(Engine::Vector2(ARButtonPosition.x, ARButtonPosition.y));
        }
    }
}

void MovieButton::UpdateMonoStereo() {
    if (!select) return;
    const bool mono = ZorvikDynamicReality::isMagicWindow();
    // Keeps the AR placement made by SetButtonPosition, which monoPos would otherwise overwrite.
    if (mono && ZorvikDynamicReality::isAR()) return;
    if (mono) {
        select->MoveIsolatedTo(Engine::Vector2(monoPos.x, monoPos.y));
        // Rotation is applied only once shouldRotate has been set, which
        // FixPositionInFrontOfAvatar does for a "TalkShow" member; until then the bubble keeps the
        // rotation it has.
        if (shouldRotate) select->transform()->SetLocalRotation(Engine::Quaternion::Euler(monoRot));
    } else {
        select->MoveIsolatedTo(Engine::Vector2(0, 0));
        if (shouldRotate) select->transform()->SetLocalRotation(Engine::Quaternion::Euler(stereoRot));
    }
}

void MovieButton::FixPositionInFrontOfAvatar() {
    if (ZorvikDynamicReality::isAR() || !nodeUI) return;
    auto* place = nodeUI->gameObject()->GetComponent<PositionInFrontOfAvatar>();
    if (!place) place = nodeUI->gameObject()->GetComponentInParent<PositionInFrontOfAvatar>();
    const bool vr = !ZorvikDynamicReality::isMagicWindow();
    // In VR the canvas gets a y offset of -0.6. In "TalkShow" a spectator's becomes -0.5, while a
    // member keeps -0.6 and also gets an x offset of -0.5. In the magic window these offsets are
    // 0.
    if (place) place->controlYOffset = vr ? -0.6f : 0.0f;
    const bool talkShow = ExperienceView::Exists() && ExperienceView::ExperienceID() == kTalkShow;
    if (talkShow && place) {
        // Without NetObjects the user counts as a member.
        const bool spectator = NetObjects::exists() && NetObjects::instance()->IsSpectator();
        if (spectator) {
            place->controlYOffset = vr ? -0.5f : 0.0f;
        } else {
            place->controlXOffset = vr ? -0.5f : 0.0f;
            shouldRotate = true;
        }
    }
    // Comes last because it reads the shouldRotate flag that may just have been set.
    UpdateMonoStereo();
}

void MovieButton::OnPostLoadExperience(const void*, PostLoadExperience&) { FixPositionInFrontOfAvatar(); }

void MovieButton::OnViewModeChanged(const void*, ViewModeChanged&) { UpdateMonoStereo(); }

void MovieButton::Update() {
    // While DisableMenuButton is set the bubble is left in whatever state it has, neither hidden
    // nor shown from here.
    if (MovieStreams::DisableMenuButton || !select) return;
    Engine::GameObject* object = select->gameObject();
    const bool other = MovieStreams::otherMenuIsActive();
    // Testing activeSelf first means SetActive is called only on a change, not on every frame.
    if (other && object->activeSelf()) {
        object->SetActive(false);
    } else if (!other && !object->activeSelf() && shouldshow) {
        object->SetActive(true);
    }
}

}  // namespace Zorvik
