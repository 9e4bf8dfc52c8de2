// The options menu's "Profiling" item in signed-in apps started as the app
// starts, with the developer-zone check placed as the boot places it and its
// page on loopback: the item shows only in a development build (the device
// description's flag) inside the studio (the page's five words), and
// selecting it draws the profiling menu into the system menu's bubbles,
// whose "Toggle FPS" shows the live overlay in front of the head. The same
// build offers "Developer Tools", whose items switch on the tools the boot
// places switched off, and the selection wheel's "Debug: All Gestures".

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ResourcesDir.h"
#include "backend/ServerStatus.h"
#include "ar/ARCompassHeadingTest.h"
#include "ar/drop/ARRecordingDebugMenu.h"
#include "devtools/DoSelfie.h"
#include "devtools/MockUp.h"
#include "devtools/NetLogReceiver.h"
#include "devtools/NotifyCPU.h"
#include "devtools/Output360Pano.h"
#include "devtools/ProfilerLive.h"
#include "devtools/StillFrameRecorder.h"
#include "devtools/ProfilingMenu.h"
#include "foundation/Hex.h"
#include "menus/MiniMenu.h"
#include "menus/OptionsMenu.h"
#include "menus/SelectionWheel.h"
#include "devtools/StudioTools.h"
#include "menus/SystemMenu.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/WheelGlobals.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/render/TextMesh.h"
#include "standin/LoopbackHttpServer.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"
#include "xr/head/Head.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;
using Names = std::vector<std::string>;

namespace {

// These words feed the salted digests in Description, while kAllFive carries the same words in
// plain text. The two must change together, and the four-word page in the handler below with them,
// or the studio cases stop meaning what they say.
const std::vector<std::string> kWords = {"aurora", "basalt", "cobalt", "dunes", "ember"};
const char* kAllFive = "<html><p>aurora</p><p>basalt</p><p>cobalt</p>\n<p>dunes</p><p>ember</p></html>";

// EVP_Digest reports the digest's length in n, which is 16 for MD5. Only those bytes are
// converted, since the buffer has the size of the largest digest and its tail is not filled.
std::string Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
    return Hex::FromBytes(std::span<const std::uint8_t>(digest, n));
}

// Apps, page and request counter share one fixture per test. Anything that touches an app's
// objects goes through SessionApp::Do, and Run polls a condition while the apps advance. Engine
// pointers are fetched again inside each Do instead of being carried from one call to the next.
class ProfilingEntryAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // The page has to be listening before a test body calls Description, because the port chosen
    // here is written into the device's settings.
    void SetUp() override {
        SessionAppsTest::SetUp();
        port = page.Start();
    }

    // The stock description; with a page, its dev-zone settings point at
    // the page served under that path; with the flag, a development build.
    std::string Description(const char* id, const std::string& path, bool developmentBuild) {
        // Each call parses the stock file afresh, so changes made for one app don't leak into
        // another. A missing or malformed file makes parse throw, which fails the test.
        std::ifstream in(std::string(ZORVIK_RESOURCES_DIR) + "/device.json");
        nlohmann::json d = nlohmann::json::parse(in);
        d["device"]["uniqueIdentifier"] = id;
        // The flag is only ever switched on. With false the stock value stays untouched, which is
        // what the stock cases of the second test rely on.
        if (developmentBuild) d["application"]["developmentBuild"] = true;
        // Mounted storage, so that saved audio goes to its Downloads folder.
        d["storage"]["externalState"] = "mounted";
        // The id doubles as the folder name, so each app of a test has storage of its own. The
        // Save Audio step rebuilds this path from "ada-tools" and must use the same id.
        d["storage"]["externalPath"] = (std::filesystem::path(::testing::TempDir()) / id).string();
        // An empty path leaves the stock developer-zone settings as they are, so such an app never
        // learns the page's address.
        if (!path.empty()) {
            nlohmann::json digests = nlohmann::json::array();
            // For the first word the hashed text is "plumbaurorazephyr". The prefix and suffix
            // here must equal the two salt settings written below, otherwise the digests would no
            // longer describe the page's words under the salt that the app is given.
            for (const auto& w : kWords) digests.push_back(Md5Hex("plumb" + w + "zephyr"));
            d["settings"]["devZoneURL"] = "http://127.0.0.1:" + std::to_string(port) + path;
            d["settings"]["devZoneSaltPrefix"] = "plumb";
            d["settings"]["devZoneSaltSuffix"] = "zephyr";
            d["settings"]["devZoneDigests"] = digests;
        }
        return d.dump();
    }

    // The reference returned here is kept while further apps are added: the second test stores the
    // addresses of three apps before it uses the first. AddApp must therefore not move apps it has
    // already handed out.
    SessionApp& Add(const char* name, std::string description) {
        SessionAppOptions o;
        o.profile = {{"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
        o.deviceDescription = std::move(description);
        o.build = [] {
            WheelTest::InstallShippedGlobals();
            // The developer tools switched off, as the boot places them.
            for (const char* t : {"System/UISFX", "ZorvikGoogleVR", "System/Features", "System/DetectDevZone",
                                  "System/DeveloperTools", "System/DevCaptureTools"})
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(t)));
            // OpenWheel and WheelRing use MiniMenu::instance() without creating it, so it has to
            // exist from the app's build on.
            MiniMenu::Create();
        };
        return AddApp(name, std::move(o));
    }

    // The condition is false on its first n evaluations and true on the next. With n = 2 the
    // counter goes 1, 2, 3 and the third evaluation ends the run, within the limit of 4. That
    // spare evaluation keeps the limit from cutting the wait short.
    void Frames(int n) {
        int i = 0;
        Run([&] { return ++i > n; }, n + 2);
    }

    // The main menu opened and its OPTIONS bubble selected: the main
    // level's item names in order.
    Names OpenOptions(SessionApp& m) {
        // The main menu is opened only if none is active, so an already open menu is used as it
        // stands.
        m.Do([] {
            if (!SystemBubbleMenu::ActiveSystemBubbleMenu()) SystemBubbleMenu::ShowMainMenu();
            return 0;
        });
        // The bubble and its action can appear some frames after the menu itself. All three are
        // awaited because the next step calls the action through them.
        EXPECT_TRUE(Run([&] {
            return m.Do([] {
                SystemBubbleMenu* main = SystemBubbleMenu::ActiveSystemBubbleMenu();
                return main && main->m_currentOptionsBubble && main->m_currentOptionsBubble->GetAction();
            });
        })) << m.name << " has no OPTIONS bubble";
        m.Do([] {
            BubbleNode2* options = SystemBubbleMenu::ActiveSystemBubbleMenu()->m_currentOptionsBubble.get();
            // Calling the node's own action with the node as its argument selects it without
            // simulating any pointing. Select does the same for the items of a level.
            options->GetAction()(options);
            return 0;
        });
        Frames(2);
        return Items(m);
    }
    // Returns object names, not the visible text: the item named "Readouts" keeps that name while
    // its label changes from "Readouts: Off" to "Readouts: On". It lists whichever level is at the
    // centre now, so it serves for the main level and the tools level alike. With no bubbles or no
    // centre the list is empty.
    static Names Items(SessionApp& m) {
        return m.Do([] {
            Names names;
            NodeUI* ui = OptionsMenu::instance()->Bubbles();
            if (ui && ui->center())
                for (const auto& child : ui->center()->children)
                    if (child) names.push_back(child->gameObject()->name());
            return names;
        });
    }
    // The wheel opened on nothing (an empty seat's options): its ring's labels.
    Names OpenWheel(SessionApp& m) {
        m.Do([] {
            MiniMenu::instance()->Show(nullptr, false);
            return 0;
        });
        return WheelRing(m);
    }
    // Reads the innermost array of segments, Tiers[0], once the wheel reports Opened. The result
    // of the wait is not checked here, and a missing wheel or tier gives an empty list, so callers
    // check the ring for emptiness themselves.
    Names WheelRing(SessionApp& m) {
        Run([&] {
            return m.Do([] {
                SelectionWheel* w = MiniMenu::instance()->selectionWheel.get();
                return w && w->wheelState == SelectionWheel::State::Opened;
            });
        });
        return m.Do([] {
            Names labels;
            SelectionWheel* w = MiniMenu::instance()->selectionWheel.get();
            if (w && !w->Tiers.empty())
                for (const auto& seg : w->Tiers[0]) labels.push_back(seg.option.Label);
            return labels;
        });
    }
    // Selects the main level's item of that name.
    void Select(SessionApp& m, const std::string& name) {
        // An ASSERT leaves only the lambda it stands in, not the test, and needs a lambda that
        // returns nothing. A failure in here is recorded, and the frames below still run.
        m.Do([&] {
            NodeUI* ui = OptionsMenu::instance()->Bubbles();
            ASSERT_TRUE(ui && ui->center());
            for (const auto& child : ui->center()->children)
                if (child && child->gameObject()->name() == name) {
                    ASSERT_TRUE(child->GetAction()) << name;
                    child->GetAction()(child.get());
                    // Leaving at the first match means one call runs one action, and the failure
                    // below is reached only when no child has the name.
                    return;
                }
            ADD_FAILURE() << "no item " << name;
        });
        Frames(2);
    }
    // Finds the item by object name and returns its visible label. An unknown name gives "?",
    // which matches no expected label, so the comparison in the test fails and prints it.
    static std::string LabelOf(SessionApp& m, const std::string& name) {
        return m.Do([&] {
            for (const auto& child : OptionsMenu::instance()->Bubbles()->center()->children)
                if (child && child->gameObject()->name() == name) return child->GetLabelText();
            return std::string("?");
        });
    }
    static bool Has(const Names& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // Guards the request counter, which the page's handler writes and the test bodies read. Both
    // are declared before the page because members are destroyed in reverse order: the server goes
    // first, while what its handler captured still exists.
    std::mutex mutex;
    // Counts requests to any path, from all apps together. The second test depends on the exact
    // number.
    int served = 0;
    ZorvikTest::LoopbackHttpServer page{"dev-zone page", 4096,
                                        [this](MHD_Connection* c, const ZorvikTest::RecordedRequest& r, bool) {
                                            {
                                                // The lock covers just the increment and is released
                                                // before the reply is built and sent.
                                                std::lock_guard lock(mutex);
                                                ++served;
                                            }
                                            // "/four.html" lacks the last word.
                                            const std::string body = r.path == "/zone.html"
                                                                         ? std::string(kAllFive)
                                                                         : "<p>aurora basalt cobalt dunes</p>";
                                            // The status is 200 for the four-word page too, so an
                                            // app that stays outside the studio does so because of
                                            // the page's text and not because of a failed request.
                                            return ZorvikTest::LoopbackHttpServer::Reply(c, 200, body, "text/html");
                                        }};
    std::uint16_t port = 0;
};

// Both conditions are met here, so this is the positive counterpart of the next test. Each stage
// needs the one before it: studio found, item listed, item selected, entries built, overlay
// switched on.
TEST_F(ProfilingEntryAppsTest, InTheStudioADevelopmentBuildShowsProfilingAndSelectingItBuildsTheProfilingMenu) {
    SessionApp& ada = Add("Ada", Description("ada-device", "/zone.html", true));
    ASSERT_TRUE(AllOnline());
    // The page's answer arrives while frames run, so the flag is polled, and the options menu is
    // opened only after it has turned true.
    ASSERT_TRUE(Run([&] { return ada.Do([] { return ServerStatus::instance()->inStudio; }); }))
        << "the app never found itself in the studio";
    // Shows that the flag written into the description's JSON reaches the engine's own query.
    EXPECT_TRUE(ada.Do([] { return Engine::Application::isDevelopmentBuild(); }));

    const Names items = OpenOptions(ada);
    ASSERT_TRUE(Has(items, "Profiling")) << ::testing::PrintToString(items);
    // The item is looked up by object name and its title text is then compared separately, since
    // the two are independent. That is why this selection is spelled out instead of going through
    // Select.
    ada.Do([] {
        NodeUI* ui = OptionsMenu::instance()->Bubbles();
        for (const auto& child : ui->center()->children)
            if (child && child->gameObject()->name() == "Profiling") {
                ASSERT_TRUE(child->title());
                EXPECT_EQ(child->title()->text, "Profiling");
                child->GetAction()(child.get());
            }
    });
    Frames(2);
    ada.Do([] {
        NodeUI* ui = OptionsMenu::instance()->Bubbles();
        ASSERT_TRUE(ui && ui->center());
        // The centre node's name tells which level is displayed. Together with the pointer
        // comparison below it shows that the profiling menu took over the existing bubbles and did
        // not create a second set.
        EXPECT_EQ(ui->center()->gameObject()->name(), "Profiling") << "the profiling menu in the system menu's bubbles";
        auto* profiling = OptionsMenu::instance()->gameObject()->GetComponent<ProfilingMenu>();
        ASSERT_NE(profiling, nullptr) << "the menu component sits on the options menu's object";
        EXPECT_EQ(profiling->m_bubbles.get(), ui);
    });
    // An item without a title contributes an empty string instead of being dropped, so a gap shows
    // up at its own position in the comparison.
    const Names entries = ada.Do([] {
        Names titles;
        for (const auto& child : OptionsMenu::instance()->Bubbles()->center()->children)
            if (child) titles.push_back(child->title() ? child->title()->text : std::string());
        return titles;
    });
    // The whole list is compared, so order, count and the line breaks inside titles all matter.
    // "Benchmark timer: 1" includes a current value, so a different starting value would fail here
    // as well.
    const Names expected = {"Simple Benchmark",
                            "Event Benchmark",
                            "Multi Benchmark",
                            "Weekly Benchmark",
                            "Weekly Profiler Only",
                            "New\nDestination\n Benchmark",
                            "360 5 Times",
                            "360 5 Times\n+ Profiler",
                            "Toggle FPS",
                            "Toggle Temp",
                            "Toggle Average FPS",
                            "Mono Cam Deets",
                            "Set 60 FOV",
                            "Set 60 FOV\n+Reset Aspect",
                            "Benchmark timer: 1",
                            "Optimization\nToggles",
                            "Stitching\nTest",
                            "Texture\nPerformance"};
    EXPECT_EQ(entries, expected);

    // "Toggle FPS" puts the live overlay in front of the head, reading the frames.
    ada.Do([] {
        for (const auto& child : OptionsMenu::instance()->Bubbles()->center()->children)
            if (child && child->title() && child->title()->text == "Toggle FPS") child->GetAction()(child.get());
    });
    Frames(3);
    ada.Do([] {
        ASSERT_TRUE(ProfilerLive::exists());
        ProfilerLive* live = ProfilerLive::instance();
        EXPECT_TRUE(live->ShowFPS());
        EXPECT_TRUE(live->gameObject()->activeInHierarchy());
        // The overlay is a child of the head and sits one unit along its local z axis, so it moves
        // and turns with the head.
        EXPECT_EQ(live->transform()->parent(), Head::instance()->transform());
        EXPECT_EQ(live->transform()->localPosition(), Engine::Vector3(0, 0, 1));
        // Searching backwards from position 0 can match only at position 0, so this is a prefix
        // test. The figures themselves vary from run to run and are left out of the comparison.
        EXPECT_EQ(live->m_FPS_display->text.rfind("FPS  ", 0), 0u) << live->m_FPS_display->text;
        EXPECT_NE(live->m_FPS_display->text.find("\nTime "), std::string::npos) << live->m_FPS_display->text;
    });
}

// The first case has the flag without the studio, the second the studio without the flag, and the
// third has neither. All three apps run side by side against the one page.
TEST_F(ProfilingEntryAppsTest, OutsideTheStudioOrInTheStockDescriptionNoEntryShows) {
    struct Case {
        const char* name;
        const char* user;
        std::string description;
        bool inStudio;
    };
    const std::vector<Case> cases = {
        {"a development build whose page lacks a word", "Bea", Description("bea-device", "/four.html", true), false},
        {"the stock flag inside the studio", "Cal", Description("cal-device", "/zone.html", false), true},
        {"the stock description", "Dee", Description("dee-device", "", false), false},
    };
    // Filled in the order of cases, so index i names the same app in both lists.
    std::vector<SessionApp*> started;
    for (const Case& c : cases) started.push_back(&Add(c.user, c.description));
    ASSERT_TRUE(AllOnline());
    // Two of the three fetch the page; give the last answer a while to land.
    ASSERT_TRUE(Run([&] {
        std::lock_guard lock(mutex);
        return served == 2;
    }));
    // A false inStudio is also what an app shows before its answer has arrived. Without this extra
    // time the first case could pass without the page's words having been judged at all.
    RunFor(1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        SessionApp& m = *started[i];
        EXPECT_EQ(m.Do([] { return ServerStatus::instance()->inStudio; }), cases[i].inStudio);
        const Names ring = OpenWheel(m);
        // An empty ring would satisfy the absence check that follows without proving anything. The
        // options list is checked for emptiness for the same reason.
        EXPECT_FALSE(ring.empty());
        EXPECT_FALSE(Has(ring, MiniMenu::kAllGesturesLabel)) << ::testing::PrintToString(ring);
        m.Do([] {
            MiniMenu::instance()->Close();
            return 0;
        });
        // The wheel gets these frames to finish closing before the options menu is opened.
        Frames(30);
        const Names items = OpenOptions(m);
        EXPECT_FALSE(items.empty());
        EXPECT_FALSE(Has(items, "Profiling")) << ::testing::PrintToString(items);
        EXPECT_FALSE(Has(items, StudioTools::kItemName)) << ::testing::PrintToString(items);
        // Nor does the level build when asked directly.
        m.Do([] {
            StudioTools::Show(*OptionsMenu::instance(), nullptr);
            return 0;
        });
        // "Readouts" is the first item of the tools level, so its absence shows that the level was
        // not put at the centre.
        EXPECT_FALSE(Has(Items(m), "Readouts"));
        EXPECT_FALSE(m.Do([] { return Engine::Object::FindObjectOfType<NetLogReceiver>() != nullptr; }))
            << "the readouts stay off";
    }
    // Read again after the menus were opened in all three apps, so a late or repeated fetch would
    // show up as a count above 2.
    std::lock_guard lock(mutex);
    EXPECT_EQ(served, 2) << "nothing fetched without the settings";
}

// The steps build on each other: the wheel is closed before the options menu opens, the tools
// level then stays open through the single selections, and the two items that close the menu come
// last.
TEST_F(ProfilingEntryAppsTest, InTheStudioADevelopmentBuildOffersDeveloperToolsAndEachToolComesAlive) {
    SessionApp& ada = Add("Ada", Description("ada-tools", "/zone.html", true));
    ASSERT_TRUE(AllOnline());
    ASSERT_TRUE(Run([&] { return ada.Do([] { return ServerStatus::instance()->inStudio; }); }));

    // The selection wheel's last option opens every gesture in a wide grid,
    // keeping the ring and the wheel open.
    const Names ring = OpenWheel(ada);
    ASSERT_FALSE(ring.empty());
    // The position matters as well as the label, because the steps below take the option with
    // Tiers[0].back() instead of searching for it.
    EXPECT_EQ(ring.back(), MiniMenu::kAllGesturesLabel) << ::testing::PrintToString(ring);
    EXPECT_TRUE(ada.Do([] { return MiniMenu::instance()->selectionWheel->Tiers[0].back().option.Icon != nullptr; }))
        << "the global gestures icon";
    ada.Do([] {
        SelectionWheel* w = MiniMenu::instance()->selectionWheel.get();
        // Through its segment bubble, as a user selects it.
        BubbleNode2* b = w->Tiers[0].back().bubble.get();
        ASSERT_TRUE(b && b->GetAction());
        b->GetAction()(b);
    });
    // Both conditions are needed: the grid shows that the option was carried out, and the Opened
    // state shows that the wheel has settled again before its ring is compared.
    ASSERT_TRUE(Run([&] {
        return ada.Do([] {
            SelectionWheel* w = MiniMenu::instance()->selectionWheel.get();
            return w && w->m_grid && w->wheelState == SelectionWheel::State::Opened;
        });
    })) << "the wheel opens again with a grid";
    EXPECT_EQ(WheelRing(ada), ring) << "the same ring";
    ada.Do([] {
        EXPECT_TRUE(MiniMenu::isOpen()) << "the option leaves the mini menu open";
        Grid* grid = MiniMenu::instance()->selectionWheel->m_grid.get();
        EXPECT_EQ(grid->scrollSpeedZone, 500);
        EXPECT_EQ(grid->scrollSpeed, 250);
        MiniMenu::instance()->Close();
    });
    Frames(30);

    const Names items = OpenOptions(ada);
    ASSERT_TRUE(Has(items, StudioTools::kItemName)) << ::testing::PrintToString(items);
    Select(ada, StudioTools::kItemName);
    const Names tools = Items(ada);
    const Names expected = {"Readouts",   "Selfie",         "Panorama",    "Record Frames", "Save Audio",
                            "View Image", "Drop Recording", "Compass Test"};
    // Fatal on a mismatch, because the rest of the test selects items by these names.
    ASSERT_EQ(tools, expected);

    // Readouts: the CPU and frame-rate readouts and the relay log receiver run.
    EXPECT_EQ(LabelOf(ada, "Readouts"), "Readouts: Off");
    // The receiver must be absent beforehand, otherwise finding it after the selection would not
    // show that the selection brought it to life.
    EXPECT_FALSE(ada.Do([] { return Engine::Object::FindObjectOfType<NetLogReceiver>() != nullptr; }));
    Select(ada, "Readouts");
    EXPECT_EQ(LabelOf(ada, "Readouts"), "Readouts: On");
    ada.Do([] {
        auto* receiver = Engine::Object::FindObjectOfType<NetLogReceiver>();
        ASSERT_NE(receiver, nullptr) << "the relay log receiver is live";
        EXPECT_TRUE(receiver->isActiveAndEnabled());
        auto* cpu = Engine::Object::FindObjectOfType<NotifyCPU>();
        ASSERT_NE(cpu, nullptr);
        EXPECT_TRUE(cpu->isActiveAndEnabled());
    });

    // Panorama and frame recorder switch on and back off.
    Select(ada, "Panorama");
    EXPECT_EQ(LabelOf(ada, "Panorama"), "Panorama: On");
    EXPECT_TRUE(ada.Do([] { return Engine::Object::FindObjectOfType<Output360Pano>() != nullptr; }));
    Select(ada, "Panorama");
    EXPECT_EQ(LabelOf(ada, "Panorama"), "Panorama: Off");
    Select(ada, "Record Frames");
    // Finding the recorder is not enough; it must also have been told to record.
    EXPECT_TRUE(ada.Do([] {
        auto* r = Engine::Object::FindObjectOfType<StillFrameRecorder>();
        return r && r->StartRecording;
    }));
    Select(ada, "Record Frames");
    // This is satisfied either by an idle recorder or by none being found, so it does not depend
    // on whether switching off removes the object.
    EXPECT_FALSE(ada.Do([] {
        auto* r = Engine::Object::FindObjectOfType<StillFrameRecorder>();
        return r && r->StartRecording;
    }));

    // Selfie: the first numbered screenshot in the data folder.
    Select(ada, "Selfie");
    Frames(2);
    EXPECT_TRUE(ada.Do([] { return std::filesystem::exists(DoSelfie::Folder() + "Selfie_0.png"); }));

    // Save Audio: five seconds of what the listener hears, in Downloads.
    const std::filesystem::path downloads = std::filesystem::path(::testing::TempDir()) / "ada-tools" / "Download";
    // The folder is emptied first, because a file left by an earlier run would end the wait below
    // at once. It also keeps index 0 the right one for the file name.
    std::filesystem::remove_all(downloads);
    std::filesystem::create_directories(downloads);
    Select(ada, "Save Audio");
    const std::filesystem::path wav = downloads / StudioTools::AudioFileName(0);
    // The limit of 720 steps is twelve seconds at 60 frames a second, which leaves ample room
    // after the five seconds of recording. The expected size is 44 bytes of header plus 240,000
    // samples of 2 bytes, 480,044 bytes in all.
    ASSERT_TRUE(Run([&] { return std::filesystem::exists(wav); }, 60 * 12)) << "no " << wav;
    // A header and five seconds of 16-bit mono at the mixer's rate.
    EXPECT_EQ(std::filesystem::file_size(wav), 44u + 2u * 5u * 48000u);

    // View Image: the quad of the picture viewer.
    Select(ada, "View Image");
    // The quad is polled for because it need not exist right after the selection.
    ASSERT_TRUE(Run([&] { return ada.Do([] { return MockUp::instance()->m_quad.get() != nullptr; }); }));
    EXPECT_EQ(ada.Do([] { return MockUp::instance()->m_quad->name(); }), "Quad_Object");

    // The drop recording menu and the compass test (each closes the system
    // menu, so both are picked at once): the shipped menu opens, the check's
    // scene loads and the check runs.
    ada.Do([] {
        // The actions are gathered first and run only after the loop has ended, so closing the
        // menu cannot disturb the walk over its children. Each closure holds its own copy of the
        // action.
        std::vector<std::function<void()>> picks;
        for (const auto& child : OptionsMenu::instance()->Bubbles()->center()->children)
            if (child && (child->gameObject()->name() == "Drop Recording" || child->gameObject()->name() == "Compass Test")) {
                BubbleNode2* b = child.get();
                picks.push_back([b, action = b->GetAction()] { action(b); });
            }
        // Stops before either action runs if one of the items is missing or appears twice.
        ASSERT_EQ(picks.size(), 2u);
        // The picks run in the order of the items, which the list checked earlier fixes as the
        // recording menu first and the compass test second.
        for (auto& pick : picks) pick();
    });
    EXPECT_TRUE(ada.Do([] { return ARRecordingDebugMenu::Instance() != nullptr; }));
    // Unlike the recording menu, which is expected at once, the check arrives with a scene that
    // loads over later frames, so it is polled for.
    ASSERT_TRUE(Run([&] { return ada.Do([] { return Engine::Object::FindObjectOfType<ARCompassHeadingTest>() != nullptr; }); }));
    Frames(3);
    EXPECT_TRUE(ada.Do([] { return SystemMenu::IsHidden(); })) << "the check hides the menu ball";
}

}  // namespace
