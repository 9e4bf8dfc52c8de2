/*
 * Start attaches a WorldAlignedTransform to the networked objects' root, clears the system UI out
 * of the way and puts up four direction bubbles with back and close. Each bubble only passes a new
 * direction to that component, which does the turning. onBackORClose takes down what Start built,
 * and destroying the test's object leads to OnDestroy, which gives the system UI back.
 */
#include "ar/ARCompassHeadingTest.h"

#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/Notifications.h"
#include "xr/view/WorldAlignedTransform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARCompassHeadingTest, "Zorvik.ARCompassHeadingTest");

namespace Zorvik {

namespace {
using Direction = WorldAlignedTransform::AlignDirection;
}

void ARCompassHeadingTest::RegisterFields(Engine::ComponentFields<ARCompassHeadingTest>& f) {
    f.Add("m_ui", &ARCompassHeadingTest::m_ui);
}

// Makes one bubble of the row; the callers vary x from -400 to -100 while the height stays at 200.
// Returns null without a ui or when creation fails, and the caller's ref is then simply empty.
BubbleNode2* ARCompassHeadingTest::MakeBubble(const char* name, float x, const char* text,
                                              void (ARCompassHeadingTest::*action)(BubbleNode2*)) {
    NodeUI* ui = m_ui.get();
    BubbleNode2* b = ui ? ui->CreateIsolated(BubbleType::Select, name, Engine::Vector2(x, 200)) : nullptr;
    if (!b) return nullptr;
    b->SetLabelText(text, true);
    b->SetTitleText(text);
    // The action keeps a Ref instead of a bare pointer and resolves it at the press, so a press
    // that arrives after the test has gone does nothing.
    const Engine::Ref<ARCompassHeadingTest> self(this);
    b->SetAction([self, action](BubbleNode2* chosen) {
        if (ARCompassHeadingTest* test = self.get()) (test->*action)(chosen);
    });
    return b;
}

void ARCompassHeadingTest::Start() {
    Engine::GameObject* runtime = Engine::GameObject::Find("NetObjectsRuntime");
    // The test goes on without the object: m_wat stays empty, the direction bubbles do nothing,
    // and back and close still work.
    if (!runtime) {
        Engine::Debug::LogError("ARCompassHeadingTest: there is no NetObjectsRuntime to turn");
    } else {
        m_netObjectsRuntime = Engine::Ref<Engine::Transform>(runtime->transform());
        m_wat = Engine::Ref<WorldAlignedTransform>(runtime->AddComponent<WorldAlignedTransform>());
        m_wat->SetDirection(Direction::North);
    }
    SystemMenu::Close();
    SystemMenu::SetMenuBallHidden(true);
    if (Notifications::exists()) Notifications::instance()->Pause(true);
    const Engine::Ref<ARCompassHeadingTest> self(this);
    auto back = [self](BubbleNode2* b) {
        if (ARCompassHeadingTest* test = self.get()) test->onBackORClose(b);
    };
    if (BackAndClose::exists()) BackAndClose::instance()->Show(back, back, nullptr, std::nullopt);
    m_setNorth = Engine::Ref<BubbleNode2>(MakeBubble("ARCOMPASS_N", -400, "NORTH", &ARCompassHeadingTest::onSetNorth));
    m_setSouth = Engine::Ref<BubbleNode2>(MakeBubble("ARCOMPASS_S", -300, "SOUTH", &ARCompassHeadingTest::onSetSouth));
    m_setEast = Engine::Ref<BubbleNode2>(MakeBubble("ARCOMPASS_E", -200, "EAST", &ARCompassHeadingTest::onSetEast));
    m_setWest = Engine::Ref<BubbleNode2>(MakeBubble("ARCOMPASS_W", -100, "WEST", &ARCompassHeadingTest::onSetWest));
    // The test outlives scene loads from here on; onBackORClose is what ends it.
    Engine::Object::DontDestroyOnLoad(gameObject());
}

void ARCompassHeadingTest::onSetNorth(BubbleNode2*) {
    if (m_wat) m_wat->SetDirection(Direction::North);
}

void ARCompassHeadingTest::onSetSouth(BubbleNode2*) {
    if (m_wat) m_wat->SetDirection(Direction::South);
}

void ARCompassHeadingTest::onSetEast(BubbleNode2*) {
    if (m_wat) m_wat->SetDirection(Direction::East);
}

void ARCompassHeadingTest::onSetWest(BubbleNode2*) {
    if (m_wat) m_wat->SetDirection(Direction::West);
}

void ARCompassHeadingTest::onBackORClose(BubbleNode2*) {
    // The aligner sits on NetObjectsRuntime, not on this object, so destroying the test would
    // leave it running. It is therefore turned off and removed separately.
    if (WorldAlignedTransform* wat = m_wat.get()) {
        wat->TurnOff();
        Engine::Object::Destroy(wat);
    }
    m_wat = Engine::Ref<WorldAlignedTransform>();
    // Each ref is emptied after its bubble is told to go, so a repeated call finds nothing left to
    // destroy.
    for (Engine::Ref<BubbleNode2>* b : {&m_setNorth, &m_setSouth, &m_setEast, &m_setWest}) {
        if (BubbleNode2* bubble = b->get()) bubble->OnBecomeDestroyed();
        *b = Engine::Ref<BubbleNode2>();
    }
    Engine::Object::Destroy(gameObject());
    SystemBubbleMenu::ShowMainMenu();
}

// Undoes the pause and the hidden ball here rather than in onBackORClose, so that they are also
// undone when the object is destroyed some other way.
void ARCompassHeadingTest::OnDestroy() {
    if (Notifications::exists()) Notifications::instance()->Pause(false);
    SystemMenu::SetMenuBallHidden(false);
}

}  // namespace Zorvik
