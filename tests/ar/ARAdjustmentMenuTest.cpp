// The adjustment menu in AR as the app has it (the real reality switch, AR
// support, its ray caster and scene placement) on the system menu's bubble
// factory: taps on surfaces move the experience to the one last tapped, back
// and close hide the outlines, stop the taps and bring the main menu back; a
// second menu is refused while one is open; the plane stepping wraps both
// ways over the plane visuals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ar/ARAdjustmentMenu.h"
#include "ar/ARPlacementWorld.h"
#include "ar/ARPlaneHandler.h"
#include "ar/ARRaycaster.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/SupportedControls.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/WheelGlobals.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/input/InputDevice.h"
#include "platform/ui/RichTextLabel.h"
#include "support/MenuBall.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/VRBox.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using Zorvik::ARAdjustmentMenu;
using Zorvik::ARPlaneHandler;

// AR entered and settled, the main menu up, three surfaces found and faded in.
struct Adjusting : ARTest::ARPlacementWorld {
    Adjusting() : ARPlacementWorld(true, true) {
        h.Build([] { WheelTest::InstallShippedGlobals(); });
        EnterAR();
        Zorvik::SystemBubbleMenu::ShowMainMenu();
        h.StepFrames(2);
        // The ids given here are the numbers the tests look up as strings, HandlerOf("1") and
        // HandlerOf("2"). The three surfaces differ in x and in depth, so that a tap aimed at
        // one's centre is not aimed at another's.
        AddSurface(1, Vector3(-0.6f, -1, 3), 0.5f, 0.5f);
        AddSurface(2, Vector3(0.7f, -1, 4), 0.5f, 0.5f);
        AddSurface(3, Vector3(0, -1.2f, 5), 0.5f, 0.5f);
        h.StepSeconds(1);
    }
    // Null while no system bubble menu is active. OpenMenu passes the result on unchecked, so a
    // test that relies on the menu opening asserts first that this is not null.
    Zorvik::NodeUI* SystemUI() {
        Zorvik::SystemBubbleMenu* menu = Zorvik::SystemBubbleMenu::ActiveSystemBubbleMenu();
        return menu ? menu->m_bubbles2.get() : nullptr;
    }
    // Returns the component even when the menu refused to open, so the caller still owns the
    // clean-up of that object. An opened menu can destroy itself, which is why tests that look at
    // it after closing keep it in an Engine::Ref and not in this raw pointer.
    ARAdjustmentMenu* OpenMenu() {
        ARAdjustmentMenu* menu = Engine::GameObject::Create("Adjust")->AddComponent<ARAdjustmentMenu>();
        menu->CreateARAdjustmentMenu(SystemUI());
        h.StepFrames(2);
        return menu;
    }
    // Projects the world point to the screen and puts both the mouse position and finger 0 there,
    // so the two kinds of pointer agree. The frames between down and up let the press be seen
    // before the release; with both in one frame there would be no held state to notice.
    void Tap(const Vector3& world) {
        const Vector3 p = camera()->WorldToScreenPoint(world);
        Engine::InputDevice& device = Engine::InputDevice::Instance();
        device.SetMousePosition(Vector3(p.x, p.y, 0));
        device.TouchDown(0, Vector2(p.x, p.y));
        h.StepFrames(2);
        device.TouchUp(0);
        h.StepFrames(2);
    }
    // Null while the experience is aligned to no surface, so comparisons with a handler simply
    // fail and do not dereference null.
    ARPlaneHandler* AlignedTo() { return scene().AlignPlane ? scene().AlignPlane->m_handler.get() : nullptr; }
    // Taps the surface and waits until the experience's floor sits on it.
    void TapAndSettle(ARPlaneHandler* surface) {
        // The alignment is expected right after the tap, while the move itself takes time and is
        // polled for. The assertions in here return from this helper alone, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        Tap(surface->ARPlane->position());
        ASSERT_EQ(AlignedTo(), surface);
        ASSERT_TRUE(h.RunUntil([&] { return scene().isSynced(); }, 900));
        EXPECT_LT(Vector3::Distance(surface->ARPlane->position(), floor->position()), 0.01f);
    }
    Zorvik::BubbleNode2* Active(const std::string& name) {
        // The search takes in inactive objects too, so the activeInHierarchy check is what rules
        // out a hidden bubble of the same name.
        for (auto* b : Engine::Object::FindObjectsOfType<Zorvik::BubbleNode2>(true))
            if (b->gameObject()->name() == name && b->gameObject()->activeInHierarchy()) return b;
        return nullptr;
    }
    void Select(Zorvik::BubbleNode2* bubble) {
        // A bubble that Active did not find arrives as null and fails here, before the call
        // through it.
        ASSERT_NE(bubble, nullptr);
        bubble->OnSelect(Zorvik::SupportedControls{});
        h.StepFrames(2);
    }
};

TEST(ARAdjustmentMenu, TapsMoveTheExperienceToTheSurfaceLastTappedAndBackOrCloseEndIt) {
    for (const bool viaClose : {false, true}) {
        SCOPED_TRACE(viaClose ? "close" : "back");
        // Built anew for each way of closing, so the second pass starts with no menu and no
        // alignment left from the first.
        Adjusting w;
        ASSERT_NE(w.SystemUI(), nullptr);
        // Hidden outlines are the starting point; without this check the later "visible" would not
        // show that the menu turned them on.
        ASSERT_FALSE(w.planes().areARPlanesVisible());
        // The Ref turns false once the object is destroyed, which is how the end of the menu is
        // seen further down.
        Engine::Ref<ARAdjustmentMenu> menu(w.OpenMenu());
        ASSERT_TRUE(ARAdjustmentMenu::Open());
        EXPECT_TRUE(w.planes().areARPlanesVisible());
        ASSERT_TRUE(menu->m_tip_box && menu->m_tip_box->defaultText());
        EXPECT_EQ(menu->m_tip_box->gameObject()->name(), "Box (TipBox)") << "the factory names boxes so";
        EXPECT_EQ(menu->m_tip_box->defaultText()->text, "Tap to move the scene\nPinch to control it's size");
        EXPECT_EQ(w.SystemUI()->center(), nullptr) << "the main menu's bubbles make way";

        ARPlaneHandler* first = w.planes().HandlerOf("1");
        ARPlaneHandler* second = w.planes().HandlerOf("2");
        ASSERT_TRUE(first && second);
        ASSERT_NO_FATAL_FAILURE(w.TapAndSettle(first));
        // The second tap shows that a later one wins over an earlier one, and it leaves the
        // experience away from the first surface, which the last tap of the test needs.
        ASSERT_NO_FATAL_FAILURE(w.TapAndSettle(second));

        ASSERT_TRUE(Zorvik::BackAndClose::exists());
        Zorvik::BackAndClose* controls = Zorvik::BackAndClose::instance();
        w.h.StepSeconds(1);  // past the controls' select delay
        w.Select(viaClose ? controls->closeBubble.get() : controls->backBubble.get());
        EXPECT_FALSE(menu) << "the menu destroys itself";
        EXPECT_FALSE(ARAdjustmentMenu::Open());
        w.h.ExpectLogged("closing Adjustment menu...");
        EXPECT_FALSE(w.planes().areARPlanesVisible()) << "the outlines hide";
        EXPECT_EQ(w.ar->ARRaycaster()->m_mode, Zorvik::ARRaycaster::Mode::Manual);
        // The main menu need not be up in the frame of the selection, so it is waited for.
        ASSERT_TRUE(w.h.RunUntil([] { return Zorvik::SystemBubbleMenu::IsActive(); }, 120)) << "the main menu opens";

        // A tap now leaves the experience on the second surface.
        w.ar->ARRaycaster()->m_mode = Zorvik::ARRaycaster::Mode::Auto;
        // The ray caster was put back to Auto just before, so the result does not rest on the
        // Manual mode alone. The tap goes to the first surface because the experience stands on
        // the second: a menu still listening would change AlignedTo.
        w.Tap(first->ARPlane->position());
        EXPECT_EQ(w.AlignedTo(), second) << "the closed menu no longer moves the experience";
    }
}

TEST(ARAdjustmentMenu, ASecondMenuIsRefusedWhileOneIsOpenAndOneWithoutUIStaysClosed) {
    Adjusting w;
    ARAdjustmentMenu* none = Engine::GameObject::Create("NoUI")->AddComponent<ARAdjustmentMenu>();
    // The refusal must leave the shared open flag false, or the proper menu opened next would be
    // turned away.
    none->CreateARAdjustmentMenu(nullptr);
    w.h.ExpectLogged("UI is null, can't spawn adjustment Menu!");
    EXPECT_FALSE(ARAdjustmentMenu::Open());
    EXPECT_FALSE(w.planes().areARPlanesVisible());

    Engine::Ref<ARAdjustmentMenu> menu(w.OpenMenu());
    ASSERT_TRUE(ARAdjustmentMenu::Open());
    Engine::Ref<ARAdjustmentMenu> second(w.OpenMenu());
    w.h.ExpectLogged("Adjustment menu already open!");
    EXPECT_TRUE(menu->m_tip_box) << "the open menu stays";
    // The flag is shared by all menus, so the teardown of a refused one must not clear what the
    // open one set.
    Engine::Object::Destroy(second->gameObject());
    w.h.StepFrames(2);
    EXPECT_TRUE(ARAdjustmentMenu::Open()) << "the refused one does not close the open one";

    // Destroyed some other way, the flag clears.
    Engine::Object::Destroy(menu->gameObject());
    // Destruction takes effect as frames run, so the flag is read after them.
    w.h.StepFrames(2);
    EXPECT_FALSE(ARAdjustmentMenu::Open());
}

TEST(ARAdjustmentMenu, NextAndPrevStepThroughThePlaneVisualsAndWrap) {
    Adjusting w;
    // One visual for each surface the fixture added; the wrap points below depend on this count.
    ASSERT_EQ(ARAdjustmentMenu::planeVisualCount(), 3);
    ARAdjustmentMenu* menu = w.OpenMenu();
    menu->spawnDevBubbles();
    w.h.StepFrames(2);
    ASSERT_NE(w.Active("SpawnAvatar"), nullptr);
    ASSERT_NE(w.Active("Next"), nullptr);
    ASSERT_NE(w.Active("Prev"), nullptr);

    // The starting index goes in first, so three presses give four entries: 0, 1, 2 and then 0
    // again, the wrap at the upper end.
    std::vector<int> seen{menu->m_plane_index};
    for (int i = 0; i < 3; ++i) {
        w.Select(w.Active("Next"));
        seen.push_back(menu->m_plane_index);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    // From index 0 a step back lands on 2, the last of three, which is the wrap at the lower end.
    w.Select(w.Active("Prev"));
    EXPECT_EQ(menu->m_plane_index, 2);

    // The developer box, when someone gives it one, names the plane shown.
    menu->m_plane_box = Engine::Ref<Zorvik::VRBox>(w.SystemUI()->CreateBox(
        "PlaneBox", Vector2(0, 0), Vector2(400, 200), Zorvik::DialogButtons::none, -1, false));
    ASSERT_TRUE(menu->m_plane_box && menu->m_plane_box->defaultText());
    menu->updatePlaneBox();
    const std::string text = menu->m_plane_box->defaultText()->text;
    // A match sought at position 0 alone makes this a prefix test. The coordinates are left out of
    // the comparison and only the fixed words around them are checked.
    EXPECT_EQ(text.rfind("Plane Count: 3\nPlane 2: x:", 0), 0u) << text;
    EXPECT_NE(text.find("\n - Scale: x:"), std::string::npos) << text;
    EXPECT_NE(text.find("\nCamera Pos: x:"), std::string::npos) << text;
    EXPECT_NE(text.find("\nDirection x:"), std::string::npos) << text;
}

}  // namespace
