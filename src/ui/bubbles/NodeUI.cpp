/*
 * Runs the menu component's per-frame budget, its canvas lookups and its input switch. OnEnable
 * resolves canvas and group, records the canvas size, turns input on and prepares the bounds
 * collider; Update renews the spawn allowance and then works off the destroy queue that
 * AddToDestroyQueue fills. The canvas accessors fall back to neutral values, so callers need no
 * test for a missing canvas or group.
 */
#include "ui/bubbles/NodeUI.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/physics/MeshCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NodeUI, "Zorvik.NodeUI");

namespace Zorvik {

void NodeUI::RegisterFields(Engine::ComponentFields<NodeUI>& f) {
    f.Add("mesh", &NodeUI::mesh);
    f.Add("nodes", &NodeUI::nodes);
    f.Add("overlayLines", &NodeUI::overlayLines);
    f.Add("grids", &NodeUI::grids);
    f.Add("center", &NodeUI::m_center);
    f.Add("centerPos", &NodeUI::centerPos);
    f.Add("canvas", &NodeUI::canvas);
    f.Add("MonoUIScale", &NodeUI::MonoUIScale);
    f.Add("canvasGroup", &NodeUI::canvasGroup);
    f.Add("menuDistanceInFront", &NodeUI::menuDistanceInFront);
    f.Add("menuHeight", &NodeUI::menuHeight);
    f.Add("defaultBoundsPos", &NodeUI::defaultBoundsPos);
    f.Add("defaultBoundsSize", &NodeUI::defaultBoundsSize);
    f.Add("bubbleLabelsVisible", &NodeUI::bubbleLabelsVisible);
    f.Add("forceWorldSpace", &NodeUI::forceWorldSpace);
}

void NodeUI::OnEnable() {
    // A reference that is already set is kept; the parents are searched only for an empty one.
    if (!canvas) canvas = Engine::Ref<Engine::Canvas>(gameObject()->GetComponentInParent<Engine::Canvas>(true));
    if (!canvasGroup)
        canvasGroup = Engine::Ref<Engine::CanvasGroup>(gameObject()->GetComponentInParent<Engine::CanvasGroup>(true));
    if (canvas) {
        if (auto* rect = canvas->gameObject()->GetComponent<Engine::RectTransform>()) {
            uiWidth = rect->rect().width;
            uiHeight = rect->rect().height;
        }
    }
    acceptsInput = true;
    PrepareBounds();
}

void NodeUI::Update() {
    resetBubbleSpawnCount();
    // A queued bubble whose destruction is refused still leaves the queue.
    for (int i = 0; i < MAX_BUBBLES_TO_DESTROY_PER_FRAME && !nodesToDestroy.empty(); ++i) {
        // The reference is copied out before pop_front destroys the list element. An entry whose
        // bubble is already gone still uses one of the three turns, so seven queued entries take
        // three frames: 3, 3 and 1.
        Engine::Ref<BubbleNode2> next = nodesToDestroy.front();
        nodesToDestroy.pop_front();
        if (next) next->DestroyNow();
    }
}

void NodeUI::SetCenter(BubbleNode2* bubble) { m_center = Engine::Ref<BubbleNode2>(bubble); }

void NodeUI::AddToDestroyQueue(BubbleNode2* bubble) { nodesToDestroy.emplace_back(bubble); }

int NodeUI::canvasOrder() const { return canvas ? canvas->sortingOrder : 0; }

void NodeUI::SetCanvasOrder(int order) {
    if (canvas) canvas->sortingOrder = order;
}

// Without a group the menu counts as fully opaque, and Fade then starts from 1.
float NodeUI::canvasAlpha() const { return canvasGroup ? canvasGroup->alpha : 1.0f; }

void NodeUI::SetCanvasAlpha(float alpha) {
    if (canvasGroup) canvasGroup->alpha = alpha;
}

}  // namespace Zorvik
