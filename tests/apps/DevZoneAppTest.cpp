// The developer-zone check in the running app: its device description
// points the settings at a page on loopback; the page's five words put the
// app in the studio with one warning, a page missing one leaves it out
// without a word, and the stock description fetches nothing.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Hex.h"
#include "standin/LoopbackHttpServer.h"
#include "support/AppProcess.h"

namespace {

#if !defined(ZORVIK_APP_BINARY)
#error "the build gives this test program the path of the zorvik binary"
#endif

using ZorvikTest::AppProcess;
using ZorvikTest::LoopbackHttpServer;
using ZorvikTest::TempFolder;

// The digests in the device description are made from these words, so the served pages must spell
// them identically.
const std::vector<std::string> kWords = {"aurora", "basalt", "cobalt", "dunes", "ember"};

// n comes back as the digest's actual length, 16 bytes for MD5, and only that part of the larger
// buffer is converted.
std::string Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
    return Zorvik::Hex::FromBytes(std::span<const std::uint8_t>(digest, n));
}

class DevZoneApp : public ::testing::Test {
protected:
    // The port is known only after the start, and Description writes it into the page's address.
    void SetUp() override { port = server.Start(); }

    // The stock description with the dev-zone settings added; its path.
    std::string Description() {
        nlohmann::json doc = ZorvikTest::PersonsDevice();
        nlohmann::json digests = nlohmann::json::array();
        // Each digest covers prefix, word and suffix joined, such as "plumbaurorazephyr", so both
        // affixes must equal the salt settings below.
        for (const auto& w : kWords) digests.push_back(Md5Hex("plumb" + w + "zephyr"));
        doc["settings"]["devZoneURL"] = "http://127.0.0.1:" + std::to_string(port) + "/zone.html";
        doc["settings"]["devZoneSaltPrefix"] = "plumb";
        doc["settings"]["devZoneSaltSuffix"] = "zephyr";
        doc["settings"]["devZoneDigests"] = digests;
        return ZorvikTest::WriteDevice(folder.path(), doc).string();
    }
    void Serve(std::string text) {
        std::lock_guard lock(mutex);
        page = std::move(text);
    }
    // Counts lines equal to the whole text, not lines that merely contain it.
    static long Count(const AppProcess& app, const std::string& line) {
        return std::count(app.lines().begin(), app.lines().end(), line);
    }

    TempFolder folder;
    std::mutex mutex;
    std::string page;
    std::atomic<int> served{0};
    // Declared after the page, mutex and counter its handler uses, so it is destroyed before them.
    LoopbackHttpServer server{"dev-zone page", 4096, [this](MHD_Connection* c, const ZorvikTest::RecordedRequest&, bool) {
                                  std::string body;
                                  {
                                      // The page is copied under the lock and sent after its
                                      // release, so Serve never waits for a reply.
                                      std::lock_guard lock(mutex);
                                      body = page;
                                  }
                                  const bool sent = LoopbackHttpServer::Reply(c, 200, body, "text/html");
                                  // Raised once Reply has returned, so a test that sees the count
                                  // knows the answer was already handed over.
                                  ++served;
                                  return sent;
                              }};
    std::uint16_t port = 0;
};

TEST_F(DevZoneApp, TheFiveWordsPutTheAppInTheStudioOnce) {
    // The newline after the third word shows that the words need not share a line.
    Serve("<html><p>aurora</p><p>basalt</p><p>cobalt</p>\n<p>dunes</p><p>ember</p></html>");
    AppProcess app(ZORVIK_APP_BINARY, {"--data", (folder.path() / "data").string(), "--device", Description()});
    ASSERT_TRUE(app.WaitForLine("DevZone = studio")) << app.Joined();
    EXPECT_EQ(served.load(), 1);
    EXPECT_EQ(app.Stop(), 0);
    EXPECT_EQ(Count(app, "DevZone = studio"), 1);
    // Find gives the line's index, and types() holds the kind of the line at that same index.
    EXPECT_EQ(app.types()[static_cast<std::size_t>(app.Find("DevZone = studio"))], "Warning");
}

TEST_F(DevZoneApp, APageMissingAWordOrTheStockDescriptionLeavesItOutSilently) {
    // Four of the five words are present; "ember" is the one left out.
    Serve("<html><p>aurora</p><p>basalt</p><p>cobalt</p><p>dunes</p></html>");
    {
        AppProcess app(ZORVIK_APP_BINARY, {"--data", (folder.path() / "data").string(), "--device", Description()});
        // Waiting for the fetch gives the later zero count its meaning: the app did ask for the
        // page and still stayed out.
        ASSERT_TRUE(app.WaitUntil([&] { return served.load() == 1; })) << app.Joined();
        // The answer is in; the app gets a while to act on it before it is stopped.
        app.WaitUntil([] { return false; }, std::chrono::seconds(3));
        EXPECT_EQ(app.Stop(), 0);
        EXPECT_EQ(Count(app, "DevZone = studio"), 0);
    }
    {
        // No --device is passed, and a data folder of its own keeps anything the first run stored
        // out of this one.
        AppProcess app(ZORVIK_APP_BINARY, {"--data", (folder.path() / "stock").string()});
        ASSERT_TRUE(app.WaitForLine("InitialFadeIn created")) << app.Joined();
        // The condition is never true, so this simply lets three seconds pass.
        app.WaitUntil([] { return false; }, std::chrono::seconds(3));
        EXPECT_EQ(app.Stop(), 0);
        EXPECT_EQ(Count(app, "DevZone = studio"), 0);
        // The counter spans both runs, so 1 is the first app's fetch alone.
        EXPECT_EQ(served.load(), 1) << "nothing fetched without the settings";
    }
}

}  // namespace
