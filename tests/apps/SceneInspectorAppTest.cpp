// The scene inspector page as the app's own boot places it: started as the
// docs/running-by-hand.md starts the app against the backend stand-in, with the token in
// its device description, the in-app server serves "/debug/scene" to a bare
// client on loopback only with the token, and never logs the token.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/TcpConnection.h"
#include "platform/net/TcpSocketException.h"
#include "standin/BackendStandIn.h"
#include "support/RawHttp.h"
#include "support/AppProcess.h"

namespace {

#ifndef ZORVIK_APP_BINARY
#error "the build gives this test program the path of the zorvik binary"
#endif

using ZorvikTest::AppProcess;
using ZorvikTest::TempFolder;

constexpr const char* kToken = "tok-9f2c1e7a";

std::string Exchange(std::uint16_t port, const std::string& request) {
    return ZorvikTest::RawHttpExchange(port, request, std::chrono::seconds(60));
}

TEST(SceneInspectorApp, TheBootPlacesThePageBehindTheTokenOfTheDeviceDescription) {
    TempFolder folder;
    nlohmann::json doc = ZorvikTest::PersonsDevice();
    doc["settings"]["sceneInspectorToken"] = kToken;
    const auto device = ZorvikTest::WriteDevice(folder.path(), doc);

    ZorvikTest::BackendStandIn backend;
    AppProcess app(ZORVIK_APP_BINARY, {"--data", (folder.path() / "data").string(), "--device", device.string(),
                                       "--backend", backend.URL()});
    const std::regex published(R"(DebugHTTP: scene page at http://[^:/]+:(\d+)/debug/scene)");
    std::string line;
    ASSERT_TRUE(app.WaitUntil([&] {
        for (const std::string& l : app.lines())
            if (std::regex_match(l, published)) {
                line = l;
                return true;
            }
        return false;
    })) << app.Joined();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, published));
    const auto port = static_cast<std::uint16_t>(std::stoi(m[1].str()));

    const auto status = [](const std::string& answer) { return answer.substr(0, answer.find("\r\n")); };
    EXPECT_EQ(status(Exchange(port, "GET /debug/scene HTTP/1.1\r\n\r\n")), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(status(Exchange(port, "POST /debug/scene?token=wrong&mode%3DAudio HTTP/1.1\r\n\r\n")),
              "HTTP/1.1 401 Unauthorized");
    const std::string posted =
        Exchange(port, std::string("POST /debug/scene?token=") + kToken + "&mode%3DObject HTTP/1.1\r\n\r\n");
    EXPECT_EQ(status(posted), "HTTP/1.1 302 Found") << posted;
    EXPECT_NE(posted.find(std::string("\r\nLocation: /debug/scene?token=") + kToken + "\r\n"), std::string::npos)
        << posted;
    // The shipped start experience has no "/SceneRoot": the flat list shows
    // its root objects, each with its button, once the boot has loaded it.
    std::string page;
    for (int tries = 0; tries < 60; ++tries) {
        page = Exchange(port, std::string("GET /debug/scene?token=") + kToken + " HTTP/1.1\r\n\r\n");
        if (page.find("'> /Library <input") != std::string::npos) break;
    }
    EXPECT_EQ(status(page), "HTTP/1.1 200 OK") << page;
    for (const char* root : {"/Library", "/Props", "/Audio", "/MultiSceneLite"})
        EXPECT_NE(page.find(std::string("'> ") + root + " <input type='submit' value='Disable'></form></div>\n"),
                  std::string::npos)
            << root << " missing in\n" << page;
    EXPECT_EQ(page.find("No object at"), std::string::npos) << page;

    EXPECT_EQ(app.Stop(), 0);
    EXPECT_GE(app.Find("DebugHTTP: refused a request without the inspector token from 127.0.0.1"), 0);
    for (const std::string& l : app.lines()) EXPECT_EQ(l.find(kToken), std::string::npos) << l;
}

}  // namespace
