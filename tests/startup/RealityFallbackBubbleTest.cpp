// The reality switch's AR fallback bubble as the app places it: in the
// system menu's AR group, built from the global bubble template, with the
// switch button that opens the reality menu.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ar/ARStartup.h"
#include "backend/Profile.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "foundation/EventHandlers.h"
#include "foundation/SupportedControls.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "menus/reality/SwitchRealityButton.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "startup/RealityFallbackBubble.h"
#include "startup/SystemGlobals.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace {

using Zorvik::ZorvikDynamicReality;

TEST(RealityFallbackBubble, InARAfterALoadTheBubbleSitsInTheARGroupAndOpensTheMenu) {
    ZorvikTest::RuntimeHarness h;
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemGlobals"));
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
    ZorvikDynamicReality* dr = nullptr;
    h.Build([&] {
        dr = ZorvikTest::EnsureRealitySwitch();
        dr->realityMenuTemplate = Engine::Resources::Load<Engine::Template>("DynamicRealityMenu");
    });
    h.StepFrames(1);
    ASSERT_TRUE(Zorvik::SystemMenu::exists() && Zorvik::SystemMenu::instance()->arHorizontalGroup);

    // Outside AR a load places nothing.
    Zorvik::ExperienceCatalogue::Loaded loaded;
    Zorvik::EventHandlers::Send(loaded);
    EXPECT_FALSE(dr->fallback_node);

    ZorvikTest::SetCurrentReality(ZorvikDynamicReality::Reality::Augmented);
    Zorvik::EventHandlers::Send(loaded);
    // A dynamic_cast of null gives null, so the check below fails both for a missing node and for
    // one of another type.
    auto* bubble = dynamic_cast<Zorvik::BubbleNode2*>(dr->fallback_node.get());
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->gameObject()->name(), "AR_INTRO_FALLBACK");
    ASSERT_TRUE(dr->bubbles);
    EXPECT_EQ(dr->bubbles->transform()->parent(), Zorvik::SystemMenu::instance()->arHorizontalGroup->transform());
    auto* rect = bubble->gameObject()->GetComponent<Engine::RectTransform>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->anchorMin(), Engine::Vector2(0.1f, 0.85f));
    EXPECT_EQ(rect->anchoredPosition3D(), Engine::Vector3(0.79998779f, 0, 0));
    auto* button = bubble->gameObject()->GetComponent<Zorvik::SwitchRealityButton>();
    ASSERT_TRUE(button);
    // The button points back at its bubble; the last check of this test relies on that link being
    // dropped once the bubble is chosen.
    EXPECT_EQ(button->node.get(), bubble);

    // A second load refreshes without a second bubble.
    Zorvik::EventHandlers::Send(loaded);
    // The same pointer shows the node was kept, and the count of one shows the refresh did not add
    // another button to it.
    EXPECT_EQ(dr->fallback_node.get(), bubble);
    EXPECT_EQ(bubble->gameObject()->GetComponents<Zorvik::SwitchRealityButton>().size(), 1u);

    // Choosing it opens the reality menu on demand and lets the bubble go.
    bubble->OnSelect(Zorvik::SupportedControls{});
    h.StepFrames(2);
    ASSERT_TRUE(dr->dRMenuObj);
    EXPECT_FALSE(dr->dRMenuObj->GetComponent<Zorvik::DynamicRealityMenu>()->DisplayCurrentRealityNode);
    EXPECT_FALSE(button->node);
}

// The app's globals, system menu and switch in AR, a profile with the given
// completion flags, and the fallback bubble built as a load in AR builds it.
struct InAR {
    // Declared first, so the harness is running before the constructor body makes any engine
    // object, and it is still alive while the destructor body clears the busy reasons.
    ZorvikTest::RuntimeHarness h;
    ZorvikDynamicReality* dr = nullptr;
    Zorvik::BubbleNode2* bubble = nullptr;
    Zorvik::SwitchRealityButton* button = nullptr;
    Zorvik::ExperienceLibrary* library = nullptr;
    Zorvik::ExperienceLoader* loader = nullptr;

    // The order matters: the objects are built and get one frame, then an optional step runs, then
    // AR is set, and only then is the load sent, because a load outside AR places no bubble. An
    // empty function for the optional step is skipped.
    explicit InAR(const std::function<void()>& before = {}, bool onboarded = true, bool connectionTutorial = true) {
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemGlobals"));
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
        h.Build([&] {
            dr = ZorvikTest::EnsureRealitySwitch();
            dr->realityMenuTemplate = Engine::Resources::Load<Engine::Template>("DynamicRealityMenu");
            auto* profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
            // Made an object explicitly, since a default json value is null. A tutorial that is
            // not done has its key left out, not set to false, so with neither done the profile
            // holds an empty "completed" object.
            nlohmann::json completed = nlohmann::json::object();
            if (onboarded) completed["onboarding"] = true;
            if (connectionTutorial) completed["connection_tutorial"] = true;
            profile->profile = nlohmann::json{{"completed", completed}};
        });
        // The global settings bring their own loader; a library is made where none is.
        library = Zorvik::ExperienceLibrary::exists()
                      ? Zorvik::ExperienceLibrary::instance()
                      : Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
        loader = Zorvik::ExperienceLoader::exists()
                     ? Zorvik::ExperienceLoader::instance()
                     : Engine::GameObject::Create("Loader")->AddComponent<Zorvik::ExperienceLoader>();
        h.StepFrames(1);
        if (before) before();
        // Both realities are set: moving only the target away from AR is enough to end the
        // bubble's watch, as a later test shows.
        ZorvikTest::SetCurrentReality(ZorvikDynamicReality::Reality::Augmented);
        ZorvikTest::SetTargetReality(ZorvikDynamicReality::Reality::Augmented);
        Zorvik::ExperienceCatalogue::Loaded loaded;
        Zorvik::EventHandlers::Send(loaded);
        bubble = dynamic_cast<Zorvik::BubbleNode2*>(dr->fallback_node.get());
        // Stays null when no bubble was built, so a test can check the button alone and cover
        // both.
        button = bubble ? bubble->gameObject()->GetComponent<Zorvik::SwitchRealityButton>() : nullptr;
    }
    ~InAR() {
        Zorvik::SystemMenu::SetSystemBusy(false, Zorvik::SystemMenu::BusyReason::UserSet);
        Zorvik::SystemMenu::SetSystemBusy(false, Zorvik::SystemMenu::BusyReason::EditAvatar);
    }
    // Reads the bubble object's own active flag, and needs a bubble to have been built.
    bool Shown() const { return bubble->gameObject()->activeSelf(); }
};

using Busy = Zorvik::SystemMenu::BusyReason;

// The AR start-up as AR support opens it: the shipped menu, which runs once
// the experience's load has come.
Zorvik::ARStartup* OpenStartUp() {
    Engine::GameObject* menu = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ARStartupMenu"));
    // The load is sent only if the menu did not open by itself. The bubble is already there by
    // then, and a further load refreshes it without adding a second one.
    if (!Zorvik::ARStartup::Open()) {
        Zorvik::ExperienceCatalogue::Loaded loaded;
        Zorvik::EventHandlers::Send(loaded);
    }
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so works only
    // in a void function. The result can be null, which a caller must check before using it.
    EXPECT_TRUE(Zorvik::ARStartup::Open());
    return menu ? menu->GetComponent<Zorvik::ARStartup>() : nullptr;
}

void OpenBubbleMenu() { Engine::GameObject::Create("BubbleMenu")->AddComponent<Zorvik::SystemBubbleMenu>(); }
// Reasons add up: a second call with another reason leaves the first in force, which the "busy
// editing, and by choice" row needs.
void SetBusy(Busy reason) { Zorvik::SystemMenu::SetSystemBusy(true, reason); }

TEST(RealityFallbackBubble, ShowsOnlyWhileTheUserMayActOnIt) {
    struct Case {
        const char* name;
        std::function<void(InAR&)> set;
        bool onboarded = true;
        bool connectionTutorial = true;
        // Has no default, so a row that ended early would silently expect the bubble to be hidden.
        bool shown;
    };
    // The user's own busy choice outweighs avatar editing: editing alone hides the bubble, both
    // together show it. An open AR start-up lifts the tutorial and busy conditions, but the bubble
    // menu, a loading experience and the avatar editor still hide it.
    const std::vector<Case> cases = {
        {"nothing in the way", [](InAR&) {}, true, true, true},
        {"system bubble menu open", [](InAR&) { OpenBubbleMenu(); }, true, true, false},
        {"an experience loading", [](InAR& s) { s.loader->IsLoading = true; }, true, true, false},
        {"busy by the user's own choice", [](InAR&) { SetBusy(Busy::UserSet); }, true, true, true},
        {"busy editing the avatar", [](InAR&) { SetBusy(Busy::EditAvatar); }, true, true, false},
        {"busy editing, and by choice", [](InAR&) { SetBusy(Busy::EditAvatar); SetBusy(Busy::UserSet); }, true, true,
         true},
        {"onboarding not done", [](InAR&) {}, false, true, false},
        {"connection tutorial not done", [](InAR&) {}, true, false, false},
        {"AR start-up open, onboarding not done and busy",
         [](InAR&) { OpenStartUp(); SetBusy(Busy::InTutorial); }, false, false, true},
        {"AR start-up open, bubble menu open", [](InAR&) { OpenStartUp(); OpenBubbleMenu(); },
         true, true, false},
        {"AR start-up open, experience loading",
         [](InAR& s) { OpenStartUp(); s.loader->IsLoading = true; }, true, true, false},
        {"avatar editor current, AR start-up open",
         [](InAR& s) { OpenStartUp(); s.library->currentExperienceID = "Customisation"; }, true,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each row, so no row inherits another's menus or flags. The completion
        // flags go in here because the profile is written during construction; everything else is
        // changed afterwards.
        InAR s({}, c.onboarded, c.connectionTutorial);
        ASSERT_TRUE(s.button);
        // Lets the bubble settle first, so the row's change acts on a bubble that is already being
        // watched.
        s.h.StepFrames(2);
        c.set(s);
        s.h.StepFrames(3);
        EXPECT_EQ(s.Shown(), c.shown);
    }
}

TEST(RealityFallbackBubble, TheAvatarEditorHidesItForItsWholeStayAndItsWatchEndsWithAROrANewMenu) {
    {
        InAR s;
        s.h.StepFrames(2);
        ASSERT_TRUE(s.Shown());
        s.library->currentExperienceID = "Customisation";
        s.h.StepFrames(3);
        EXPECT_FALSE(s.Shown());
        // An open start-up overrides some reasons for hiding, but not this one. The wait of 30
        // frames, against 3 elsewhere, would catch a bubble that came back late.
        OpenStartUp();
        s.h.StepFrames(30);
        EXPECT_FALSE(s.Shown()) << "hidden for the whole stay";
        s.library->currentExperienceID = "Lounge";
        s.h.StepFrames(3);
        EXPECT_TRUE(s.Shown());
    }
    {
        InAR s;
        s.h.StepFrames(2);
        ZorvikTest::SetTargetReality(ZorvikDynamicReality::Reality::Virtual);
        s.h.StepFrames(2);
        // An open bubble menu hides a watched bubble, so one that stays visible proves the watch
        // has ended. The block below uses the same test.
        OpenBubbleMenu();
        s.h.StepFrames(3);
        EXPECT_TRUE(s.Shown()) << "out of AR nothing watches it any more";
    }
    {
        InAR s;
        s.h.StepFrames(2);
        // Made straight from the template, without choosing the bubble, so the bubble itself is
        // still there to be checked.
        Engine::Instantiate(*s.dr->realityMenuTemplate);
        s.h.StepFrames(2);
        OpenBubbleMenu();
        s.h.StepFrames(3);
        EXPECT_TRUE(s.Shown()) << "a new menu ends the watch";
    }
}

TEST(RealityFallbackBubble, ChoosingItClosesTheARStartUpAndGoes) {
    InAR s;
    // A Ref turns false once its object is destroyed, which a raw pointer cannot show; the bubble
    // below is held the same way for the final wait.
    Engine::Ref<Zorvik::SwitchRealityButton> button(s.button);
    Zorvik::ARStartup* startup = OpenStartUp();
    ASSERT_NE(startup, nullptr);
    EXPECT_EQ(button->arStartup.get(), startup) << "the start-up that opened after the bubble";
    ASSERT_TRUE(startup->m_tip_box);
    Engine::Ref<Zorvik::BubbleNode2> bubble(s.bubble);
    bubble->OnSelect(Zorvik::SupportedControls{});
    // Checked before any frame is stepped, so the start-up has to close within the OnSelect call
    // itself.
    EXPECT_FALSE(Zorvik::ARStartup::Open());
    EXPECT_FALSE(startup->m_tip_box) << "its intro is gone";
    s.h.StepFrames(2);
    ASSERT_TRUE(s.dr->dRMenuObj);
    // Passes if the bubble is destroyed, inactive or in transition; it fails only for one that is
    // still active and at rest.
    EXPECT_FALSE(bubble && bubble->gameObject()->activeInHierarchy() && !bubble->IsTransitioning())
        << "the bubble is on its way out";
    // Leaving takes some frames, so this waits for the Ref to turn false, with 120 as the limit.
    EXPECT_TRUE(s.h.RunUntil([&] { return !bubble; }, 120));
}

}  // namespace
