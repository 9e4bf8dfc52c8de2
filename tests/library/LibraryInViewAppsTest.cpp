// The content library screen where its user looks, on a headset's view away
// from the world's origin and on the phone's single view alike: opened from
// the shipped template as the main menu's Content bubble opens it, its
// images strip's button and the images page's device tab draw where a gaze
// or a finger finds them (LabelledBubbles::Pressable on what the screen
// shows), and each does what it stands for. A signed-in app with the library
// parts the boot places, read back as the screen shows it.

#include <gtest/gtest.h>

#include <string>

#include "foundation/SupportedControls.h"
#include "library/ContentLibraryOpenAs.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryImagesUI.h"
#include "library/pages/ContentLibraryMainPage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReadBack.h"
#include "support/InView.h"
#include "support/SessionApp.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "ui/panes/UIStack.h"

namespace {

using Zorvik::ContentLibraryUI;
using Zorvik::LabelledBubbles;

bool OnTop(const Engine::Component* page) {
    if (!page || !Zorvik::UIStack::exists()) return false;
    const auto& stack = Zorvik::UIStack::instance()->GetObjectStack();
    return !stack.empty() && stack.back().get() == page->gameObject();
}

// The bubble, with something to do, where the screen shows it to be pressed.
bool Pressable(const Zorvik::BubbleNode2* bubble) {
    return bubble && bubble->GetAction() && LabelledBubbles::Pressable(Engine::UiReadBack::OfScreen(), bubble);
}

// Where the bubble's round draws on the screen, for a failure's message.
std::string WhereDrawn(const Zorvik::BubbleNode2* bubble) {
    const Zorvik::Bubble2* round = bubble ? bubble->bubble.get() : nullptr;
    if (!round) return "no bubble";
    const Engine::UiReadBack back = Engine::UiReadBack::OfScreen();
    for (const Engine::UiReadBackItem& item : back.items()) {
        if (!item.graphic || item.graphic->gameObject() != round->gameObject()) continue;
        const Engine::Rect& r = item.screenRect;
        return "at " + std::to_string(r.x) + ", " + std::to_string(r.y) + " size " + std::to_string(r.width) + " x " +
               std::to_string(r.height) + (item.visible ? "" : ", hidden");
    }
    return "nowhere on the screen";
}

Zorvik::ContentLibraryMainPage* MainPage() {
    ContentLibraryUI* root = ContentLibraryUI::m_contentLibraryUI();
    return root ? root->m_mainPage.get() : nullptr;
}

Zorvik::ContentLibraryImagesUI* ImagesPage() {
    ContentLibraryUI* root = ContentLibraryUI::m_contentLibraryUI();
    return root ? static_cast<Zorvik::ContentLibraryImagesUI*>(root->m_imagesUI.get()) : nullptr;
}

class LibraryInViewAppsTest : public ZorvikTest::SessionAppsTest {};

TEST_F(LibraryInViewAppsTest, TheStripButtonAndTabShowWhereTheirUserLooksAndDoWhatTheyStandFor) {
    for (const ZorvikTest::InView& view : ZorvikTest::kInViews) {
        SCOPED_TRACE(view.name);
        ZorvikTest::SessionAppOptions o = view.Options();
        o.profile = {{"completed", {{"onboarding", true}, {"FileShareLibraryTutorial", true}}}};
        o.build = [] {
            for (const char* part : {"System/BackgroundTasks", "System/FileCache", "System/ContentLibrary"})
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(part)));
        };
        ZorvikTest::SessionApp& m = AddApp(view.app(), std::move(o));
        ASSERT_TRUE(AllOnline());
        const auto select = view.headset ? Zorvik::SupportedControls::Gaze : Zorvik::SupportedControls::ScreenTouch;
        m.Do([&] {
            view.Seat();
            ContentLibraryUI::Create(Zorvik::ContentLibraryOpenAs::asContentLibrary);
        });

        const auto strip = [] { return MainPage() ? MainPage()->m_imagesGridButton.get() : nullptr; };
        bool shown = Run([&] { return m.Do([&] { return OnTop(MainPage()) && Pressable(strip()); }); }, 60 * 5);
        EXPECT_TRUE(shown) << "the images strip's button draws " << m.Do([&] { return WhereDrawn(strip()); });
        if (!shown) continue;
        m.Do([&] { strip()->OnSelect(select); });
        ASSERT_TRUE(Run([&] { return m.Do([] { return OnTop(ImagesPage()); }); }, 120)) << "the strip's button opened no page";

        // The device tab, not the current one, has an action once the page has set its tabs.
        const auto tab = [] { return ImagesPage() ? ImagesPage()->m_localFileButton.get() : nullptr; };
        shown = Run([&] { return m.Do([&] { return Pressable(tab()); }); }, 60 * 5);
        EXPECT_TRUE(shown) << "the images page's device tab draws " << m.Do([&] { return WhereDrawn(tab()); });
        if (!shown) continue;
        m.Do([&] { tab()->OnSelect(select); });
        EXPECT_TRUE(Run([&] { return m.Do([] { return !ImagesPage()->showingLibrary(); }); }, 120))
            << "the device tab did not show the device's list";
    }
}

}  // namespace
