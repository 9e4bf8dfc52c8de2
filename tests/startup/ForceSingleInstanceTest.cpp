/*
 * Checks that one running app at a time can hold a data folder, by way of an exclusive lock on
 * forced_single.txt. The guard tries for the lock as it starts; if that fails, it logs the
 * system's reason and asks the app to quit. The tests play the other instance by opening and
 * locking the same path themselves. The last test repeats both outcomes through the real first
 * scene, where the boot places the guard.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "startup/AppState.h"
#include "startup/Boot.h"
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
    // Opened without O_CREAT, so success also shows that the guard's file is there.
    ASSERT_GE(other, 0);
    // A flock lock belongs to one opening of the file, so a second open conflicts even within the
    // same process. LOCK_NB makes the attempt fail at once; without it the test would hang.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);

    // Immediate destruction runs the guard's clean-up before the next line, so the log line and
    // the missing file can be checked without stepping a frame.
    Engine::Object::DestroyImmediate(go);
    h.ExpectLogged("Ending forced single instance.");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(Engine::Application::IsQuitRequested());
}

TEST(ForceSingleInstance, ASecondInstanceQuitsAndLeavesTheFirstOnesFile) {
    ZorvikTest::RuntimeHarness h;
    const auto path = h.dataPath() / "forced_single.txt";
    // The lock must be taken before the guard exists, or the guard would win it and the roles
    // would be reversed.
    const int first = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(first, 0);
    ASSERT_EQ(::flock(first, LOCK_EX | LOCK_NB), 0);

    auto* go = Engine::GameObject::Create("Guard");
    auto* guard = go->AddComponent<ForceSingleInstance>();
    h.StepFrames(1);
    EXPECT_FALSE(guard->holdsLock());
    // EWOULDBLOCK is what a non-blocking flock reports when another holder has the file, so its
    // text is expected as the reason.
    h.ExpectLogged("Instance already running: " + std::string(std::strerror(EWOULDBLOCK)), Engine::LogType::Error);
    h.ExpectLogged("### ### ### Appstate.QuitTo2D");
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
    EXPECT_TRUE(Zorvik::AppState::ShuttingDown());

    // A guard that never got the lock must not delete the file. If it did, a further instance
    // could create a new file under the same name and lock that while the first app was still
    // running.
    Engine::Object::DestroyImmediate(go);
    EXPECT_TRUE(std::filesystem::exists(path)) << "the lock file of the running instance stays";
    h.ExpectNotLogged("Ending forced single instance.");
    ::close(first);
}

// The app's first scene, loaded as the app loads it: its boot places the
// guard among the system objects, so an app started on a data folder that a
// running one holds quits at start, and the first one holds the lock.
TEST(ForceSingleInstance, TheShippedBootGuardsTheDataFolder) {
    struct Case {
        const char* name;
        bool heldByAnother;
    };
    for (const Case c : {Case{"the only instance", false}, Case{"a second instance", true}}) {
        SCOPED_TRACE(c.name);
        ZorvikTest::RuntimeHarness h;
        const auto path = h.dataPath() / "forced_single.txt";
        // Stays -1 when no other instance is played, and is then never locked or closed.
        int other = -1;
        if (c.heldByAnother) {
            other = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
            ASSERT_GE(other, 0);
            ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        }
        // Loading comes after the lock is taken, because the guard makes its attempt during the
        // boot. The boot gets up to 600 frames to finish.
        Engine::SceneManager::LoadScene("Main");
        ASSERT_TRUE(h.RunUntil([] { return Zorvik::Boot::isBooted(); }, 60 * 10));
        h.StepFrames(2);
        ASSERT_TRUE(ForceSingleInstance::exists()) << "placed by the boot";
        EXPECT_TRUE(Engine::GameObject::Find("/__SYSTEM__/SingleInstance"));
        EXPECT_EQ(ForceSingleInstance::instance()->holdsLock(), !c.heldByAnother);
        // The two checks are opposites: the app that holds the lock runs on, and the one that does
        // not has asked to quit.
        EXPECT_EQ(Engine::Application::IsQuitRequested(), c.heldByAnother);
        if (c.heldByAnother) {
            h.ExpectLogged("Instance already running: " + std::string(std::strerror(EWOULDBLOCK)),
                           Engine::LogType::Error);
            ::close(other);
        } else {
            const int probe = ::open(path.c_str(), O_RDWR);
            ASSERT_GE(probe, 0);
            EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "the running app holds the lock";
            ::close(probe);
        }
    }
}

}  // namespace
