#pragma once
// The component behind one bubble menu, on its canvas object: it paces its
// bubbles (at most kMaxBubblesPerFrame start appearing and at most
// MAX_BUBBLES_TO_DESTROY_PER_FRAME are destroyed per frame), offsets centre
// and isolated bubbles by centerPos and gates their input.
//
// The modal dialog layer is such a menu (DialogBox::ui()): headless, every
// dialog it shows is kept in order (Shown) so that a test or a headless run
// can read and answer it, and the time-outs of open dialogs run in its
// update.

#include <list>
#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"
#include "foundation/DialogBoxParams.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"
#include "ui/DialogBox.h"
#include "ui/VRBox.h"

namespace Engine {
class Canvas;
class CanvasGroup;
class RectTransform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;

class NodeUI : public BaseComponent {
public:
    static constexpr int MAX_BUBBLES_TO_DESTROY_PER_FRAME = 3;
    static constexpr int kMaxBubblesPerFrame = 3;

    // Scene data: the container of bubbles.
    Engine::Ref<Engine::RectTransform> nodes;
    float uiWidth = 0;
    float uiHeight = 0;
    Engine::Ref<BubbleNode2> m_center;
    Engine::Vector2 centerPos;
    Engine::Ref<Engine::Canvas> canvas;
    // The phone-view scale last recorded by the menu's settings; not read here.
    float MonoUIScale = 1;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    float menuDistanceInFront = 2.3f;
    float menuHeight = 0;
    // The menu's bubbles may take focus; off while a dialog covers the menu.
    bool acceptsInput = true;
    int thisFrameBubblesLeft = kMaxBubblesPerFrame;
    // Oldest first.
    std::list<Engine::Ref<BubbleNode2>> nodesToDestroy;
    bool bubbleLabelsVisible = false;
    bool forceWorldSpace = false;

    BubbleNode2* center() const { return m_center.get(); }
    void SetCenter(BubbleNode2* bubble);

    bool canBubbleSpawn() const { return thisFrameBubblesLeft > 0; }
    void notifyBubbleSpawn() {
        if (thisFrameBubblesLeft > 0) --thisFrameBubblesLeft;
    }
    void resetBubbleSpawnCount() { thisFrameBubblesLeft = kMaxBubblesPerFrame; }
    void AddToDestroyQueue(BubbleNode2* bubble);

    // The canvas's sorting order (0 without a canvas).
    int canvasOrder() const;
    void SetCanvasOrder(int order);
    float canvasAlpha() const;
    void SetCanvasAlpha(float alpha);

    // Sets a dialog up (m_lastButtonPressed back to none) and shows it.
    std::shared_ptr<DialogBox> Dialog(const DialogBoxParams& params);
    // A task that shows a dialog and ends in the first frame in which a
    // button has been reported on it.
    Engine::Coroutine DialogTask(DialogBoxParams params);
    // Opens a box panel (VRBox); it waits for a button until one is pressed.
    void CreateBox(const VRBox::Params& params);
    // Every dialog shown on this menu, oldest first.
    const std::vector<std::shared_ptr<DialogBox>>& Shown() const noexcept { return m_shown; }
    // The dialogs still open, oldest first.
    std::vector<std::shared_ptr<DialogBox>> OpenDialogs() const;

    void OnEnable() override;
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<NodeUI>& f);

private:
    std::vector<std::shared_ptr<DialogBox>> m_shown;
};

}  // namespace Zorvik
