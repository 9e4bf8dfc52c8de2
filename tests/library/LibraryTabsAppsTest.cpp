// The library pages' tab and filter bubbles as a user tells them apart: a
// signed-in app with the library parts the boot places opens its library
// screen from the shipped template. The recordings page's and the images
// page's device and library tabs, and the file selector's five filter
// bubbles, carry no label: each must draw an icon of its own in what the
// screen's canvas draws (its UI read-back), and the bubble that draws a tab's or a
// filter's icon is the one that does what it stands for when tapped.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/SupportedControls.h"
#include "library/ContentLibraryOpenAs.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryBase.h"
#include "library/pages/ContentLibraryFilterMenu.h"
#include "library/pages/ContentLibraryImagesUI.h"
#include "library/pages/ContentLibraryReplay.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReadBack.h"
#include "library/LibraryUserApps.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/UIStack.h"

namespace {

using Zorvik::ContentLibraryOpenAs;

// What the open library screen's own canvas draws (a world-space panel).
Engine::UiReadBack Drawn() {
    Engine::GameObject* screen = Zorvik::ContentLibraryUI::m_contentLibraryObj();
    Engine::Canvas* canvas = screen ? screen->GetComponent<Engine::Canvas>() : nullptr;
    return canvas ? Engine::UiReadBack::OfCanvas(canvas) : Engine::UiReadBack{};
}
using Zorvik::ContentLibraryUI;
using ZorvikTest::SessionApp;

// The sprite the icon of the bubble at `place` (a path ending) draws, with
// some alpha left; empty when it draws none.
std::string IconAt(const std::string& place) {
    const std::string icon = "/" + place + "/Scaler/Icon";
    const Engine::UiReadBack drawn = Drawn();
    for (const Engine::UiReadBackItem& item : drawn.items()) {
        const std::size_t at = item.path.rfind(icon);
        if (at != std::string::npos && at + icon.size() == item.path.size() && item.alpha > 1e-4f)
            return item.sprite;
    }
    return {};
}

// The bubble whose graphics draw the sprite, or null: how a user finds a
// bubble that shows only an icon.
Zorvik::BubbleNode2* DrawingIcon(const std::string& sprite) {
    if (sprite.empty()) return nullptr;
    const Engine::UiReadBack drawn = Drawn();
    for (const Engine::UiReadBackItem& item : drawn.items()) {
        if (item.sprite != sprite || item.alpha <= 1e-4f || !item.graphic) continue;
        if (auto* b = item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>()) return b;
    }
    return nullptr;
}

bool OnTop(const Zorvik::ContentLibraryBase* page) {
    if (!page || !Zorvik::UIStack::exists()) return false;
    const auto& stack = Zorvik::UIStack::instance()->GetObjectStack();
    return !stack.empty() && stack.back().get() == page->gameObject();
}

class LibraryTabsAppsTest : public ZorvikTest::LibraryUserAppsTest {
protected:
    // The page of the open screen on top, with the bubble at `place` (a tab
    // or filter that is not the current one) found by its icon and doing
    // something: the page has set its tabs.
    bool WaitForPage(SessionApp& m, Zorvik::ContentLibraryBase* (*page)(ContentLibraryUI&), const std::string& place) {
        return Run([&] {
            return m.Do([&] {
                ContentLibraryUI* root = ContentLibraryUI::m_contentLibraryUI();
                Zorvik::ContentLibraryBase* p = root ? page(*root) : nullptr;
                Zorvik::BubbleNode2* b = OnTop(p) ? DrawingIcon(IconAt(place)) : nullptr;
                return b && b->GetAction();
            });
        }, 600);
    }
};

struct TabCase {
    const char* page;
    Zorvik::ContentLibraryBase* (*of)(ContentLibraryUI&);
    void (*open)(ContentLibraryUI&);
    const char* deviceTab;
    const char* libraryTab;
    bool (*showingLibrary)(Zorvik::ContentLibraryBase*);
};

const TabCase kTabCases[] = {
    {"recordings", [](ContentLibraryUI& r) { return r.m_replayUI.get(); },
     [](ContentLibraryUI& r) { r.ShowReplayGrid(false, {}); }, "Replays/DeviceTab", "Replays/LibraryTab",
     [](Zorvik::ContentLibraryBase* p) { return static_cast<Zorvik::ContentLibraryReplay*>(p)->showingLibrary(); }},
    {"images", [](ContentLibraryUI& r) { return r.m_imagesUI.get(); },
     [](ContentLibraryUI& r) { r.ShowImageGrid(ContentLibraryOpenAs::asContentLibrary, {}); }, "ImagesPage/Tabs/Device",
     "ImagesPage/Tabs/Library",
     [](Zorvik::ContentLibraryBase* p) { return static_cast<Zorvik::ContentLibraryImagesUI*>(p)->showingLibrary(); }},
};

// Each page's device and library tabs draw icons of their own, and a tap on
// the bubble drawing the device icon shows the device list, on the library
// icon the library list again.
TEST_F(LibraryTabsAppsTest, EachPagesDeviceAndLibraryTabsDrawIconsOfTheirOwnThatSwitchItsList) {
    SessionApp& m = AddUser();
    for (const TabCase& k : kTabCases) {
        SCOPED_TRACE(k.page);
        m.Do([] { ContentLibraryUI::Create(ContentLibraryOpenAs::asContentLibrary); });
        ASSERT_TRUE(Run([&] { return m.Do([] { return ContentLibraryUI::m_contentLibraryUI() != nullptr; }); }, 60));
        m.Do([&] { k.open(*ContentLibraryUI::m_contentLibraryUI()); });
        ASSERT_TRUE(WaitForPage(m, k.of, k.deviceTab)) << "the device tab draws " << m.Do([&] { return IconAt(k.deviceTab); });
        m.Do([&] {
            const std::string device = IconAt(k.deviceTab), library = IconAt(k.libraryTab);
            ASSERT_FALSE(device.empty()) << "the device tab draws no icon";
            ASSERT_FALSE(library.empty()) << "the library tab draws no icon";
            EXPECT_NE(device, library);
            Zorvik::BubbleNode2* tab = DrawingIcon(device);
            ASSERT_NE(tab, nullptr);
            tab->OnSelect(Zorvik::SupportedControls::ScreenTouch);
        });
        ASSERT_TRUE(Run([&] { return m.Do([&] { return !k.showingLibrary(k.of(*ContentLibraryUI::m_contentLibraryUI())); }); }, 120))
            << "the bubble drawing the device icon did not show the device list";
        ASSERT_TRUE(WaitForPage(m, k.of, k.libraryTab));
        m.Do([&] { DrawingIcon(IconAt(k.libraryTab))->OnSelect(Zorvik::SupportedControls::ScreenTouch); });
        EXPECT_TRUE(Run([&] { return m.Do([&] { return k.showingLibrary(k.of(*ContentLibraryUI::m_contentLibraryUI())); }); }, 120))
            << "the bubble drawing the library icon did not show the library list";
        m.Do([] { Zorvik::UIStack::instance()->SystemMenuClose(); });
        ASSERT_TRUE(Run([&] { return m.Do([] { return !ContentLibraryUI::IsActive() && !Zorvik::UIStack::instance()->closing(); }); }, 300));
    }
}

// In the file selector the five filter bubbles draw five different icons,
// and the bubble drawing a filter's icon selects that filter.
TEST_F(LibraryTabsAppsTest, TheFileSelectorsFilterBubblesDrawIconsOfTheirOwnThatSelectTheirFilter) {
    using F = Zorvik::ContentLibraryFilterMenu;
    const std::map<std::string, F::FilterMenu> filters = {{"AllFiles", F::FilterAll},
                                                          {"Files2d", F::Filter2d},
                                                          {"Files3d", F::Filter3d},
                                                          {"StereoFiles", F::FilterStereo},
                                                          {"PanoramaFiles", F::FilterPanorama}};
    SessionApp& m = AddUser();
    m.Do([] { ContentLibraryUI::Create(ContentLibraryOpenAs::asFileSelector); });
    // Up once its filters are set (the 2D filter, not the current one, has an action).
    ASSERT_TRUE(WaitForPage(m, [](ContentLibraryUI& r) { return r.m_imagesUI.get(); }, "ImagesPage/FilterMenu/Files2d"))
        << "the 2D filter draws " << m.Do([] { return IconAt("ImagesPage/FilterMenu/Files2d"); });
    const auto menu = [] {
        return static_cast<Zorvik::ContentLibraryImagesUI*>(ContentLibraryUI::m_contentLibraryUI()->m_imagesUI.get())
            ->m_filterMenu.get();
    };
    std::map<std::string, std::string> icons;
    m.Do([&] {
        for (const auto& [name, filter] : filters) icons[name] = IconAt("ImagesPage/FilterMenu/" + name);
    });
    for (const auto& [name, icon] : icons) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(icon.empty()) << "draws no icon";
        for (const auto& [other, otherIcon] : icons) {
            if (other == name) continue;
            EXPECT_NE(icon, otherIcon) << other << " draws the same";
        }
    }
    // From the last to the first, so that each tap changes the selection.
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        SCOPED_TRACE(it->first);
        const std::string icon = icons[it->first];
        m.Do([&] {
            Zorvik::BubbleNode2* b = DrawingIcon(icon);
            ASSERT_NE(b, nullptr);
            ASSERT_TRUE(b->GetAction()) << "does nothing";
            b->OnSelect(Zorvik::SupportedControls::ScreenTouch);
        });
        EXPECT_TRUE(Run([&] { return m.Do([&] { return menu()->m_selected == it->second; }); }, 60));
    }
}

}  // namespace
