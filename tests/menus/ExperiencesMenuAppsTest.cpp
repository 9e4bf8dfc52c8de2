// The host's experiences and theatres grid between signed-in apps on a relay
// on loopback: Ada hosts, Ben has joined her session. Each app carries the
// system menu with the app's shipped globals.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "experiences/ExperienceLibrary.h"
#include "foundation/EventHandlers.h"
#include "foundation/HandlerKey.h"
#include "foundation/SupportedControls.h"
#include "library/ContentLibraryFeatured.h"
#include "library/records/LibraryFile.h"
#include "media/MovieStreams.h"
#include "menus/ExperiencesMenu.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "menus/WheelGlobals.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/math/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UiReadBack.h"
#include "support/BareRelaySocket.h"
#include "support/InView.h"
#include "support/SessionApp.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"
#include "xr/head/Head.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

ZorvikTest::SessionAppOptions WithGlobals() {
    ZorvikTest::SessionAppOptions o;
    o.build = [] { WheelTest::InstallShippedGlobals(); };
    return o;
}

std::string Current(SessionApp& m) {
    return m.Do([&] { return m.library->currentExperience ? m.library->currentExperience->experienceID : std::string("-"); });
}

// The grid's bubbles by the experience each shows.
std::map<std::string, BubbleNode2*> Shown() {
    std::map<std::string, BubbleNode2*> out;
    ExperiencesMenu* menu = ExperiencesMenu::MenuUI();
    if (!menu || !menu->grid) return out;
    for (BubbleNode2* b : menu->grid->GetNodes()) {
        const auto it = menu->nodes.find(b);
        if (it != menu->nodes.end() && b->populated()) out[it->second] = b;
    }
    return out;
}

// The names of the main level's child bubbles.
std::vector<std::string> MainLevelChildren() {
    std::vector<std::string> names;
    SystemBubbleMenu* menu = SystemBubbleMenu::ActiveSystemBubbleMenu();
    if (!menu || !menu->m_bubbles2 || !menu->m_bubbles2->center()) return names;
    for (const auto& child : menu->m_bubbles2->center()->children)
        if (child) names.push_back(child->gameObject()->name());
    return names;
}

// The grid's bubble whose label `label` the screen shows through the
// cameras, faded in wholly (a user reads it), drawn inside the screen's
// pixels at a fingertip's size (where a user presses it), or null.
BubbleNode2* OnScreen(const std::string& label) {
    const Engine::UiReadBack shown = Engine::UiReadBack::OfScreen();
    for (const Engine::UiReadBackItem& item : shown.items()) {
        if (item.text != label || !item.visible || item.alpha < 0.99f || !item.graphic) continue;
        if (item.path.find("/" + std::string(ExperiencesMenu::kGridName) + "/") == std::string::npos) continue;
        auto* bubble = item.graphic->gameObject()->GetComponentInParent<BubbleNode2>();
        if (bubble && bubble->GetAction() && LabelledBubbles::Pressable(shown, bubble)) return bubble;
    }
    return nullptr;
}

// Where the screen draws the grid's labels, for a failure's message.
std::string GridLabels() {
    std::string shown;
    const Engine::UiReadBack back = Engine::UiReadBack::OfScreen();
    for (const Engine::UiReadBackItem& item : back.items()) {
        if (item.path.find("/" + std::string(ExperiencesMenu::kGridName) + "/") == std::string::npos ||
            item.text.empty())
            continue;
        const Engine::Rect& r = item.screenRect;
        shown += "[" + item.text + " at " + std::to_string(r.center().x) + ", " + std::to_string(r.center().y) + ", " +
                 std::to_string(r.width) + " x " + std::to_string(r.height) + (item.visible ? "" : ", hidden") + "] ";
    }
    return shown.empty() ? "no grid" : shown;
}

class ExperiencesMenuAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void Host() { a = &AddApp("Ada", WithGlobals()); }
    void HostAndGuest() {
        Host();
        b = &AddApp("Ben", WithGlobals());
        ASSERT_TRUE(AllOnline());
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        ASSERT_TRUE(Run([&] {
            return b->Idle() && MemberOf(*b, *a, *b) && b->Do([&] {
                       return !b->library->IsLoading() && NetObjects::ActiveSession() &&
                              NetObjects::ActiveSession()->info.m_sessionID == SessionApp::Session(*a);
                   });
        }));
    }
    // The main menu open, then the grid from its bubble's action.
    void OpenGrid(SessionApp& m, bool theatres) {
        m.Do([&] {
            SystemBubbleMenu::ShowMainMenu();
        });
        m.h.StepFrames(10);
        m.Do([&] {
            ExperiencesMenu::Create(theatres);
        });
        m.h.StepFrames(10);
    }
    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
};

}  // namespace

TEST_F(ExperiencesMenuAppsTest, TheHostsGridListsTheLibraryThreeByThreeAndSelectingOneLoadsItOnBoth) {
    ASSERT_NO_FATAL_FAILURE(HostAndGuest());
    std::vector<std::string> layouts;
    a->Do([&] {
        EventHandlers::Add(Handler<void(const void*, BubbleNode2::UIEvent&)>(
            HandlerKey(&layouts, 1), [&](const void*, BubbleNode2::UIEvent& e) {
                if (e.eventType == BubbleNode2::UIEvent::UIEventType::Layout) layouts.push_back(e.name);
            }));
    });
    ASSERT_NO_FATAL_FAILURE(OpenGrid(*a, false));
    std::vector<std::string> listed;
    a->Do([&] {
        ExperiencesMenu* menu = ExperiencesMenu::MenuUI();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->grid);
        Grid& grid = *menu->grid;
        EXPECT_EQ(grid.gameObject()->name(), "ShowExperiences");
        EXPECT_EQ(grid.numRows, 3);
        EXPECT_EQ(grid.nodeWidth, 178);
        EXPECT_EQ(grid.nodeHeight, 104);
        EXPECT_EQ(grid.gap, 40);
        listed = a->library->AvailableExperiencesSorted();
        ASSERT_GE(listed.size(), 4u);
        EXPECT_EQ(static_cast<int>(grid.ItemCount()), static_cast<int>(listed.size()));
        EXPECT_EQ(grid.numColumns, std::min(3, static_cast<int>((listed.size() + 2) / 3)));
        const auto* items = grid.Items<std::string>();
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(*items, listed) << "in the library list's order";
        // Every bubble in view names its experience and carries the destination frame.
        const auto shown = Shown();
        EXPECT_GE(shown.size(), std::min<std::size_t>(listed.size(), 9));
        for (const auto& [id, bubble] : shown) {
            SCOPED_TRACE(id);
            EXPECT_EQ(bubble->GetLabelText(), a->library->GetFeatureSet(id).GetName().value_or(id));
            EXPECT_TRUE(bubble->GetLabelAlwaysVisible());
            EXPECT_EQ(bubble->bubble->cutoutChild, NodeUI::GlobalSprite("DestinationFrame"));
            EXPECT_EQ(bubble->bubbleType, BubbleType::SelectMajor);
        }
    });
    EXPECT_NE(std::find(layouts.begin(), layouts.end(), "MENU_DESTINATIONS"), layouts.end());

    // The guest has neither bubble on the main level.
    b->Do([&] {
        SystemBubbleMenu::ShowMainMenu();
    });
    b->h.StepFrames(10);
    const auto guest = b->Do([] { return MainLevelChildren(); });
    EXPECT_FALSE(guest.empty());
    EXPECT_EQ(std::count(guest.begin(), guest.end(), "EXPERIENCES"), 0);
    EXPECT_EQ(std::count(guest.begin(), guest.end(), "THEATRES"), 0);

    // Ada selects Beach: the menus close and both load it.
    a->Do([&] {
        BubbleNode2* beach = Shown()["Beach"];
        ASSERT_NE(beach, nullptr);
        ASSERT_TRUE(beach->GetAction());
        beach->GetAction()(beach);
    });
    ASSERT_TRUE(Run([&] {
        return Current(*a) == "Beach" && Current(*b) == "Beach" && !a->Do([&] { return a->library->IsLoading(); }) &&
               !b->Do([&] { return b->library->IsLoading(); });
    }, 6000));
    EXPECT_FALSE(a->Do([] { return ExperiencesMenu::MenuObject() != nullptr; }));
    EXPECT_FALSE(a->Do([] { return SystemBubbleMenu::IsActive(); }));
    a->Do([&] {
        EventHandlers::Remove(Handler<void(const void*, BubbleNode2::UIEvent&)>(HandlerKey(&layouts, 1), {}));
    });
}

TEST_F(ExperiencesMenuAppsTest, AnExperienceChangeForgedInTheHostsNameFromABareSocketChangesNeitherExperience) {
    ASSERT_NO_FATAL_FAILURE(HostAndGuest());
    const std::string before = Current(*a);
    ASSERT_EQ(Current(*b), before);
    ZorvikTest::BareRelaySocket socket(*relay);
    // The host's announce with another experience, laid out as the host lays it out.
    const auto forged = b->Do([&] {
        NetSession::Info info = NetSessions::GetSessionInfo(SessionApp::Session(*a))->info;
        info.extra.experienceID = std::string("Beach");
        info.extra.experienceStartTime = 0;
        return ZorvikTest::BareRelaySocket::Serialised(NetValue(info));
    });
    const auto stream = b->Do([&] { return NetSession::MakeSessionAnnounceStreamID(SessionApp::Session(*a))->Bytes(); });
    const auto hostId = SessionApp::Id(*a)->Bytes();
    // Unregistered, then registered as itself, then after claiming the host's id.
    socket.Send(forged, stream, hostId);
    socket.Register(ClientGUID::MakeNew("forger")->Bytes());
    Run([] { return false; }, 30);
    socket.Send(forged, stream, hostId);
    socket.Register(hostId);
    Run([] { return false; }, 30);
    socket.Send(forged, stream, hostId);
    Run([] { return false; }, 600);
    EXPECT_EQ(Current(*a), before);
    EXPECT_EQ(Current(*b), before);
    EXPECT_FALSE(b->Do([&] { return b->library->IsLoading(); }));
    EXPECT_EQ(b->Do([&] { return NetSessions::GetSessionInfo(SessionApp::Session(*a))->info.extra.experienceID; }),
              std::optional<std::string>(before));
}

TEST_F(ExperiencesMenuAppsTest, ATheatreShowsARedPipWithItsUnwatchedCountAndNoneWithoutUnwatchedMovies) {
    ASSERT_NO_FATAL_FAILURE(Host());
    const std::vector<std::string> theatres = a->Do([&] { return a->library->AvailableTheatreExperiences(); });
    ASSERT_FALSE(theatres.empty());
    const std::string theatre = theatres.front();
    for (const int unwatched : {3, 0}) {
        SCOPED_TRACE(unwatched);
        a->Do([&] {
            if (!MovieStreams::exists()) {
                auto* go = Engine::GameObject::Create("MovieStreams");
                Engine::Object::DontDestroyOnLoad(go);
                go->AddComponent<MovieStreams>();
            }
            MovieStreams::Movies feed;
            for (int i = 0; i < 4; ++i) {
                MovieEntry e;
                e.theatre = theatre;
                e.url = "https://example.org/movie" + std::to_string(i);
                e.unwatched = i < unwatched;
                feed.movies.push_back(e);
            }
            MovieStreams::instance()->currentMovies = feed;
            MovieStreams::instance()->Theatres.clear();
        });
        ASSERT_NO_FATAL_FAILURE(OpenGrid(*a, true));
        a->Do([&] {
            ExperiencesMenu* menu = ExperiencesMenu::MenuUI();
            ASSERT_TRUE(menu && menu->grid);
            EXPECT_EQ(menu->grid->numRows, 2) << "theatres come in two rows";
            BubbleNode2* bubble = Shown()[theatre];
            ASSERT_NE(bubble, nullptr);
            ASSERT_TRUE(bubble->pip && bubble->pipLabel);
            if (unwatched > 0) {
                EXPECT_TRUE(bubble->pip->enabled());
                EXPECT_EQ(bubble->pip->color, Engine::Color(1, 0, 0, 1));
                EXPECT_EQ(bubble->pipLabel->text, std::to_string(unwatched));
            } else {
                EXPECT_FALSE(bubble->pip->enabled());
            }
            SystemMenu::Close();
        });
        a->h.StepSeconds(2);
        ASSERT_FALSE(a->Do([] { return ExperiencesMenu::MenuObject() != nullptr; }));
    }
}

TEST_F(ExperiencesMenuAppsTest, AMissingOrUnusableThumbnailIsLoggedAndTheBubbleKeepsItsLook) {
    ASSERT_NO_FATAL_FAILURE(Host());
    // Cave's thumbnail is a text, not a picture; Beach's is a picture; the others have none.
    a->Resources().Write("Cave_thumbnail.txt", "not a picture");
    std::filesystem::copy_file(a->Resources().path() / "Avatar/Icons/Gesture_Wave.png",
                               a->Resources().path() / "Beach_thumbnail.png");
    a->h.ClearLog();
    ASSERT_NO_FATAL_FAILURE(OpenGrid(*a, false));
    a->h.StepFrames(20);
    a->Do([&] {
        auto shown = Shown();
        ASSERT_TRUE(shown.count("Lounge") && shown.count("Cave") && shown.count("Beach"));
        a->h.ExpectLogged("No thumbnail for Lounge");
        a->h.ExpectLogged("Cannot use thumbnail for Cave: Cave_thumbnail is TextAsset");
        a->h.ExpectNotLogged("No thumbnail for Beach");
        // Lounge and Cave keep the bubble's own background; Beach shows its picture.
        for (const char* id : {"Lounge", "Cave"}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(shown[id]->iconBG->sprite, nullptr);
        }
        ASSERT_NE(shown["Beach"]->iconBG->sprite, nullptr);
    });
}

// The grid offers destinations only: the avatar editor's private room is
// not among them (the editor still enters it). The shipped thumbnails are
// sprites, and the bubbles show them.
TEST_F(ExperiencesMenuAppsTest, TheEditorsRoomIsNoDestinationAndTheShippedThumbnailSpritesShow) {
    ASSERT_NO_FATAL_FAILURE(Host());
    a->h.ClearLog();
    ASSERT_NO_FATAL_FAILURE(OpenGrid(*a, false));
    a->h.StepFrames(20);
    a->Do([&] {
        ExperiencesMenu* menu = ExperiencesMenu::MenuUI();
        ASSERT_TRUE(menu && menu->grid);
        const auto* items = menu->grid->Items<std::string>();
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(std::count(items->begin(), items->end(), std::string(ExperienceLibrary::kCustomisationID)), 0);
        EXPECT_TRUE(a->library->IsAvailable(ExperienceLibrary::kCustomisationID)) << "the editor still enters it";
        const auto shown = Shown();
        int pictured = 0;
        for (const char* id : {"Library", "Arctic", "VuzIvorada360", "Gallery", "VideoBowl"}) {
            const auto it = shown.find(id);
            if (it == shown.end()) continue;
            SCOPED_TRACE(id);
            a->h.ExpectNotLogged(std::string("Cannot use thumbnail for ") + id + ": " + id + "_thumbnail is Sprite");
            ASSERT_NE(it->second->iconBG->sprite, nullptr);
            EXPECT_EQ(it->second->iconBG->sprite->name(), std::string(id) + "_thumbnail");
            ++pictured;
        }
        EXPECT_GE(pictured, 1) << "a shipped experience is in view";
    });
}

TEST_F(ExperiencesMenuAppsTest, SelectingTheCurrentExperienceOnlyClosesAndASecondCreateChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(Host());
    ASSERT_NO_FATAL_FAILURE(OpenGrid(*a, false));
    const std::string before = Current(*a);
    a->Do([&] {
        Engine::GameObject* first = ExperiencesMenu::MenuObject();
        ASSERT_NE(first, nullptr);
        ExperiencesMenu::Create(true);
        EXPECT_EQ(ExperiencesMenu::MenuObject(), first);
        EXPECT_FALSE(ExperiencesMenu::MenuUI()->showingTheatres);
        BubbleNode2* current = Shown()[before];
        ASSERT_NE(current, nullptr);
        current->GetAction()(current);
    });
    a->h.StepSeconds(2);
    EXPECT_FALSE(a->Do([] { return ExperiencesMenu::MenuObject() != nullptr; }));
    EXPECT_FALSE(a->Do([&] { return a->library->IsLoading(); }));
    EXPECT_EQ(Current(*a), before);
}

// The grid where its user looks: an experience's bubble, found where the
// screen shows it, loads that experience, on a headset's view away from the
// world's origin and on the phone's single view alike.
TEST_F(ExperiencesMenuAppsTest, AGridsBubbleShowsWhereItsUserLooksAndLoadsItsExperience) {
    for (const ZorvikTest::InView& view : ZorvikTest::kInViews) {
        SCOPED_TRACE(view.name);
        ZorvikTest::SessionAppOptions o = view.Options(WithGlobals());
        SessionApp& m = AddApp(view.app(), std::move(o));
        ASSERT_TRUE(AllOnline());
        m.Do([&] {
            view.Seat();
        });
        ASSERT_NO_FATAL_FAILURE(OpenGrid(m, false));
        // The first experience of the library's list other than the current one.
        const std::string here = Current(m);
        std::string id, label;
        m.Do([&] {
            for (const std::string& e : m.library->AvailableExperiencesSorted()) {
                if (e == here) continue;
                id = e;
                label = m.library->GetFeatureSet(e).GetName().value_or(e);
                break;
            }
        });
        ASSERT_FALSE(id.empty());
        const bool shown = Run([&] { return m.Do([&] { return OnScreen(label) != nullptr; }); }, 60 * 5);
        EXPECT_TRUE(shown) << "the grid draws " << m.Do([] { return GridLabels(); });
        if (!shown) continue;
        m.Do([&] {
            OnScreen(label)->OnSelect(view.headset ? SupportedControls::Gaze : SupportedControls::ScreenTouch);
        });
        EXPECT_TRUE(Run([&] { return Current(m) == id && !m.Do([&] { return m.library->IsLoading(); }); }, 6000));
        EXPECT_FALSE(m.Do([] { return ExperiencesMenu::MenuObject() != nullptr; }));
    }
}

// The main menu where its user looks: its EXPERIENCES bubble, drawn where a
// user presses it, opens the grid, on a headset's view away from the world's
// origin and on the phone's single view alike.
TEST_F(ExperiencesMenuAppsTest, TheMainMenusExperiencesBubbleShowsWhereItsUserLooksAndOpensTheGrid) {
    for (const ZorvikTest::InView& view : ZorvikTest::kInViews) {
        SCOPED_TRACE(view.name);
        SessionApp& m = AddApp(view.app(), view.Options(WithGlobals()));
        ASSERT_TRUE(AllOnline());
        m.Do([&] {
            view.Seat();
            SystemBubbleMenu::ShowMainMenu();
        });
        auto experiences = [] {
            SystemBubbleMenu* menu = SystemBubbleMenu::ActiveSystemBubbleMenu();
            BubbleNode2* b = menu ? menu->m_currentExperiencesBubble.get() : nullptr;
            return b && b->GetAction() && LabelledBubbles::Pressable(Engine::UiReadBack::OfScreen(), b) ? b : nullptr;
        };
        const bool shown = Run([&] { return m.Do([&] { return experiences() != nullptr; }); }, 60 * 5);
        EXPECT_TRUE(shown) << "the main menu's EXPERIENCES bubble is not where a user presses it";
        if (!shown) continue;
        m.Do([&] { experiences()->OnSelect(view.headset ? SupportedControls::Gaze : SupportedControls::ScreenTouch); });
        EXPECT_TRUE(Run([&] { return m.Do([] { return ExperiencesMenu::MenuObject() != nullptr; }); }, 120));
    }
}

TEST(ExperiencesMenu, AFeaturedPackageMarksTheExperienceItsExtensionNamesInAnyLetterCase) {
    ZorvikTest::RuntimeHarness h;
    auto* menu = Engine::GameObject::Create("Menu")->AddComponent<ExperiencesMenu>();
    EXPECT_FALSE(menu->GetIsFeatured("Arctic")) << "nothing read yet";
    const auto file = [](const char* name, const char* mediaType) {
        return std::make_shared<LibraryFile>(std::string("f-") + name, name, mediaType, 10, "", "");
    };
    menu->featuredFiles = {file("pack.ARCTIC", LibraryFile::ASSET_BUNDLE), file("photo.beach", "image/jpeg"),
                           file("noextension", LibraryFile::ASSET_BUNDLE)};
    menu->featuredRead = true;
    struct Case {
        const char* id;
        bool featured;
    };
    for (const Case c : {Case{"Arctic", true}, Case{"arctic", true}, Case{"Beach", false}, Case{"noextension", false},
                         Case{"Lounge", false}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(menu->GetIsFeatured(c.id), c.featured);
    }
}
