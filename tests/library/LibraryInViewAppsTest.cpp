// The content library screen where its user looks, on a headset's view away
// from the world's origin and on the phone's single view alike: opened from
// the shipped template as the main menu's Content bubble opens it, its
// images strip's button and the images page's device tab draw where a gaze
// or a finger finds them (LabelledBubbles::Pressable on what the screen
// shows), and each does what it stands for, as do the back and close
// controls every pane shares. A signed-in app with the library
// parts the boot places, read back as the screen shows it.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "foundation/EventHandlers.h"
#include "foundation/SupportedControls.h"
#include "library/ContentLibraryOpenAs.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryImagesUI.h"
#include "library/pages/ContentLibraryMainPage.h"
#include "menus/ExperiencesMenu.h"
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
#include "ui/panes/BackAndClose.h"
#include "ui/panes/UIStack.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace {

using Zorvik::ContentLibraryUI;
using Zorvik::LabelledBubbles;

bool OnTop(const Engine::Component* page) {
    if (!page || !Zorvik::UIStack::exists()) return false;
    const auto& stack = Zorvik::UIStack::instance()->GetObjectStack();
    return !stack.empty() && stack.back().get() == page->gameObject();
}

using ZorvikTest::WhereDrawn;
bool Pressable(const Zorvik::BubbleNode2* bubble) { return ZorvikTest::PressableInView(bubble); }

Zorvik::ContentLibraryMainPage* MainPage() {
    ContentLibraryUI* root = ContentLibraryUI::m_contentLibraryUI();
    return root ? root->m_mainPage.get() : nullptr;
}

Zorvik::ContentLibraryImagesUI* ImagesPage() {
    ContentLibraryUI* root = ContentLibraryUI::m_contentLibraryUI();
    return root ? static_cast<Zorvik::ContentLibraryImagesUI*>(root->m_imagesUI.get()) : nullptr;
}

class LibraryInViewAppsTest : public ZorvikTest::SessionAppsTest {};

// A user past the library's tutorial on that view, with the boot's library
// parts: the file cache and its workers, the content library.
ZorvikTest::SessionAppOptions LibraryUser(const ZorvikTest::InView& view) {
    ZorvikTest::SessionAppOptions o = view.Options();
    o.profile = {{"completed", {{"onboarding", true}, {"FileShareLibraryTutorial", true}}}};
    o.build = [] {
        for (const char* part : {"System/BackgroundTasks", "System/FileCache", "System/ContentLibrary"})
            Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(part)));
    };
    return o;
}

TEST_F(LibraryInViewAppsTest, TheStripButtonAndTabShowWhereTheirUserLooksAndDoWhatTheyStandFor) {
    for (const ZorvikTest::InView& view : ZorvikTest::kInViews) {
        SCOPED_TRACE(view.name);
        ZorvikTest::SessionApp& m = AddApp(view.app(), LibraryUser(view));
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

        // The images page's Back, where the screen shows it, goes back to the main page.
        const auto back = [] { return Zorvik::BackAndClose::exists() ? Zorvik::BackAndClose::instance()->backBubble.get() : nullptr; };
        shown = Run([&] { return m.Do([&] { return OnTop(ImagesPage()) && Pressable(back()); }); }, 60 * 5);
        EXPECT_TRUE(shown) << "over the images page, Back draws " << m.Do([&] { return WhereDrawn(back()); });
        if (!shown) continue;
        m.Do([&] { back()->OnSelect(select); });
        EXPECT_TRUE(Run([&] { return m.Do([] { return OnTop(MainPage()); }); }, 120)) << "Back left the images page on top";
    }
}

// The back and close controls every pane shares, where the pane's user looks,
// on the headset's seats (facing forward, back and a quarter turned) and on
// the phone: over the content library its Close draws where it is pressed;
// over the experiences grid opened on top of it Back and Close do too, Back
// takes the grid away and leaves the library on top, the library's Close
// then closes the library, and the grid's Close, opened alone, closes it.
TEST_F(LibraryInViewAppsTest, ThePanesBackAndCloseShowWhereTheirUserLooksAndDoWhatTheyStandFor) {
    std::vector<ZorvikTest::InView> views(std::begin(ZorvikTest::kInViews), std::end(ZorvikTest::kInViews));
    views.insert(views.end(), std::begin(ZorvikTest::kTurnedInViews), std::end(ZorvikTest::kTurnedInViews));
    for (const ZorvikTest::InView& view : views) {
        SCOPED_TRACE(view.name);
        ZorvikTest::SessionApp& m = AddApp(view.app(), LibraryUser(view));
        ASSERT_TRUE(AllOnline());
        const auto select = view.headset ? Zorvik::SupportedControls::Gaze : Zorvik::SupportedControls::ScreenTouch;
        const auto back = [] { return Zorvik::BackAndClose::exists() ? Zorvik::BackAndClose::instance()->backBubble.get() : nullptr; };
        const auto close = [] { return Zorvik::BackAndClose::exists() ? Zorvik::BackAndClose::instance()->closeBubble.get() : nullptr; };
        const auto grid = [] { return Zorvik::ExperiencesMenu::MenuObject(); };
        const auto gridOnTop = [&] {
            const auto& stack = Zorvik::UIStack::instance()->GetObjectStack();
            return grid() && !stack.empty() && stack.back().get() == grid();
        };
        m.Do([&] {
            view.Seat();
            ContentLibraryUI::Create(Zorvik::ContentLibraryOpenAs::asContentLibrary);
        });

        bool shown = Run([&] { return m.Do([&] { return OnTop(MainPage()) && Pressable(close()); }); }, 60 * 5);
        EXPECT_TRUE(shown) << "over the library, Close draws " << m.Do([&] { return WhereDrawn(close()); });
        if (!shown) continue;
        // The view told anew with the library open, as the headset's tracking
        // tells it when the headset is put on again: Close stays pressable.
        m.Do([] {
            Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(Zorvik::ZorvikDynamicReality::isMagicWindow()
                                                                    ? Zorvik::ViewModeChanged::ViewMode::Mono
                                                                    : Zorvik::ViewModeChanged::ViewMode::Stereo));
        });
        shown = Run([&] { return m.Do([&] { return Pressable(close()); }); }, 60);
        EXPECT_TRUE(shown) << "after the view is told again, Close draws " << m.Do([&] { return WhereDrawn(close()); });
        if (!shown) continue;

        m.Do([] { Zorvik::ExperiencesMenu::Create(false); });
        shown = Run([&] { return m.Do([&] { return gridOnTop() && Pressable(back()) && Pressable(close()); }); }, 60 * 5);
        EXPECT_TRUE(shown) << "over the grid, Back draws " << m.Do([&] { return WhereDrawn(back()); })
                           << " and Close " << m.Do([&] { return WhereDrawn(close()); });
        if (!shown) continue;
        m.Do([&] { back()->OnSelect(select); });
        shown = Run([&] { return m.Do([&] { return !grid() && OnTop(MainPage()) && Pressable(close()); }); }, 60 * 5);
        EXPECT_TRUE(shown) << "Back left the grid or no Close: Close draws " << m.Do([&] { return WhereDrawn(close()); });
        if (!shown) continue;
        m.Do([&] { close()->OnSelect(select); });
        // The panes go one a frame and settle before the next opens.
        EXPECT_TRUE(Run([&] {
            return m.Do([] {
                const Zorvik::UIStack* stack = Zorvik::UIStack::instance();
                return !ContentLibraryUI::m_contentLibraryUI() && stack->GetObjectStack().empty() && !stack->closing();
            });
        }, 120)) << "Close left the library open";

        m.Do([] { Zorvik::ExperiencesMenu::Create(false); });
        shown = Run([&] { return m.Do([&] { return gridOnTop() && Pressable(close()); }); }, 60 * 5);
        EXPECT_TRUE(shown) << "over the grid alone, Close draws " << m.Do([&] { return WhereDrawn(close()); });
        if (!shown) continue;
        m.Do([&] { close()->OnSelect(select); });
        EXPECT_TRUE(Run([&] { return m.Do([&] { return !grid(); }); }, 120)) << "Close left the grid open";
    }
}

}  // namespace
