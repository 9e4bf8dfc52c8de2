#pragma once
// A developer check of compass alignment in AR: while it runs, the object
// under which the object layer keeps the networked objects
// ("NetObjectsRuntime") is turned each frame so that it faces the compass
// direction picked with four bubbles (north first). The system menu is
// closed, its ball hidden and notifications held back; back or close puts
// the networked objects back at their pose from the start, removes the test
// and shows the main menu. When the test goes, notifications and the menu
// ball come back. It runs when a scene that holds it starts it.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Engine {
template <class C>
class ComponentFields;
}

namespace Zorvik {

class BubbleNode2;
class NodeUI;
class WorldAlignedTransform;

class ARCompassHeadingTest : public BaseComponent {
public:
    // --- scene data ---
    Engine::Ref<NodeUI> m_ui;

    Engine::Ref<BubbleNode2> m_setNorth;
    Engine::Ref<BubbleNode2> m_setSouth;
    Engine::Ref<BubbleNode2> m_setEast;
    Engine::Ref<BubbleNode2> m_setWest;
    Engine::Ref<Engine::Transform> m_netObjectsRuntime;
    Engine::Ref<WorldAlignedTransform> m_wat;

    void onSetNorth(BubbleNode2* bubble);
    void onSetSouth(BubbleNode2* bubble);
    void onSetEast(BubbleNode2* bubble);
    void onSetWest(BubbleNode2* bubble);
    void onBackORClose(BubbleNode2* bubble);

    void Start() override;
    void OnDestroy() override;

    static void RegisterFields(Engine::ComponentFields<ARCompassHeadingTest>& f);

private:
    BubbleNode2* MakeBubble(const char* name, float x, const char* text,
                            void (ARCompassHeadingTest::*action)(BubbleNode2*));
};

}  // namespace Zorvik
