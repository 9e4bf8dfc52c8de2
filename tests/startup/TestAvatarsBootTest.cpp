// The avatar utility as the app's boot places it: the first scene loaded as
// the app loads it, on the backend stand-in; what the avatar utility
// screen's "Add Avatars" and "Delete Avatars" call.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "avatar/live/AvatarSpawner.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Server.h"
#include "devtools/AvatarPopulateUtility.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "standin/BackendStandIn.h"
#include "startup/Boot.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::AvatarPopulateUtility;

TEST(TestAvatarsBoot, TheDefaultScriptsAvatarsStandAtTheSeatsUntilDeleted) {
    ::unsetenv("ZORVIK_BACKEND_URL");
    // Declared before the harness, so it is destroyed after it and the backend outlives the
    // runtime that talks to it.
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    ZorvikTest::RuntimeHarness h;
    Zorvik::Server::SetURL(backend.URL());
    Engine::SceneManager::LoadScene("Main");
    ASSERT_TRUE(h.RunUntil([] { return Zorvik::Boot::isBooted(); }, 60 * 10));
    // A second wait, because a finished boot does not by itself promise that the utility and the
    // spawner are there.
    ASSERT_TRUE(h.RunUntil([] { return AvatarPopulateUtility::exists() && Zorvik::AvatarSpawner::instance(); }, 60 * 10));
    AvatarPopulateUtility* u = AvatarPopulateUtility::instance();
    ASSERT_TRUE(u->DefaultAvatarScript) << "the shipped default script";
    u->RunDefaultScript();
    EXPECT_TRUE(u->isPlayingBack());
    h.StepFrames(2);
    int standing = 0;
    for (int slot = 0; slot < 4; ++slot) {
        Engine::GameObject* avatar = Engine::GameObject::Find("DummyAvatar_" + std::to_string(slot));
        // An empty seat is no failure here. The count of three together with the free slot 0
        // checked below means that slots 1, 2 and 3 are all taken.
        if (!avatar) continue;
        ++standing;
        Engine::GameObject* seat = Engine::GameObject::Find("Seat" + std::to_string(slot));
        ASSERT_TRUE(seat);
        EXPECT_LT((avatar->transform()->position() - seat->transform()->position()).magnitude(), 1e-4f) << slot;
        EXPECT_TRUE(avatar->GetComponent<Zorvik::ZorvikAvatar>()) << slot;
    }
    EXPECT_EQ(standing, 3) << "the script's three visitors";
    EXPECT_FALSE(Engine::GameObject::Find("DummyAvatar_0")) << "the user's seat stays free";
    // Long enough for the script to reach its end, so the avatars are deleted when no playback is
    // running that could add more.
    h.StepSeconds(8);
    EXPECT_FALSE(u->isPlayingBack()) << "the script plays out";
    u->DeleteRandomAvatars();
    // The removal is given two frames to take effect before the names are looked up again.
    h.StepFrames(2);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_FALSE(Engine::GameObject::Find("DummyAvatar_" + std::to_string(slot))) << slot;
    h.ExpectNotLogged("No avatar customization DB");
}

}  // namespace
