// The scene inspector page on the real in-app server over loopback: the
// page's exact head and rows, the verbs and paths it answers, the actions a
// POST applies on the main thread, and the callers it refuses.

#include "devtools/DebugHTTP.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "audio/KX_Audio_Container.h"
#include "backend/HttpServer.h"
#include "devtools/ProfilerLive.h"
#include "experiences/AnimationSync.h"
#include "experiences/ExperienceEvents.h"
#include "backend/ServerUtils.h"
#include "filecache/FileChunkServer.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/ObjectSync.h"
#include "foundation/SceneObjectExt.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/net/TcpConnection.h"
#include "platform/net/TcpSocketException.h"
#include "platform/render/MeshRenderer.h"
#include "support/HostileNames.h"
#include "support/RawHttp.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;
using Engine::GameObject;

// Goes into the fixture's device settings and into the requests of WithToken. It mixes upper and
// lower case so that the refusal test can try a copy that differs in case alone.
constexpr const char* kToken = "s3cret-Tok";
// Tests look for this text at position 0 of the body, so a change to the page's title or styles
// has to be made here as well.
constexpr const char* kHead =
    "<html><head><title>Debug Scene</title>"
    "<style>.enabled { color: #000 } .disabled-parent { color: #666 } .disabled-child { color: #aaa }</style>"
    "</head><body>\n";

// The status stays 0 when the reply does not begin as HTTP/1.1, so a broken exchange fails a
// status check instead of passing for a real answer.
struct Answer {
    int status = 0;
    std::string head;  // status line and headers
    std::string body;
    // Matches a whole header line between two line ends, so the name, the value and their case
    // must be exact and a longer value does not count.
    bool Has(const std::string& header) const { return head.find("\r\n" + header + "\r\n") != std::string::npos; }
};

Answer Parse(const std::string& raw) {
    Answer a;
    const auto split = raw.find("\r\n\r\n");
    // The head keeps the line end of its last header (split + 2), without which Has could not
    // match that header. The body starts behind the full four-character separator, and a reply
    // without one is all head.
    a.head = raw.substr(0, split == std::string::npos ? raw.size() : split + 2);
    if (split != std::string::npos) a.body = raw.substr(split + 4);
    // The prefix is nine characters long, so the three digits of the code start at 9: "HTTP/1.1
    // 302 Found" gives 302.
    if (raw.rfind("HTTP/1.1 ", 0) == 0) a.status = std::stoi(raw.substr(9, 3));
    return a;
}

// Blocks its caller until the exchange ends. Where the answer is made in a frame it must run on
// another thread than the one stepping frames, as Ask does.
std::string Exchange(std::uint16_t port, const std::string& request) {
    return ZorvikTest::RawHttpExchange(port, request, std::chrono::seconds(30));
}

// Records the thread each switch-off ran on.
class SwitchProbe : public Engine::Behaviour {
public:
    // One entry for each OnDisable, so the size tells how often the lamp went off and the entry
    // tells on which thread.
    std::vector<std::thread::id> offThreads;
    void OnDisable() override { offThreads.push_back(std::this_thread::get_id()); }
};

struct UrlWatch {
    bool published = false;
    // Latches: once a URL has arrived, a later null one does not take it back.
    void OnURL(const std::shared_ptr<HttpServer::URL>& u) { published = published || u; }
};

// Holds a small scene under "/SceneRoot" whose objects cover the combinations of own and parent
// state, with the HTTP server and the page beside it. Tests change the scene directly or through
// Ask, then check both the objects and the next page.
class DebugHTTPTest : public ::testing::Test {
protected:
    // The settings go to the harness before SetUp creates the page, so a derived fixture can start
    // the same scene with other settings.
    explicit DebugHTTPTest(std::string description = std::string("{\"settings\": {\"sceneInspectorToken\": \"") +
                                                     kToken + "\"}}")
        : h(ZorvikTest::HarnessOptions{.deviceDescription = std::move(description)}) {}

    void SetUp() override {
        h.Build([&] {
            GameObject::Create("Tasks")->AddComponent<BackgroundTasks>();
            root = GameObject::Create("SceneRoot");
            lamp = Child(root, "Lamp", true);
            probe = lamp->AddComponent<SwitchProbe>();
            // "Shelf" is off with a child that is on, while "Crate" below is off with a child that
            // is off too. The two children must get different row classes, although neither has a
            // button.
            shelf = Child(root, "Shelf", false);
            Child(shelf, "Book", true);
            crate = Child(root, "Crate", false);
            lid = Child(crate, "Lid", false);
            // "%41" is the escape of "A". With an object of each name side by side, a path decoded
            // twice would switch the wrong one.
            percentName = Child(root, "%41", true);
            plainA = Child(root, "A", true);
            hostile = Child(root, "<img src=x onerror=alert(1)>", true);
            GameObject* http = GameObject::Create("HttpServer");
            http->AddComponent<FileChunkServer>();
            server = http->AddComponent<HttpServer>();
            page = GameObject::Create("DebugHTTP")->AddComponent<DebugHTTP>();
        });
        // The handler keeps the address of a fixture member, so TearDown has to unsubscribe with
        // an equal handler before the fixture is destroyed.
        ObjectSync::Subscribe(MakeHandler(&watch, &UrlWatch::OnURL));
        // Listening is awaited first, then frames run until the URL is published. A test that
        // starts earlier could read a port that is not yet usable.
        ASSERT_TRUE(server->WaitForListening(std::chrono::seconds(20)));
        ASSERT_TRUE(h.RunUntil([&] { return watch.published; }));
    }
    void TearDown() override { ObjectSync::UnSubscribe(MakeHandler(&watch, &UrlWatch::OnURL)); }

    static GameObject* Child(GameObject* parent, const std::string& name, bool active) {
        GameObject* obj = GameObject::Create(name, parent->transform());
        // The renderer makes the object a visible part, which is what the flat list shows below
        // its root.
        obj->AddComponent<Engine::MeshRenderer>();
        obj->SetActive(active);
        return obj;
    }

    // Asks the server from another thread while the main thread runs
    // frames (the page answers from a frame), for at most 30 s of real time.
    Answer Ask(const std::string& method, const std::string& target) {
        std::string raw;
        // Set after raw has been written. The main thread polls this flag alone and reads raw
        // after the join, so the string needs no lock.
        std::atomic<bool> done{false};
        const auto port = static_cast<std::uint16_t>(server->port);
        std::thread client([&] {
            raw = Exchange(port, method + " " + target + " HTTP/1.1\r\nHost: x\r\n\r\n");
            done = true;
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done && std::chrono::steady_clock::now() < end) h.StepFramesUnsettled(1);
        // The frame loop also ends at its deadline, but the join still waits for the client, whose
        // own exchange has a limit of 30 seconds. Leaving without the join would end the program
        // when the thread object is destroyed.
        client.join();
        return Parse(raw);
    }
    // The query is appended as it stands, so callers pass it already escaped. An empty one leaves
    // no trailing "&".
    static std::string WithToken(const std::string& query = {}) {
        return std::string("/debug/scene?token=") + kToken + (query.empty() ? "" : "&" + query);
    }

    // Declared first and therefore destroyed last, after the watch. The raw pointers below own
    // nothing and point at objects of this runtime.
    ZorvikTest::RuntimeHarness h;
    UrlWatch watch;
    HttpServer* server = nullptr;
    DebugHTTP* page = nullptr;
    GameObject* root = nullptr;
    GameObject* lamp = nullptr;
    GameObject* shelf = nullptr;
    GameObject* crate = nullptr;
    GameObject* lid = nullptr;
    GameObject* percentName = nullptr;
    GameObject* plainA = nullptr;
    GameObject* hostile = nullptr;
    SwitchProbe* probe = nullptr;
};

// The same address as WithToken builds, but as it appears inside an HTML attribute, where "&" is
// written "&amp;". Use this one to search a page and WithToken to send a request.
std::string Action(const std::string& query) {
    return "/debug/scene?token=" + std::string(kToken) + "&amp;" + query;
}

TEST_F(DebugHTTPTest, TheFlatListHasTheHeadAndARowFormForEachObjectState) {
    const Answer a = Ask("GET", WithToken());
    ASSERT_EQ(a.status, 200) << a.head;
    EXPECT_TRUE(a.Has("Content-Type: text/html")) << a.head;
    ASSERT_EQ(a.body.rfind(kHead, 0), 0u) << a.body;
    EXPECT_TRUE(a.body.ends_with("</body>")) << a.body;

    // In name order; an off object under an on parent shows "Enable", one
    // under an off parent no button, whatever its own state.
    const std::vector<std::string> rows = {
        "<div class='enabled'><form method='POST' action='" + Action("toggle=%2FSceneRoot") +
            "'> /SceneRoot <input type='submit' value='Disable'></form></div>\n",
        "<div class='disabled-parent'><form method='POST' action='" + Action("toggle=%2FSceneRoot%2FCrate") +
            "'> /SceneRoot/Crate <input type='submit' value='Enable'></form></div>\n",
        "<div class='disabled-parent'><form method='POST' action='" + Action("toggle=%2FSceneRoot%2FCrate%2FLid") +
            "'> /SceneRoot/Crate/Lid</form></div>\n",
        "<div class='enabled'><form method='POST' action='" + Action("toggle=%2FSceneRoot%2FLamp") +
            "'> /SceneRoot/Lamp <input type='submit' value='Disable'></form></div>\n",
        "<div class='disabled-parent'><form method='POST' action='" + Action("toggle=%2FSceneRoot%2FShelf") +
            "'> /SceneRoot/Shelf <input type='submit' value='Enable'></form></div>\n",
        "<div class='disabled-child'><form method='POST' action='" + Action("toggle=%2FSceneRoot%2FShelf%2FBook") +
            "'> /SceneRoot/Shelf/Book</form></div>\n",
    };
    // Each row must be found behind the one before it, which checks the name order. The first row
    // passes against 0 because the page's head stands in front of it.
    std::size_t at = 0;
    for (const std::string& row : rows) {
        const std::size_t found = a.body.find(row);
        ASSERT_NE(found, std::string::npos) << row << "\nin\n" << a.body;
        EXPECT_GT(found, at) << row;
        at = found;
    }

    // A root switched off keeps its "Enable"; what is below it loses its buttons.
    root->SetActive(false);
    // Switching the root off leaves the lamp's own state on, yet its row must end right after the
    // path, with no button.
    const Answer off = Ask("GET", WithToken());
    EXPECT_NE(off.body.find("<div class='disabled-parent'><form method='POST' action='" + Action("toggle=%2FSceneRoot") +
                            "'> /SceneRoot <input type='submit' value='Enable'></form></div>\n"),
              std::string::npos)
        << off.body;
    EXPECT_NE(off.body.find("'> /SceneRoot/Lamp</form></div>\n"), std::string::npos) << off.body;
}

TEST_F(DebugHTTPTest, OnlyTheExactPathIsServedAndPutAndDeleteAreNotAllowed) {
    struct Case {
        const char* method;
        std::string target;
        int status;
    };
    // All five carry the right token, so the statuses come from the verb and the path: a trailing
    // slash or one more letter is another path, while an extra parameter is ignored.
    const std::vector<Case> cases = {
        {"PUT", WithToken(), 405},
        {"DELETE", WithToken(), 405},
        {"GET", std::string("/debug/scene/?token=") + kToken, 404},
        {"GET", std::string("/debug/scenes?token=") + kToken, 404},
        {"GET", WithToken("anything=1"), 200},
    };
    for (const Case& c : cases) EXPECT_EQ(Ask(c.method, c.target).status, c.status) << c.method << " " << c.target;
}

TEST_F(DebugHTTPTest, APostSwitchesTheObjectOnTheMainThreadAndRedirectsWithTheToken) {
    const Answer a = Ask("POST", WithToken("toggle=%2FSceneRoot%2FLamp"));
    EXPECT_EQ(a.status, 302);
    EXPECT_TRUE(a.Has(std::string("Location: /debug/scene?token=") + kToken)) << a.head;
    EXPECT_FALSE(lamp->activeSelf());
    // Exactly one switch-off, so the action was not applied twice. The frames run inside Ask on
    // the test's own thread, which makes that thread's id the one to expect.
    ASSERT_EQ(probe->offThreads.size(), 1u);
    EXPECT_EQ(probe->offThreads[0], std::this_thread::get_id());

    // The crate starts off, so the same toggle action switches it on. The query names the object
    // but not the wanted state, and sending it twice would undo it.
    EXPECT_EQ(Ask("POST", WithToken("toggle=%2FSceneRoot%2FCrate")).status, 302);
    EXPECT_TRUE(crate->activeSelf());
    // A name not on the page changes nothing and is answered the same.
    EXPECT_EQ(Ask("POST", WithToken("toggle=%2FNowhere")).status, 302);
    EXPECT_NE(Ask("GET", WithToken()).body.find("'> /SceneRoot/Lamp <input type='submit' value='Enable'>"),
              std::string::npos);
}

TEST_F(DebugHTTPTest, ThePostQueryIsDecodedOnceSoANameHoldingAnEscapeIsItself) {
    // Decoded once, "%2FSceneRoot%2F%2541" is "/SceneRoot/%41", the object meant. A second
    // decoding would give "/SceneRoot/A".
    EXPECT_EQ(Ask("POST", WithToken("toggle=%2FSceneRoot%2F%2541")).status, 302);
    EXPECT_FALSE(percentName->activeSelf());
    EXPECT_TRUE(plainA->activeSelf());
}

TEST_F(DebugHTTPTest, AHostileNameIsShownAsTextAndNeverAsMarkup) {
    const Answer a = Ask("GET", WithToken());
    EXPECT_EQ(a.body.find("<img"), std::string::npos) << a.body;
    EXPECT_NE(a.body.find("'> /SceneRoot/&lt;img src=x onerror=alert(1)&gt; <input"), std::string::npos) << a.body;
    // The single quote matters as much as the angle brackets, because the page puts its attributes
    // in single quotes and a name could otherwise close one.
    EXPECT_EQ(DebugHTTP::EscapeHtml("a'b\"c&<>"), "a&#39;b&quot;c&amp;&lt;&gt;");
}

// A shipped experience has no "/SceneRoot": the flat list then shows the
// root objects of the loaded scenes and the visible parts below them, every
// hostile name as text.
TEST_F(DebugHTTPTest, WithoutASceneRootTheLoadedRootsAreListedAndHostileNamesStayText) {
    std::vector<std::string> names = ZorvikTest::HostileNames();
    names.push_back("<img src=x onerror=alert(1)>");
    names.push_back("<script>alert(1)</script>");
    names.push_back("a' onmouseover='alert(1)");
    h.Build([&] {
        // This also destroys the children of the root, so the lamp, shelf and other fixture
        // pointers must not be used in the rest of this test. Only root itself is reset to null.
        Engine::Object::DestroyImmediate(root);
        root = nullptr;
        for (const std::string& name : names) Child(GameObject::Create(name), "Part", true);
    });
    PostLoadExperience loaded;
    // Tells the page that an experience has loaded, so that it does not go on with the root
    // destroyed above.
    EventHandlers::Send(nullptr, loaded);
    const Answer a = Ask("GET", WithToken());
    ASSERT_EQ(a.status, 200) << a.head << a.body;
    EXPECT_EQ(a.body.find("<img"), std::string::npos) << a.body;
    EXPECT_EQ(a.body.find("<script"), std::string::npos) << a.body;
    EXPECT_EQ(a.body.find("<size"), std::string::npos) << a.body;
    // Every name must appear in two rows, as a root and as the parent of its "Part". The expected
    // text goes through the same escaping as the page.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string shown = "/" + DebugHTTP::EscapeHtml(name);
        EXPECT_NE(a.body.find("'> " + shown + " <input type='submit' value='Disable'>"), std::string::npos) << a.body;
        EXPECT_NE(a.body.find("'> " + shown + "/Part <input type='submit' value='Disable'>"), std::string::npos);
    }
    // A root's button switches it off.
    GameObject* first = GameObject::Find("/" + names.front());
    ASSERT_NE(first, nullptr);
    // A hostile name may hold characters with a meaning in a query, so the path is escaped as a
    // whole before it is sent.
    EXPECT_EQ(Ask("POST", WithToken("toggle=" + ServerUtils::EscapePathParam("/" + names.front()))).status, 302);
    EXPECT_FALSE(first->activeSelf());
}

TEST_F(DebugHTTPTest, CallersWithoutTheTokenAreRefusedOnceWarnedAndChangeNothing) {
    // The token is in turn missing with and without an action, empty, one character short, one too
    // long, in the wrong case, and under a longer parameter name. The last case fails if the name
    // is searched for as a mere piece of the query.
    const std::vector<std::string> refused = {
        "/debug/scene",
        "/debug/scene?toggle=%2FSceneRoot%2FLamp",
        "/debug/scene?token=&toggle=%2FSceneRoot%2FLamp",
        "/debug/scene?token=s3cret-To&toggle=%2FSceneRoot%2FLamp",
        "/debug/scene?token=s3cret-Tok2&toggle=%2FSceneRoot%2FLamp",
        "/debug/scene?token=S3CRET-TOK&toggle=%2FSceneRoot%2FLamp",
        "/debug/scene?xtoken=s3cret-Tok&toggle=%2FSceneRoot%2FLamp",
    };
    for (const std::string& target : refused) {
        EXPECT_EQ(Ask("GET", target).status, 401) << target;
        EXPECT_EQ(Ask("POST", target).status, 401) << target;
    }
    EXPECT_TRUE(lamp->activeSelf());
    // Seven targets with two verbs make fourteen refusals from one address, but a single warning,
    // so repeated requests cannot flood the log.
    EXPECT_EQ(h.LogCount("DebugHTTP: refused a request without the inspector token from 127.0.0.1",
                         Engine::LogType::Warning),
              1);
    // Two of the refused requests contain the full token as part of their text, so a log line that
    // quoted the request would be caught here.
    for (const std::string& line : h.Messages()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;

    // The session routes of the same server still refuse non-peers.
    const std::vector<std::uint8_t> stranger(16, 7);
    // The main thread waits in the join and runs no frames, unlike in Ask. The refusal must
    // therefore come from the server's own threads, or the exchange would run into its time limit.
    const std::string raw = [&] {
        std::string got;
        std::thread client([&] {
            got = Exchange(static_cast<std::uint16_t>(server->port),
                           "GET /file/abc/chunks?want=0 HTTP/1.1\r\nAuthorization: ClientGUID " +
                               ServerUtils::ToBase64URL(stranger) + "\r\n\r\n");
        });
        client.join();
        return got;
    }();
    EXPECT_EQ(Parse(raw).status, 401) << raw;
    h.ExpectLogged("HTTP request by non-peer", Engine::LogType::Warning);
}

class DebugHTTPWithoutTokenTest : public DebugHTTPTest {
protected:
    // An empty settings object leaves the token out altogether, while the scene and the server
    // stay the same.
    DebugHTTPWithoutTokenTest() : DebugHTTPTest("{}") {}
};

TEST_F(DebugHTTPWithoutTokenTest, WithoutATokenSettingThePageIsNeverRouted) {
    // The status is 404 and not 401: without a setting the path does not exist. This also covers
    // the empty token below, which would equal an empty setting if the two were ever compared.
    EXPECT_EQ(Ask("GET", "/debug/scene").status, 404);
    EXPECT_EQ(Ask("POST", "/debug/scene?token=&toggle=%2FSceneRoot%2FLamp").status, 404);
    EXPECT_EQ(Ask("POST", "/debug/scene?toggle=%2FSceneRoot%2FLamp").status, 404);
    EXPECT_TRUE(lamp->activeSelf());
    h.ExpectLogged("DebugHTTP: no inspector token set (settings.sceneInspectorToken), the scene page is not served");
}

// With the live profiler overlay the page is the inspector: a mode choice
// and the section of the mode, every button a form whose query carries the
// whole action escaped.
class DebugHTTPInspectorTest : public DebugHTTPTest {
protected:
    void SetUp() override {
        // The base builds the server and the page and waits for the port. The second Build then
        // adds the overlay, which turns the flat list into the inspector.
        DebugHTTPTest::SetUp();
        h.Build([&] {
            GameObject::Create("Overlay")->AddComponent<ProfilerLive>();
            GameObject* sounds = GameObject::Create("SceneAudio");
            birds = GameObject::Create("Birds", sounds->transform());
            birds->AddComponent<KX_Audio_Container>();
            GameObject::Create("Rain", sounds->transform())->AddComponent<KX_Audio_Container>();
            // "Band" has the same kind of container as "Birds" and "Rain", but its root's name
            // does not end in "Audio". Its absence from the audio section shows that the root's
            // name decides.
            GameObject* music = GameObject::Create("Music");
            GameObject::Create("Band", music->transform())->AddComponent<KX_Audio_Container>();
            GameObject* show = GameObject::Create("Show");
            heli = GameObject::Create("Heli", show->transform());
            sync = heli->AddComponent<AnimationSync>();
            sync->animationList.resize(2);
            sync->animationList[0].animationName = "Approach";
            sync->animationList[1].animationName = "<b>Leave</b>";
            animator = heli->AddComponent<Engine::Animator>();
            keeper = GameObject::Create("Keeper");
            // Moves the object out of the loaded scenes, so that the page lists it among the kept
            // ones and its actions need the "ddol" flag.
            SceneObjectExt::KeepAcrossScenes(keeper, true);
        });
        h.StepFrames(1);
        // Starts the animator off, so that the animation test can tell a real start from a refused
        // action.
        animator->SetEnabled(false);
        ASSERT_TRUE(DebugHTTP::InspectorShown());
    }
    // Posts an action as the page's own buttons do.
    int Post(const std::string& action) { return Ask("POST", WithToken(ServerUtils::EscapePathParam(action))).status; }
    std::string Body() { return Ask("GET", WithToken()).body; }
    // Label and action must arrive already escaped, each in its own way. The prefix is the text in
    // front of the button but inside the form, where the page puts the object's path.
    static std::string Button(const std::string& label, const std::string& escapedAction, const std::string& prefix = {}) {
        return "<form style='display: inline;' method='POST' action='" + Action(escapedAction) + "'>" + prefix +
               "<input style='display: inline;' onClick='window.location.reload()' type='submit' value='" + label +
               "'></form>";
    }

    GameObject* birds = nullptr;
    GameObject* heli = nullptr;
    GameObject* keeper = nullptr;
    AnimationSync* sync = nullptr;
    Engine::Animator* animator = nullptr;
};

TEST_F(DebugHTTPInspectorTest, TheObjectModeWalksTheHierarchyFromTheLoadedRoots) {
    std::string body = Body();
    ASSERT_EQ(body.rfind(kHead, 0), 0u) << body;
    EXPECT_NE(body.find("<div class='enabled'><p>Current Mode: Object</p>" + Button("Object", "mode%3DObject") +
                        Button("AnimSync", "mode%3DAnimSync") + Button("Audio", "mode%3DAudio") + "</div>\n" +
                        "<p>Current Root: &lt;null&gt;</p><div class='enabled'>" +
                        Button("Back To Scene Root", "back_to_top") + "</div>\n"),
              std::string::npos)
        << body;
    // No root yet: the root objects of the loaded scenes, then the kept ones.
    const std::string sceneRootRow = "<div class='enabled'>" + Button("Disable", "toggle%3D%2FSceneRoot", "/SceneRoot") +
                                     Button("Make Root", "make_root%3D%2FSceneRoot") + "</div>\n";
    const std::string keptRow = "<div class='enabled'>" + Button("Disable", "ddol%26toggle%3D%2FKeeper", "/Keeper") +
                                Button("Make Root", "ddol%26make_root%3D%2FKeeper") + "</div>\n";
    ASSERT_NE(body.find(sceneRootRow), std::string::npos) << body;
    EXPECT_GT(body.find(keptRow), body.find(sceneRootRow)) << body;
    // Without a chosen root the children are not listed. The lamp's path shows up once
    // "/SceneRoot" has been made the root.
    EXPECT_EQ(body.find("%2FSceneRoot%2FLamp"), std::string::npos);

    EXPECT_EQ(Post("make_root=/SceneRoot"), 302);
    body = Body();
    EXPECT_NE(body.find("<p>Current Root: /SceneRoot</p>"), std::string::npos) << body;
    EXPECT_NE(body.find("<div class='disabled-parent'>" + Button("Enable", "toggle%3D%2FSceneRoot%2FShelf", "/SceneRoot/Shelf")),
              std::string::npos)
        << body;

    // An object that is off is not found as a root; the root stays.
    EXPECT_EQ(Post("make_root=/SceneRoot/Shelf"), 302);
    h.ExpectLogged("Could not find new root object /SceneRoot/Shelf", Engine::LogType::Warning);
    EXPECT_EQ(page->m_current_root.get(), root);

    EXPECT_EQ(Post("toggle=/SceneRoot/Lamp"), 302);
    EXPECT_FALSE(lamp->activeSelf());

    EXPECT_EQ(Post("back_to_top"), 302);
    EXPECT_NE(Body().find("<p>Current Root: &lt;null&gt;</p>"), std::string::npos);

    // Kept objects are reached through their own list only.
    EXPECT_EQ(Post("toggle=/Keeper"), 302);
    EXPECT_TRUE(keeper->activeSelf());
    EXPECT_EQ(Post("ddol&toggle=/Keeper"), 302);
    EXPECT_FALSE(keeper->activeSelf());

    // Each experience load starts again from "/SceneRoot".
    PostLoadExperience loaded;
    EventHandlers::Send(nullptr, loaded);
    // The root was null after "back_to_top", so finding it set here proves that the event did it
    // and not an earlier action.
    EXPECT_EQ(page->m_current_root.get(), root);
}

TEST_F(DebugHTTPInspectorTest, TheModesAndABadModeValue) {
    EXPECT_EQ(Post("mode=Bad"), 302);
    h.ExpectLogged("Dafuq?", Engine::LogType::Error);
    // A bad mode is logged and still answered with the redirect, and the mode stays the one the
    // page started with.
    EXPECT_EQ(page->m_mode, DebugHTTP::Mode::Object);

    EXPECT_EQ(Post("mode=Audio"), 302);
    std::string body = Body();
    EXPECT_NE(body.find("<p>Current Mode: Audio</p>"), std::string::npos) << body;
    // Only roots whose name ends in "AUDIO" in any case.
    EXPECT_NE(body.find("<div class='enabled'>" + Button("Disable", "toggle%3D%2FSceneAudio%2FBirds", "/SceneAudio/Birds") +
                        "</div>\n"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("/SceneAudio/Rain"), std::string::npos);
    EXPECT_EQ(body.find("Band"), std::string::npos) << body;
    EXPECT_EQ(body.find("Current Root"), std::string::npos);

    // A container switched off leaves its section.
    EXPECT_EQ(Post("toggle=/SceneAudio/Birds"), 302);
    EXPECT_FALSE(birds->activeSelf());
    body = Body();
    EXPECT_EQ(body.find("Birds"), std::string::npos) << body;
    EXPECT_NE(body.find("/SceneAudio/Rain"), std::string::npos);

    EXPECT_EQ(Post("mode=AnimSync"), 302);
    // The heading says "AnimSyncs", while the button and the value in the action say "AnimSync". A
    // search for one does not stand in for the other.
    EXPECT_NE(Body().find("<p>Current Mode: AnimSyncs</p>"), std::string::npos);
}

TEST_F(DebugHTTPInspectorTest, AnimationButtonsStartAnElementAndStopTheAnimation) {
    EXPECT_EQ(Post("mode=AnimSync"), 302);
    const std::string body = Body();
    // The index in a button is the element's position in animationList, so a page loaded before
    // the list changed would start another element. The second label shows that animation names
    // are escaped too.
    EXPECT_NE(body.find("<div class='enabled'>" + Button("Disable", "toggle%3D%2FShow%2FHeli", "/Show/Heli") +
                        Button("Approach", "anim%3D%2FShow%2FHeli%26index%3D0") +
                        Button("&lt;b&gt;Leave&lt;/b&gt;", "anim%3D%2FShow%2FHeli%26index%3D1") +
                        Button("Stop", "animOff%3D%2FShow%2FHeli") + "</div>\n"),
              std::string::npos)
        << body;

    // An element that is not in the list, or no number, changes nothing.
    for (const char* bad : {"anim=/Show/Heli&index=2", "anim=/Show/Heli&index=x", "anim=/Show/Heli", "anim=/Show/Nope&index=1"}) {
        EXPECT_EQ(Post(bad), 302);
        EXPECT_EQ(sync->index, 0) << bad;
        EXPECT_FALSE(animator->enabled()) << bad;
    }

    // A value other than 0, so that the reset by the start can be seen. Index 1 is posted for the
    // same reason, as the sync begins at 0.
    sync->time = 7;
    EXPECT_EQ(Post("anim=/Show/Heli&index=1"), 302);
    EXPECT_EQ(sync->index, 1);
    EXPECT_FLOAT_EQ(sync->delay, -0.05f);
    EXPECT_EQ(sync->time, 0);
    EXPECT_TRUE(animator->enabled());

    EXPECT_EQ(Post("animOff=/Show/Heli"), 302);
    // Stopping puts the largest float into both the delay and the time, besides disabling the
    // animator. The literal in the next check is that same value, and a new start has to replace
    // both fields.
    EXPECT_EQ(sync->delay, std::numeric_limits<float>::max());
    EXPECT_EQ(sync->time, 3.4028235e38f);
    EXPECT_FALSE(animator->enabled());
}

}  // namespace
