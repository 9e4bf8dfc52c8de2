// The galleries' select bubble where their host looks for it: a signed-in
// app, alone in its session (so its host), in a shipped experience with a
// gallery (Gallery's 2D screen, VuzIvorada360's 360 viewer), with the camera
// rig the boot places. The bubble is found in what the screen shows through
// the view's cameras and its overlays, drawn inside the screen, as a user
// finds it: on the phone flat on the screen below its centre, on a headset
// in front of the user at the stereo scale; selecting it opens the content
// library as a file selector.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "library/ContentLibraryUI.h"
#include "library/galleries/GalleryUI_2D.h"
#include "library/galleries/GalleryUI_360.h"
#include "library/pages/ContentLibraryBase.h"
#include "foundation/EventHandlers.h"
#include "foundation/SupportedControls.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Rect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReadBack.h"
#include "support/SessionApp.h"
#include "support/XRScript.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/UIStack.h"
#include "xr/head/Head.h"
#include "xr/reality/ViewModeChanged.h"

namespace {

using ViewMode = Zorvik::ViewModeChanged::ViewMode;
using ZorvikTest::SessionApp;

constexpr const char* kSelect = "Select Image";

// Where the screen shows the bubble labelled `label`: the union of its
// visible graphics' rectangles, in screen pixels, and whether its canvas is
// a flat overlay.
struct Shown {
    Zorvik::BubbleNode2* bubble = nullptr;
    Engine::Rect rect;
    bool overlay = false;
};

std::optional<Shown> OnScreen(const std::string& label) {
    std::optional<Shown> out;
    float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    const Engine::UiReadBack screen = Engine::UiReadBack::OfScreen();
    for (const Engine::UiReadBackItem& item : screen.items()) {
        if (!item.visible || !item.graphic) continue;
        auto* b = item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>();
        if (!b || b->GetLabelText() != label) continue;
        const Engine::Rect& r = item.screenRect;
        if (!out) {
            out = Shown{b, {}, item.canvas && item.canvas->renderMode == Engine::RenderMode::ScreenSpaceOverlay};
            xmin = r.xMin(), ymin = r.yMin(), xmax = r.xMax(), ymax = r.yMax();
        } else if (b == out->bubble) {
            xmin = std::min(xmin, r.xMin()), ymin = std::min(ymin, r.yMin());
            xmax = std::max(xmax, r.xMax()), ymax = std::max(ymax, r.yMax());
        }
    }
    if (out) out->rect = Engine::Rect::MinMaxRect(xmin, ymin, xmax, ymax);
    return out;
}

// Wholly inside the screen's pixels.
bool InsideTheScreen(const Engine::Rect& r) {
    return r.width > 0 && r.height > 0 && r.xMin() >= 0 && r.yMin() >= 0 &&
           r.xMax() <= static_cast<float>(Engine::Screen::width()) &&
           r.yMax() <= static_cast<float>(Engine::Screen::height());
}

// Its centre inside the screen's pixels (the rest a glance away).
bool CentredOnTheScreen(const Engine::Rect& r) {
    return r.width > 0 && r.height > 0 && r.center().x >= 0 && r.center().y >= 0 &&
           r.center().x <= static_cast<float>(Engine::Screen::width()) &&
           r.center().y <= static_cast<float>(Engine::Screen::height());
}

// "[label (x, y w x h)] ..." of every labelled bubble the screen shows, for a failure.
std::string Seen() {
    std::string out;
    const Engine::UiReadBack screen = Engine::UiReadBack::OfScreen();
    for (const Engine::UiReadBackItem& item : screen.items()) {
        if (!item.visible || !item.graphic || item.text.empty()) continue;
        const Engine::Rect& r = item.screenRect;
        out += "[" + item.text + " (" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + " " +
               std::to_string(int(r.width)) + " x " + std::to_string(int(r.height)) + ")] ";
    }
    return out.empty() ? "no text" : out;
}

struct Case {
    const char* experience;
    bool threeSixty;
};

const Case kCases[] = {{"Gallery", false}, {"VuzIvorada360", true}};

class GallerySelectAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // The app's gallery object, set up, in that experience.
    SessionApp& AddHost(const Case& k, bool headset) {
        ZorvikTest::SessionAppOptions o;
        o.talk = true;
        o.headset = headset;
        o.cameraRig = true;
        o.profile = {{"completed", {{"onboarding", true}, {"FileShareLibraryTutorial", true}}}};
        o.build = [] {
            for (const char* part : {"System/BackgroundTasks", "System/FileCache", "System/ContentLibrary"})
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(part)));
        };
        SessionApp& m = AddApp(headset ? "Hal" : "Pia", std::move(o));
        EXPECT_TRUE(AllOnline());
        EXPECT_TRUE(m.Do([&] { return m.library->Load(k.experience); }));
        EXPECT_TRUE(Run([&] { return m.Do([&] { return !m.library->IsLoading() && Select(k) != nullptr; }); }, 6000))
            << k.experience << ": the gallery never made its select bubble";
        return m;
    }
    static Zorvik::BubbleNode2* Select(const Case& k) {
        if (k.threeSixty) {
            auto* g = Engine::Object::FindObjectOfType<Zorvik::GalleryUI_360>();
            return g && g->enabled() ? g->select.get() : nullptr;
        }
        auto* g = Engine::Object::FindObjectOfType<Zorvik::GalleryUI_2D>();
        return g && g->enabled() ? g->select.get() : nullptr;
    }
    // The bubble shows on the screen: on the phone wholly, as a flat overlay;
    // on a headset through the eyes, with its centre in their view.
    ::testing::AssertionResult ShowsInside(SessionApp& m, bool phone) {
        if (!Run([&] {
                return m.Do([&] {
                    const auto shown = OnScreen(kSelect);
                    return shown && shown->overlay == phone &&
                           (phone ? InsideTheScreen(shown->rect) : CentredOnTheScreen(shown->rect));
                });
            }, 600))
            return ::testing::AssertionFailure() << "the screen shows " << m.Do([] { return Seen(); });
        return ::testing::AssertionSuccess();
    }
    // The bubble's centre in the eye's own space (x right, y up, z ahead).
    static Engine::Vector3 FromTheHead(Zorvik::BubbleNode2* b) {
        Engine::Transform* eye = Zorvik::Head::instance()->ActiveCameraTransform();
        return eye->InverseTransformPoint(b->transform()->position());
    }
    // Selecting the bubble opens the library's images page to pick a file from.
    ::testing::AssertionResult OpensTheFileSelector(SessionApp& m) {
        if (!m.Do([] {
                const auto shown = OnScreen(kSelect);
                if (!shown) return false;
                shown->bubble->OnSelect(Zorvik::SupportedControls::ScreenTouch);
                return true;
            }))
            return ::testing::AssertionFailure() << "no bubble to select";
        const auto picking = [&] {
            return m.Do([] {
                Zorvik::ContentLibraryUI* root = Zorvik::ContentLibraryUI::m_contentLibraryUI();
                Zorvik::ContentLibraryBase* images = root ? root->m_imagesUI.get() : nullptr;
                const auto& stack = Zorvik::UIStack::instance()->GetObjectStack();
                return images && images->selectingImage() && !stack.empty() &&
                       stack.back().get() == images->gameObject();
            });
        };
        if (!Run(picking, 300)) return ::testing::AssertionFailure() << "the file selector did not open";
        return ::testing::AssertionSuccess();
    }
};

// On the phone the bubble is a flat overlay, 180 points below the screen's
// centre, wherever the gallery stands in the scene and the phone looks.
TEST_F(GallerySelectAppsTest, OnThePhoneTheHostsSelectBubbleShowsBelowTheScreensCentreAndOpensTheFileSelector) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.experience);
        SessionApp& m = AddHost(k, false);
        ASSERT_TRUE(ShowsInside(m, true));
        m.Do([] {
            const Engine::Rect r = OnScreen(kSelect)->rect;
            const float w = static_cast<float>(Engine::Screen::width());
            const float h = static_cast<float>(Engine::Screen::height());
            EXPECT_NEAR(r.center().x, w / 2, 1.0f) << "centred across";
            EXPECT_LT(r.yMax(), h / 2) << "below the centre";
            EXPECT_GT(r.center().y, h / 2 - 250) << "near it: 180 points at the canvas's scale";
        });
        EXPECT_TRUE(OpensTheFileSelector(m));
        StopLastApp();
    }
}

// On a headset the bubble's canvas stands in front of the user at the
// stereo scale; when the view turns to the phone's the bubble turns to the
// phone's screen, and when it turns back it stands before the user again.
TEST_F(GallerySelectAppsTest, OnAHeadsetTheSelectBubbleStandsBeforeTheUserAndFollowsTheViewBothWays) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.experience);
        SessionApp& m = AddHost(k, true);
        const auto beforeTheUser = [&] {
            ASSERT_TRUE(ShowsInside(m, false));
            m.Do([&] {
                Zorvik::BubbleNode2* b = OnScreen(kSelect)->bubble;
                const Engine::Vector3 at = FromTheHead(b);
                EXPECT_GT(at.z, 1.0f) << "ahead";
                EXPECT_LT(at.z, 2.5f) << "within reach of a look";
                EXPECT_LT(std::abs(at.x), 2.0f);
                EXPECT_LT(std::abs(at.y), 2.0f);
                EXPECT_NEAR(b->transform()->lossyScale().x, 0.005f, 1e-4f) << "the stereo scale";
            });
        };
        ASSERT_NO_FATAL_FAILURE(beforeTheUser());

        // The stereo display stops and starts again, each change announced
        // as the reality switch announces the end of a switch.
        const auto view = [&](bool stereo) {
            m.Do([&] {
                ZorvikTest::SetStereo(stereo);
                Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(stereo ? ViewMode::Stereo : ViewMode::Mono));
            });
        };
        view(false);
        EXPECT_TRUE(ShowsInside(m, true)) << "on the phone's view";
        view(true);
        ASSERT_NO_FATAL_FAILURE(beforeTheUser()) << "back on the headset's";
        EXPECT_TRUE(OpensTheFileSelector(m));
        StopLastApp();
    }
}

}  // namespace
