#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "startup/AppState.h"
#include "startup/ForceSingleInstance.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::ForceSingleInstance;

TEST(ForceSingleInstance, HoldsTheLockFileWhileItLives) {
    ZorvikTest::RuntimeHarness h;
    const auto path = h.dataPath() / "forced_single.txt";
    auto* go = Engine::GameObject::Create("Guard");
    auto* guard = go->AddComponent<ForceSingleInstance>();
    h.StepFrames(1);
    ASSERT_TRUE(guard->holdsLock());
    EXPECT_TRUE(std::filesystem::exists(path));
    h.ExpectLoggedInOrder({"Forcing single instance.", path.string()});

    // Another instance cannot take the lock.
    const int other = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);

    Engine::Object::DestroyImmediate(go);
    h.ExpectLogged("Ending forced single instance.");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(Engine::Application::IsQuitRequested());
}

TEST(ForceSingleInstance, ASecondInstanceQuitsAndLeavesTheFirstOnesFile) {
    ZorvikTest::RuntimeHarness h;
    const auto path = h.dataPath() / "forced_single.txt";
    const int first = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(first, 0);
    ASSERT_EQ(::flock(first, LOCK_EX | LOCK_NB), 0);

    auto* go = Engine::GameObject::Create("Guard");
    auto* guard = go->AddComponent<ForceSingleInstance>();
    h.StepFrames(1);
    EXPECT_FALSE(guard->holdsLock());
    h.ExpectLogged("Instance already running: " + std::string(std::strerror(EWOULDBLOCK)), Engine::LogType::Error);
    h.ExpectLogged("### ### ### Appstate.QuitTo2D");
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
    EXPECT_TRUE(Zorvik::AppState::ShuttingDown());

    Engine::Object::DestroyImmediate(go);
    EXPECT_TRUE(std::filesystem::exists(path)) << "the lock file of the running instance stays";
    h.ExpectNotLogged("Ending forced single instance.");
    ::close(first);
}

}  // namespace
