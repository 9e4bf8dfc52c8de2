#include "startup/AnimatedSplash.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "audio/AudioSystem.h"
#include "backend/Analytics.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/MultiSceneLite.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/xr/XRGeneralSettings.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "startup/FirebaseServicesCheck.h"
#include "startup/ImageLogo.h"
#include "startup/Preboot.h"
#include "xr/XRSystemControl.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AnimatedSplash, "Zorvik.AnimatedSplash",
                          Engine::Field("FadeOut", &Zorvik::AnimatedSplash::FadeOut));

namespace Zorvik {

void AnimatedSplash::Awake() { StartCoroutine(InitSplash()); }

Engine::Coroutine AnimatedSplash::InitSplash() {
    if (FirebaseServicesCheck::PlayServicesSupported) {
        Engine::WaitUntil available([] { return FirebaseServicesCheck::PlayServicesAvailable(); });
        co_await available;
    }
    Engine::Debug::Log("Splash: Awake");
    Preboot::Init();
    Engine::Debug::Log(XRSystemControl::HeadsetPresent() ? "VR device present" : "VR device not detected");
    Analytics::LogScreen("Splash");
    co_await Engine::NextFrame();
}

void AnimatedSplash::Start() {
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
    try {
        const bool mono =
            Engine::Runtime::Get().Service<Engine::DeviceDescription>().GetBool("/android/metaData/monoMode", false);
        Engine::Debug::LogWarning("Mono ");
        if (mono) {
            Engine::Debug::LogWarning("Is Mono ");
            Engine::XRSettings::LoadDeviceByName("");
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    StartCoroutine(DoSplash());
}

void AnimatedSplash::RegisterSplashItems() {
    std::vector<SplashItem*> found = Engine::Object::FindObjectsOfType<SplashItem>();
    Engine::Debug::Log("AnimatedSplash.RegisterSplashItems - items found :" + std::to_string(found.size()));
    std::stable_sort(found.begin(), found.end(),
                     [](const SplashItem* a, const SplashItem* b) { return a->order < b->order; });
    splashItems.assign(found.begin(), found.end());
}

Engine::Coroutine AnimatedSplash::WaitForMultiScene() {
    MultiSceneLite* loader = MultiSceneLite::instance();
    if (!loader) {
        Engine::Debug::LogError("Splash: the first scene has no sub-scene loader");
        co_return;
    }
    Engine::Ref<MultiSceneLite> held(loader);
    // Awaiters are named locals: g++ 12 destroys a lambda temporary built
    // inside a co_await expression twice.
    Engine::WaitUntil ready([held] {
        return held && held->LoadHasFinished && AudioSystem::exists() && AudioSystem::instance()->spatializer;
    });
    co_await ready;
    RegisterSplashItems();
}

Engine::Coroutine AnimatedSplash::RunSplash() {
    for (const Engine::Ref<SplashItem>& item : splashItems) {
        if (!item) continue;
        item->Run();
        Engine::WaitWhile running([item] { return item && item->isRunning(); });
        co_await running;
        co_await Engine::WaitForSeconds(TITLE_DELAY);
    }
}

Engine::Coroutine AnimatedSplash::DoSplash() {
    co_await WaitForMultiScene();
    co_await Engine::WaitForSeconds(START_DELAY);
    Analytics::LogScreen("Splash: Playing animation");
    co_await Engine::NextFrame();
    co_await RunSplash();
    co_await Engine::WaitForSeconds(FADE_OUT_DELAY);
    co_await ImageLogo::FadeSprite(this, FadeOut, static_cast<float>(FADE_OUT_DURATION), 0, 1, false);

    const std::string id = ExperienceLibrary::defaultExperienceID();
    Engine::Debug::Log("Load initial scene (" + id + ")");
    Engine::AsyncOperationPtr load = Engine::SceneManager::LoadSceneAsync(id, Engine::LoadSceneMode::Single);
    if (!load) {
        Engine::Debug::LogError("Failed to load initial scene (" + id + "), check your Scenes in Build Settings");
        co_await Engine::NextFrame();
        co_return;
    }
    Engine::Debug::Log("Splash: Async loading " + id);
    load->priority = INT_MAX;
    load->allowSceneActivation = false;
    for (int i = 0; i < 3; ++i) co_await Engine::WaitForEndOfFrame();
    Engine::Debug::Log("Splash: Waiting for first scene");
    Engine::WaitUntil loaded([load] { return load->progress() >= HELD_LOAD_PROGRESS; });
    co_await loaded;
    co_await Engine::NextFrame();
    Engine::Debug::Log("Splash: Activating first scene");
    load->allowSceneActivation = true;
}

}  // namespace Zorvik
