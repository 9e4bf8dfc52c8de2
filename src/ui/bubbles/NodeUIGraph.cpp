// NodeUI's graph and widget destruction, placement, fade and bounds.

#include <algorithm>
#include <optional>

#include "facts/ExperienceView.h"
#include "foundation/DetectedDevice.h"
#include "foundation/TransformExt.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/head/Head.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

namespace {
// The user-interface layer.
constexpr int kUILayer = 5;
}  // namespace

// Some devices get layer 0 for the collider in place of the user-interface layer, and on Wave the
// collider is switched off as well. OnEnable calls this each time, so a collider enabled by hand
// on Wave is turned off again.
void NodeUI::PrepareBounds() {
    if (!mesh) return;
    const bool plainLayer = DetectedDevice::isDaydream || DetectedDevice::isWave;
    mesh->gameObject()->SetLayer(plainLayer ? 0 : kUILayer);
    if (DetectedDevice::isWave) mesh->enabled = false;
}

// Takes the graph apart from the outside in: children, then the centre, then the widgets. With
// centre A and children B and C, keeping B destroys C and A and makes B the centre; keeping A
// destroys only B and C; keeping null destroys all three and leaves no centre, so the next
// CreateBubble starts a new graph. Widgets go in every case, even when there is no centre.
void NodeUI::DestroyAllBut(BubbleNode2* keep) {
    if (BubbleNode2* centre = center()) {
        // The loop walks a copy because entries are erased from the centre's own list on the way.
        const auto children = centre->children;
        for (const auto& child : children) {
            if (!child || child.get() == keep) continue;
            child->OnBecomeDestroyed();
            auto& list = centre->children;
            list.erase(std::remove(list.begin(), list.end(), child), list.end());
        }
        if (centre != keep) {
            centre->OnBecomeDestroyed();
            // The centre is replaced before OnBecomeParent, so the kept bubble is already the
            // menu's centre when it is told.
            SetCenter(keep);
            if (keep) keep->OnBecomeParent();
        }
    }
    // A widget's destruction removes it from the list: walk a copy.
    const auto all = widgets;
    for (const auto& widget : all)
        if (widget) widget->OnBecomeDestroyed();
    widgets.clear();
}

void NodeUI::DestroyAllIsolated() {
    const auto bubbles = gameObject()->GetComponentsInChildren<BubbleNode2>(false);
    // Bubbles in any other graph state, such as those of the centre's graph, are passed over.
    for (auto it = bubbles.rbegin(); it != bubbles.rend(); ++it)
        if ((*it)->graphState.value() == BubbleNode2::GraphState::Isolated) (*it)->OnBecomeDestroyed();
}

void NodeUI::AddWidget(UIWidget* widget) {
    if (widget) widgets.emplace_back(widget);
}

void NodeUI::RemoveWidget(UIWidget* widget) {
    // Also drops widgets that are gone.
    std::erase_if(widgets, [widget](const Engine::Ref<UIWidget>& w) { return !w || w.get() == widget; });
}

// Starts at the head's parent, or at the head itself when it has no parent or in the Rift phone
// view, and goes forward in the horizontal plane. Without a head it starts at the world origin and
// looks along z: with the default distance 2.3, height 0 and no experience, a zOffset of 0.5 gives
// (0, 0, 2.8).
Engine::Vector3 NodeUI::MenuWorldPosition(float zOffset, bool ignore_experience_offset) const {
    const Engine::Transform* reference = nullptr;
    if (Head::exists()) {
        const Engine::Transform* head = Head::instance()->transform();
        const bool riftPhoneView = DetectedDevice::isOculusRift && ZorvikDynamicReality::isMagicWindow();
        reference = (riftPhoneView || !head->parent()) ? head : head->parent();
    }
    float height = menuHeight;
    float side = 0;
    float forward = zOffset;
    if (std::optional<ExperienceView::Current> experience = ExperienceView::CurrentExperience();
        experience && !ignore_experience_offset) {
        height += experience->menuVerticalOffset;
        side = experience->menuForwardOffset;
        // A zOffset other than 0 wins over the experience's own forward offset; 0 means the caller
        // has no preference.
        if (zOffset == 0) forward = experience->menuBallForwardOffset;
    }
    const Engine::Vector3 origin = reference ? reference->position() : Engine::Vector3::zero;
    const Engine::Vector3 ahead = reference ? TransformExt::ForwardXZ(reference) : Engine::Vector3(0, 0, 1);
    return origin + ahead * (forward + menuDistanceInFront) + Engine::Vector3(side, height, 0);
}

void NodeUI::Fade(float finalAlpha, float time) {
    // A new fade replaces one still running.
    StopCoroutine(m_fade);
    // The blend starts from the alpha reached so far, so interrupting a fade causes no jump.
    m_fade = StartCoroutine(BlendToAlphaTask(canvasAlpha(), finalAlpha, time));
}

// Follows the curve 3u² - 2u³, which is flat at both ends: from 0 to 1 over 2 seconds, the alpha
// after 0.5 seconds (u = 0.25) is about 0.156. A time of 0 or less skips the loop, so nothing is
// divided by zero and the final alpha is set at once.
Engine::Coroutine NodeUI::BlendToAlphaTask(float start, float final, float time) {
    float t = 0;
    while (t < time) {
        const float u = t / time;
        SetCanvasAlpha(start + (final - start) * (3 * u * u - 2 * u * u * u));
        t += static_cast<float>(Engine::Time::deltaTime());
        co_await Engine::NextFrame();
    }
    // The loop ends before u reaches 1, so the exact final value has to be set here.
    SetCanvasAlpha(final);
}

// Records the setting for bubbles created later, then applies it to those under nodes, except the
// first one found and any named "MAIN MENU".
void NodeUI::SetBubbleLabelsVisible(bool visible) {
    bubbleLabelsVisible = visible;
    if (!nodes) return;
    const auto bubbles = nodes->gameObject()->GetComponentsInChildren<BubbleNode2>(false);
    bool first = true;
    for (BubbleNode2* bubble : bubbles) {
        if (first) {
            first = false;
            continue;
        }
        if (bubble->gameObject()->name() == "MAIN MENU") continue;
        bubble->SetLabelAlwaysVisible(visible);
    }
}

Engine::Vector2 NodeUI::GetCenterPos() const {
    const BubbleNode2* centre = center();
    return centre ? centre->GetPos() : Engine::Vector2();
}

void NodeUI::SetBounds(const Engine::Vector3& pos, float width, float height, bool is_default) {
    if (mesh) {
        mesh->transform()->SetLocalPosition(pos);
        mesh->transform()->SetLocalScale(Engine::Vector3(width, height, 1));
    }
    // The defaults are recorded even without a collider; ResetBounds returns to them.
    if (is_default) {
        defaultBoundsPos = pos;
        defaultBoundsSize = Engine::Vector2(width, height);
    }
}

// Changes the size only: the collider's position and the recorded defaults stay. After a default
// of 4 x 2 and a call with (6, 3), ResetBounds brings back 4 x 2.
void NodeUI::SetBounds(const Engine::Vector2& bounds) {
    if (mesh) mesh->transform()->SetLocalScale(Engine::Vector3(bounds.x, bounds.y, 1));
}

Engine::Vector2 NodeUI::getBounds() const {
    if (!mesh) return {};
    const Engine::Vector3 s = mesh->transform()->localScale();
    return {s.x, s.y};
}

void NodeUI::ResetBounds() { SetBounds(defaultBoundsPos, defaultBoundsSize.x, defaultBoundsSize.y, false); }

}  // namespace Zorvik
