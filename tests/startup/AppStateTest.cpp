/*
 * Checks the static queries of AppState against the inputs they depend on: current and target
 * reality, stereo, the speech component and the shutdown flag. The AppState tests change an input
 * through its setter, or by creating and destroying objects, then read the result back through
 * AppState. They create a RuntimeHarness first, because objects, log messages and the quit request
 * live in the runtime it sets up. The test of the build's components is a plain lookup and needs
 * no harness.
 */
#include <gtest/gtest.h>

#include "support/XRScript.h"
#include "foundation/ObjectSync.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "foundation/AppComponents.h"
#include "startup/AppState.h"
#include "support/RuntimeHarness.h"
#include "ui/input/ZorvikSpeech.h"
#include "xr/XRSystemControl.h"
#include "xr/ZorvikDynamicReality.h"

namespace {

using Zorvik::AppState;
using Reality = Zorvik::ZorvikDynamicReality::Reality;

TEST(AppState, MagicWindowAndARFromTheRealityAndStereo) {
    ZorvikTest::RuntimeHarness h;
    struct Case {
        Reality current;
        bool stereo;
        bool magicWindow;
    };
    // Virtual and MagicWindow follow stereo alone: on gives false, off gives true. Switching,
    // Augmented and Invalid count as magic window even with stereo on.
    const Case cases[] = {
        {Reality::Virtual, true, false},     {Reality::Virtual, false, true},  {Reality::MagicWindow, true, false},
        {Reality::MagicWindow, false, true}, {Reality::Switching, true, true}, {Reality::Augmented, true, true},
        {Reality::Invalid, true, true},
    };
    for (const Case& c : cases) {
        Zorvik::ZorvikDynamicReality::SetCurrentReality(c.current);
        ZorvikTest::SetStereo(c.stereo);
        EXPECT_EQ(AppState::isMagicWindow(), c.magicWindow) << int(c.current) << " stereo " << c.stereo;
        EXPECT_EQ(AppState::SelectionUsesScreenCentre(), !c.magicWindow);
    }
    // The loop set only the current reality. isAR has to follow the target, both into Augmented
    // and out of it.
    Zorvik::ZorvikDynamicReality::SetTargetReality(Reality::Augmented);
    EXPECT_TRUE(AppState::isAR());
    Zorvik::ZorvikDynamicReality::SetTargetReality(Reality::MagicWindow);
    EXPECT_FALSE(AppState::isAR());
}

TEST(AppState, SpeechToTextNeedsTheSpeechSingleton) {
    ZorvikTest::RuntimeHarness h;
    AppState::SetUsingSpeechToText(true);
    EXPECT_FALSE(AppState::UsingSpeechToText());
    // Adding the component is enough to turn the answer true, with no second call to the setter.
    auto* speech = Engine::GameObject::Create("Speech")->AddComponent<Zorvik::ZorvikSpeech>();
    EXPECT_TRUE(AppState::UsingSpeechToText());
    AppState::SetUsingSpeechToText(false);
    EXPECT_FALSE(AppState::UsingSpeechToText());
    AppState::SetUsingSpeechToText(true);
    // The setting is on at this point, so the false below can only come from the component being
    // gone.
    Engine::Object::DestroyImmediate(speech->gameObject());
    EXPECT_FALSE(AppState::UsingSpeechToText());
}

struct A {};
struct B {};

TEST(AppState, ShuttingDownNeverGoesBackAndQuietsTheHub) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_FALSE(AppState::ShuttingDown());
    // No handler with this key was subscribed in this test, which is what the hub warns about.
    Zorvik::ObjectSync::UnSubscribe(Zorvik::Handler<void(const std::shared_ptr<A>&, const std::shared_ptr<B>&)>(
        Zorvik::HandlerKey::Of(&h, &ZorvikTest::RuntimeHarness::ClearLog), [](auto&, auto&) {}));
    EXPECT_EQ(h.Messages(Engine::LogType::Warning).size(), 1u) << "the hub warns while the app runs";

    AppState::SetShuttingDown(true);
    // Passing false after true must have no effect: the flag only ever goes up.
    AppState::SetShuttingDown(false);
    EXPECT_TRUE(AppState::ShuttingDown());
    // Drops the first warning, which would otherwise make the emptiness check below fail.
    h.ClearLog();
    Zorvik::ObjectSync::UnSubscribe(Zorvik::Handler<void(const std::shared_ptr<A>&, const std::shared_ptr<B>&)>(
        Zorvik::HandlerKey::Of(&h, &ZorvikTest::RuntimeHarness::ClearLog), [](auto&, auto&) {}));
    EXPECT_TRUE(h.Messages(Engine::LogType::Warning).empty()) << "and is quiet once shutting down";
}

TEST(AppState, QuitTo2DAndTo3DAskTheAppToQuit) {
    for (bool to3D : {false, true}) {
        ZorvikTest::RuntimeHarness h;
        if (to3D)
            AppState::QuitTo3D();
        else
            AppState::QuitTo2D();
        h.ExpectLogged(to3D ? "### ### ### Appstate.QuitTo3D" : "### ### ### Appstate.QuitTo2D");
        EXPECT_TRUE(AppState::ShuttingDown());
        EXPECT_TRUE(Engine::Application::IsQuitRequested());
    }
}

TEST(AppComponents, PresentComponentsOfThisBuild) {
    using C = Zorvik::AppComponents::AppComponent;
    struct Case {
        int value;
        bool present;
    };
    // Plain ints are cast so that values such as -1 can be tried too. The gap at 3 between present
    // values means a simple range check would not do.
    const Case cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, true}, {5, false}, {-1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Zorvik::AppComponents::HasComponent(static_cast<C>(c.value)), c.present) << c.value;
}

}  // namespace
