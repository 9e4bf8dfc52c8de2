/*
 * Builds a small scene for testing the movie menus against real HTTP picture requests.
 * PictureServer answers on its own loopback port and records the paths asked for, while Fixture
 * creates the feed, the player and the menu inside a runtime harness. A test passes title and link
 * pairs to Movies, which puts the list straight into the feed without parsing a feed document. The
 * server's handler and the test share the path record and the release flag, so both are guarded by
 * one mutex.
 */
#pragma once
// A theatre's movie screens without the theatre flow: the system menu, the
// movie feed with a list of movies, the grid component on the player's
// object, the shipped global templates, and a picture server on loopback
// whose paths answer as the movie's links ask:
//   /wide_m.png   a 1920 x 1080 PNG     /tall_m.png    a 400 x 800 PNG
//   /corrupt_m.png bytes that are no picture
//   /huge_m.png   50 MB                /hang_m.png    no answer until released

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/MovieStreams.h"
#include "media/MovieUI_Menu.h"
#include "media/SceneVideoPlayer.h"
#include "menus/SystemMenu.h"
#include "menus/WheelGlobals.h"
#include "platform/engine/GameObject.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Texture2D.h"
#include "standin/LoopbackHttpServer.h"
#include "support/RuntimeHarness.h"

namespace MovieScreensTest {

struct PictureServer {
    PictureServer()
        : server("pictures", 1024, [this](MHD_Connection* c, const ZorvikTest::RecordedRequest& r, bool) {
              {
                  // The lock lives in its own block so that it is gone before a reply is made. The
                  // hanging path locks the same non-recursive mutex again further down, which
                  // would deadlock if this one were still held.
                  std::lock_guard lock(mutex);
                  paths.push_back(r.path);
              }
              if (r.path == "/wide_m.png") return Reply(c, Png(1920, 1080));
              if (r.path == "/tall_m.png") return Reply(c, Png(400, 800));
              if (r.path == "/small_m.png") return Reply(c, Png(64, 36));
              // The explicit length is needed because the body is binary: 8 signature bytes, 20
              // bytes of text and the literal's closing zero make 29. A larger number would read
              // past the literal.
              if (r.path == "/corrupt_m.png") return Reply(c, std::string("\x89PNG\r\n\x1a\nnot really a picture", 29));
              if (r.path == "/huge_m.png") return Reply(c, std::string(50u * 1024u * 1024u, 'x'));
              if (r.path == "/hang_m.png") {
                  std::unique_lock lock(mutex);
                  // The predicate rereads the flag under the lock, so a release that came before
                  // the wait is not missed and a spurious wakeup does not end it. No reply is
                  // queued on this path.
                  released.wait(lock, [this] { return release; });
                  return false;
              }
              return ZorvikTest::LoopbackHttpServer::Reply(c, 404, "", "text/plain");
          }) {
        port = server.Start();
    }
    // The flag is set and announced before Stop, since a handler parked on the hanging path does
    // not return until it sees the flag.
    ~PictureServer() {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        server.Stop();
    }
    static std::string Png(int w, int h) {
        Engine::Texture2D picture(w, h);
        const auto bytes = Engine::ImageConversion::EncodeToPNG(picture);
        return std::string(bytes.begin(), bytes.end());
    }
    static bool Reply(MHD_Connection* c, const std::string& body) {
        return ZorvikTest::LoopbackHttpServer::Reply(c, 200, body, "image/png");
    }
    std::string Link(const std::string& name) const { return "http://127.0.0.1:" + std::to_string(port) + "/" + name; }
    // Returns a copy taken under the lock, so a test can walk it while further requests are being
    // recorded.
    std::vector<std::string> Paths() {
        std::lock_guard lock(mutex);
        return paths;
    }

    // The handler uses these members, so they are declared before the server: they exist before it
    // is constructed and outlive it on destruction.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::vector<std::string> paths;
    ZorvikTest::LoopbackHttpServer server;
    std::uint16_t port = 0;
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build([&] {
            WheelTest::InstallShippedGlobals();
            Engine::GameObject::Create("SystemMenu")->AddComponent<Zorvik::SystemMenu>();
            feed = Engine::GameObject::Create("MovieStreams")->AddComponent<Zorvik::MovieStreams>();
            auto* theatre = Engine::GameObject::Create("Theatre");
            player = theatre->AddComponent<Zorvik::SceneVideoPlayer>();
            menu = theatre->AddComponent<Zorvik::MovieUI_Menu>();
        });
        h.StepFrames(1);
    }

    // One movie per (title, link) in the theatre "VideoBowl".
    void Movies(const std::vector<std::pair<std::string, std::string>>& thumbs, bool asImages = false) {
        Zorvik::MovieStreams::Movies list;
        int n = 0;
        for (const auto& [title, link] : thumbs) {
            Zorvik::MovieEntry e;
            e.theatre = "VideoBowl";
            e.title = title;
            // The counter gives the entries distinct urls, ending in 1, 2 and so on, even when
            // titles or links repeat.
            e.url = "https://videos.example/" + std::to_string(++n);
            (asImages ? e.image : e.thumb) = link;
            e.duration = 90;
            list.movies.push_back(e);
        }
        feed->currentMovies = list;
        titles.clear();
        for (const auto& [title, link] : thumbs) titles.push_back(title);
    }

    // Members are destroyed in reverse order, so the picture server lets go of a hanging request
    // and stops before the harness goes away.
    ZorvikTest::RuntimeHarness h;
    PictureServer pictures;
    Zorvik::MovieStreams* feed = nullptr;
    Zorvik::SceneVideoPlayer* player = nullptr;
    Zorvik::MovieUI_Menu* menu = nullptr;
    std::vector<std::string> titles;
};

}  // namespace MovieScreensTest
