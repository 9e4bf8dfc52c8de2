// The options menu's "Profiling" item in signed-in apps started as the app
// starts, with the developer-zone check placed as the boot places it and its
// page on loopback: the item shows only in a development build (the device
// description's flag) inside the studio (the page's five words), and
// selecting it draws the profiling menu into the system menu's bubbles.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ResourcesDir.h"
#include "backend/ServerStatus.h"
#include "devtools/ProfilingMenu.h"
#include "foundation/Hex.h"
#include "menus/OptionsMenu.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/WheelGlobals.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "standin/LoopbackHttpServer.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;
using Names = std::vector<std::string>;

namespace {

const std::vector<std::string> kWords = {"aurora", "basalt", "cobalt", "dunes", "ember"};
const char* kAllFive = "<html><p>aurora</p><p>basalt</p><p>cobalt</p>\n<p>dunes</p><p>ember</p></html>";

std::string Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
    return Hex::FromBytes(std::span<const std::uint8_t>(digest, n));
}

class ProfilingEntryAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        port = page.Start();
    }

    // The stock description; with a page, its dev-zone settings point at
    // the page served under that path; with the flag, a development build.
    std::string Description(const char* id, const std::string& path, bool developmentBuild) {
        std::ifstream in(std::string(ZORVIK_RESOURCES_DIR) + "/device.json");
        nlohmann::json d = nlohmann::json::parse(in);
        d["device"]["uniqueIdentifier"] = id;
        if (developmentBuild) d["application"]["developmentBuild"] = true;
        if (!path.empty()) {
            nlohmann::json digests = nlohmann::json::array();
            for (const auto& w : kWords) digests.push_back(Md5Hex("plumb" + w + "zephyr"));
            d["settings"]["devZoneURL"] = "http://127.0.0.1:" + std::to_string(port) + path;
            d["settings"]["devZoneSaltPrefix"] = "plumb";
            d["settings"]["devZoneSaltSuffix"] = "zephyr";
            d["settings"]["devZoneDigests"] = digests;
        }
        return d.dump();
    }

    SessionApp& Add(const char* name, std::string description) {
        SessionAppOptions o;
        o.profile = {{"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
        o.deviceDescription = std::move(description);
        o.build = [] {
            WheelTest::InstallShippedGlobals();
            for (const char* t : {"System/UISFX", "ZorvikGoogleVR", "System/Features", "System/DetectDevZone"})
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(t)));
        };
        return AddApp(name, std::move(o));
    }

    void Frames(int n) {
        int i = 0;
        Run([&] { return ++i > n; }, n + 2);
    }

    // The main menu opened and its OPTIONS bubble selected: the main
    // level's item names in order.
    Names OpenOptions(SessionApp& m) {
        m.Do([] {
            if (!SystemBubbleMenu::ActiveSystemBubbleMenu()) SystemBubbleMenu::ShowMainMenu();
            return 0;
        });
        EXPECT_TRUE(Run([&] {
            return m.Do([] {
                SystemBubbleMenu* main = SystemBubbleMenu::ActiveSystemBubbleMenu();
                return main && main->m_currentOptionsBubble && main->m_currentOptionsBubble->GetAction();
            });
        })) << m.name << " has no OPTIONS bubble";
        m.Do([] {
            BubbleNode2* options = SystemBubbleMenu::ActiveSystemBubbleMenu()->m_currentOptionsBubble.get();
            options->GetAction()(options);
            return 0;
        });
        Frames(2);
        return Items(m);
    }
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
    static bool Has(const Names& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    std::mutex mutex;
    int served = 0;
    ZorvikTest::LoopbackHttpServer page{"dev-zone page", 4096,
                                        [this](MHD_Connection* c, const ZorvikTest::RecordedRequest& r, bool) {
                                            {
                                                std::lock_guard lock(mutex);
                                                ++served;
                                            }
                                            // "/four.html" lacks the last word.
                                            const std::string body = r.path == "/zone.html"
                                                                         ? std::string(kAllFive)
                                                                         : "<p>aurora basalt cobalt dunes</p>";
                                            return ZorvikTest::LoopbackHttpServer::Reply(c, 200, body, "text/html");
                                        }};
    std::uint16_t port = 0;
};

TEST_F(ProfilingEntryAppsTest, InTheStudioADevelopmentBuildShowsProfilingAndSelectingItBuildsTheProfilingMenu) {
    SessionApp& ada = Add("Ada", Description("ada-device", "/zone.html", true));
    ASSERT_TRUE(AllOnline());
    ASSERT_TRUE(Run([&] { return ada.Do([] { return ServerStatus::instance()->inStudio; }); }))
        << "the app never found itself in the studio";
    EXPECT_TRUE(ada.Do([] { return Engine::Application::isDevelopmentBuild(); }));

    const Names items = OpenOptions(ada);
    ASSERT_TRUE(Has(items, "Profiling")) << ::testing::PrintToString(items);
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
        EXPECT_EQ(ui->center()->gameObject()->name(), "Profiling") << "the profiling menu in the system menu's bubbles";
        auto* profiling = OptionsMenu::instance()->gameObject()->GetComponent<ProfilingMenu>();
        ASSERT_NE(profiling, nullptr) << "the menu component sits on the options menu's object";
        EXPECT_EQ(profiling->m_bubbles.get(), ui);
    });
    const Names entries = Items(ada);
    EXPECT_FALSE(entries.empty());
}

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
    std::vector<SessionApp*> started;
    for (const Case& c : cases) started.push_back(&Add(c.user, c.description));
    ASSERT_TRUE(AllOnline());
    // Two of the three fetch the page; give the last answer a while to land.
    ASSERT_TRUE(Run([&] {
        std::lock_guard lock(mutex);
        return served == 2;
    }));
    RunFor(1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        SessionApp& m = *started[i];
        EXPECT_EQ(m.Do([] { return ServerStatus::instance()->inStudio; }), cases[i].inStudio);
        const Names items = OpenOptions(m);
        EXPECT_FALSE(items.empty());
        EXPECT_FALSE(Has(items, "Profiling")) << ::testing::PrintToString(items);
    }
    std::lock_guard lock(mutex);
    EXPECT_EQ(served, 2) << "nothing fetched without the settings";
}

}  // namespace
