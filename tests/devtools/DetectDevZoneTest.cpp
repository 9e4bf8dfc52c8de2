// Developer-zone detection against a page on loopback: the five salted words
// found anywhere on the page set the in-studio flag with one warning; one
// word missing, a word glued to other punctuation, an error status or no
// server leave it false without a word; without the settings nothing is
// fetched.

#include "devtools/DetectDevZone.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "foundation/Hex.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "standin/LoopbackHttpServer.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::DetectDevZone;
using ZorvikTest::LoopbackHttpServer;

constexpr const char* kPrefix = "plumb";
constexpr const char* kSuffix = "zephyr";
const std::vector<std::string> kWords = {"aurora", "basalt", "cobalt", "dunes", "ember"};

std::string Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
    return Zorvik::Hex::FromBytes(std::span<const std::uint8_t>(digest, n));
}

class DevZone : public ::testing::Test {
protected:
    void SetUp() override {
        port = server.Start();
        // The page's server also answers the online monitor's "/about".
        Zorvik::Server::SetURL("http://127.0.0.1:" + std::to_string(port));
        status = Engine::GameObject::Create("Status")->AddComponent<Zorvik::ServerStatus>();
    }
    void Configure(const std::string& url) {
        auto& d = h.runtime().Service<Engine::DeviceDescription>();
        nlohmann::json digests = nlohmann::json::array();
        for (const auto& w : kWords) digests.push_back(Md5Hex(kPrefix + w + kSuffix));
        d.Set("settings.devZoneURL", url);
        d.Set("settings.devZoneSaltPrefix", kPrefix);
        d.Set("settings.devZoneSaltSuffix", kSuffix);
        d.Set("settings.devZoneDigests", digests);
    }
    std::string PageURL() const { return "http://127.0.0.1:" + std::to_string(port) + "/zone.html"; }
    int PageRequests() const { return pageRequests.load(); }

    ZorvikTest::RuntimeHarness h;
    std::mutex mutex;
    std::string page;
    int pageStatus = 200;
    std::atomic<int> pageRequests{0};
    LoopbackHttpServer server{"dev-zone page", 4096,
                              [this](MHD_Connection* c, const ZorvikTest::RecordedRequest& r, bool) {
                                  if (r.path != "/zone.html") return LoopbackHttpServer::Reply(c, 200, "{}", "application/json");
                                  ++pageRequests;
                                  EXPECT_FALSE(r.Header("Authorization")) << "a plain GET";
                                  std::lock_guard lock(mutex);
                                  return LoopbackHttpServer::Reply(c, pageStatus, page, "text/html");
                              }};
    std::uint16_t port = 0;
    Zorvik::ServerStatus* status = nullptr;
};

TEST_F(DevZone, ThePageDecidesOnceOneSecondAfterTheStart) {
    const std::string all = "<html><body>\n<p>aurora</p><b>basalt</b>\tcobalt <i>dunes</i>\n<em>ember</em></body></html>";
    struct Case {
        const char* name;
        std::string page;
        int status;
        bool inStudio;
    };
    const std::vector<Case> cases = {
        {"all five, split by tags and breaks", all, 200, true},
        {"four of five", "<p>aurora</p> basalt cobalt dunes", 200, false},
        {"a word glued to a comma", "aurora basalt cobalt dunes ember,", 200, false},
        {"an error status", all, 404, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZorvikTest::RuntimeHarness run;
        Zorvik::Server::SetURL("http://127.0.0.1:" + std::to_string(port));
        auto* monitor = Engine::GameObject::Create("Status")->AddComponent<Zorvik::ServerStatus>();
        {
            std::lock_guard lock(mutex);
            page = c.page;
            pageStatus = c.status;
        }
        auto& d = run.runtime().Service<Engine::DeviceDescription>();
        nlohmann::json digests = nlohmann::json::array();
        for (const auto& w : kWords) digests.push_back(Md5Hex(kPrefix + w + kSuffix));
        d.Set("settings.devZoneURL", PageURL());
        d.Set("settings.devZoneSaltPrefix", kPrefix);
        d.Set("settings.devZoneSaltSuffix", kSuffix);
        d.Set("settings.devZoneDigests", digests);
        const int before = PageRequests();
        Engine::GameObject::Create("DevZone")->AddComponent<DetectDevZone>();
        run.StepSeconds(0.9);
        EXPECT_EQ(PageRequests(), before) << "not before a second has passed";
        ASSERT_TRUE(run.RunUntil([&] { return PageRequests() == before + 1; }, 120));
        run.StepSeconds(2);
        EXPECT_EQ(PageRequests(), before + 1) << "one fetch a run";
        EXPECT_EQ(monitor->inStudio, c.inStudio);
        EXPECT_EQ(run.LogCount(DetectDevZone::kStudioLine, Engine::LogType::Warning), c.inStudio ? 1 : 0);
    }
}

TEST_F(DevZone, NoServerOrNoSettingsLeaveItOutOfTheStudioSilently) {
    // A page address nothing answers.
    Configure("http://127.0.0.1:1/zone.html");
    Engine::GameObject::Create("DevZone")->AddComponent<DetectDevZone>();
    h.StepSeconds(3);
    EXPECT_FALSE(status->inStudio);
    h.ExpectNotLogged(DetectDevZone::kStudioLine);

    // The stock description has no page: nothing is fetched.
    ZorvikTest::RuntimeHarness stock;
    Engine::GameObject::Create("DevZone")->AddComponent<DetectDevZone>();
    stock.StepSeconds(3);
    EXPECT_EQ(PageRequests(), 0);
    stock.ExpectNotLogged(DetectDevZone::kStudioLine);

    // Digests not as the settings need them: a warning, and nothing fetched.
    ZorvikTest::RuntimeHarness bad;
    auto& d = bad.runtime().Service<Engine::DeviceDescription>();
    d.Set("settings.devZoneURL", PageURL());
    d.Set("settings.devZoneSaltPrefix", kPrefix);
    d.Set("settings.devZoneSaltSuffix", kSuffix);
    d.Set("settings.devZoneDigests", nlohmann::json::array({"ABC"}));
    Engine::GameObject::Create("DevZone")->AddComponent<DetectDevZone>();
    bad.StepSeconds(3);
    EXPECT_EQ(PageRequests(), 0);
    bad.ExpectLogged("DetectDevZone: the dev-zone salt or digests are not as the settings need them; nothing is checked",
                     Engine::LogType::Warning);
}

}  // namespace
