#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Application;
using Engine::GameObject;

struct AppListener : Engine::Behaviour {
    std::vector<std::string>* journal = nullptr;
    void Note(const std::string& what) {
        if (journal) journal->push_back(gameObject()->name() + " " + what);
    }
    void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "focus" : "blur"); }
    void OnApplicationQuit() override { Note("quit"); }
};

struct Listeners {
    std::vector<std::string> journal;
    void Add(GameObject* go) { go->AddComponent<AppListener>()->journal = &journal; }
};

TEST(Application, PauseFocusAndQuitReachWokenBehavioursOfActiveObjects) {
    ZorvikTest::RuntimeHarness h;
    Listeners l;
    l.Add(GameObject::Create("Active"));
    auto* disabled = GameObject::Create("Disabled");
    l.Add(disabled);
    disabled->GetComponent<AppListener>()->SetEnabled(false);
    auto* inactive = GameObject::Create("Inactive");
    l.Add(inactive);
    inactive->SetActive(false);
    auto* neverWoken = GameObject::Create("NeverWoken");
    neverWoken->SetActive(false);
    l.Add(neverWoken);

    EXPECT_TRUE(Application::isFocused());
    EXPECT_FALSE(Application::isPaused());
    Application::SimulateFocus(false);
    Application::SimulatePause(true);
    EXPECT_FALSE(Application::isFocused());
    EXPECT_TRUE(Application::isPaused());
    Application::SimulatePause(false);
    Application::SimulateFocus(true);
    EXPECT_EQ(l.journal,
              (std::vector<std::string>{"Active blur", "Disabled blur", "Active pause", "Disabled pause",
                                        "Active resume", "Disabled resume", "Active focus", "Disabled focus"}));

    // Quit only asks; the quit callbacks come when the app actually stops, once.
    l.journal.clear();
    EXPECT_FALSE(Application::IsQuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::IsQuitRequested());
    h.StepFrames(1);
    EXPECT_TRUE(l.journal.empty());
    EXPECT_FALSE(Application::isQuitting());
    Application::NotifyQuit();
    Application::NotifyQuit();
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(l.journal, (std::vector<std::string>{"Active quit", "Disabled quit"}));
}

TEST(Application, FoldersAndIdentityComeFromTheRuntimeAndDescription) {
    ZorvikTest::RuntimeHarness h({.deviceDescription = R"({
        "platform": "Android",
        "application": {"version": "2.13", "identifier": "com.example.vr", "engineVersion": "1.2"},
        "locale": {"systemLanguage": "French"},
        "network": {"reachability": "ReachableViaCarrierDataNetwork"}
    })"});
    EXPECT_EQ(Application::persistentDataPath(), h.dataPath().string());
    EXPECT_EQ(Application::temporaryCachePath(), (h.dataPath() / "cache").string());
    EXPECT_EQ(Application::streamingAssetsPath(), (h.runtime().Options().resourcesPath / "assets").string());
    EXPECT_EQ(Application::version(), "2.13");
    EXPECT_EQ(Application::identifier(), "com.example.vr");
    EXPECT_EQ(Application::engineVersion(), "1.2");
    EXPECT_EQ(Application::platform(), "Android");
    EXPECT_EQ(Application::systemLanguage(), "French");
    EXPECT_EQ(Application::internetReachability(), Engine::NetworkReachability::ReachableViaCarrierDataNetwork);

    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(30);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    Application::SetTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

}  // namespace
