#include "experiences/ExperienceLibrary.h"

#include <algorithm>
#include <exception>

#include "backend/Presence.h"
#include "devtools/ProfilerLite.h"
#include "experiences/AssetReferenceStub.h"
#include "experiences/ExperienceEvents.h"
#include "experiences/GraphicsQuality.h"
#include "foundation/DelayStartExt.h"
#include "foundation/DynamicResource.h"
#include "foundation/EventHandlers.h"
#include "foundation/ObjectSync.h"
#include "foundation/StrongRandom.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/LeaveSession.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "recording/OrbiqAutoLoader.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ExperienceLibrary, "Zorvik.ExperienceLibrary");

namespace Zorvik {

namespace {

Experience* FindExperienceRoot(const Engine::Scene& scene) {
    for (Engine::GameObject* root : scene.GetRootGameObjects())
        if (root)
            if (Experience* e = root->GetComponent<Experience>()) return e;
    return nullptr;
}

// The registered registry as the sessions see it.
class SessionCatalogue final : public ExperienceCatalogue {
public:
    Engine::GameObject* Home() const override { return Library() ? Library()->gameObject() : nullptr; }
    bool IsLoading() const override { return Library() && Library()->IsLoading; }
    std::string CurrentExperienceID() const override {
        return Library() ? Library()->currentExperienceID : std::string();
    }
    std::optional<std::string> CurrentRootID() const override {
        const Experience* e = Root();
        return e ? std::optional<std::string>(e->experienceID) : std::nullopt;
    }
    Engine::GameObject* SpectatePoint(int n) const override {
        const Experience* e = Root();
        if (!e) return nullptr;
        switch (n) {
            case 1: return e->spectatePoint.get();
            case 2: return e->spectatePoint2.get();
            case 3: return e->spectatePoint3.get();
            case 4: return e->spectatePoint4.get();
            default: return nullptr;
        }
    }
    bool Load(const std::string& experienceID, std::function<void()> postLoad, bool force, bool skipFade,
              std::function<void()> failedValidation) override {
        ExperienceLibrary* library = Library();
        return library &&
               library->Load(experienceID, std::nullopt, std::move(postLoad), force, skipFade, std::move(failedValidation));
    }
    bool ValidateAndLoad(const std::string& experienceID) override {
        ExperienceLibrary* library = Library();
        return library && library->ValidateAndLoad(experienceID, std::nullopt, {}, false, false);
    }

private:
    static ExperienceLibrary* Library() { return ExperienceLibrary::exists() ? ExperienceLibrary::instance() : nullptr; }
    static const Experience* Root() { return Library() ? Library()->currentExperience.get() : nullptr; }
};

}  // namespace

std::string ExperienceLibrary::defaultExperienceID() { return ExperienceCatalogue::DefaultExperienceID(); }

const std::string& ExperienceLibrary::defaultExperienceIDOverride() {
    return ExperienceCatalogue::DefaultExperienceIDOverride();
}

void ExperienceLibrary::SetDefaultExperienceIDOverride(std::string id) {
    ExperienceCatalogue::SetDefaultExperienceIDOverride(std::move(id));
}

std::vector<std::string> ExperienceLibrary::AvailableExperiences() { return ExperienceCatalogue::AvailableExperiences(); }

bool ExperienceLibrary::IsAvailable(const std::string& experienceID) {
    return ExperienceCatalogue::IsAvailable(experienceID);
}

bool ExperienceLibrary::Load(const std::string& experienceID, std::optional<ParamList> paramList,
                             std::function<void()> postLoad, bool force, bool skipFade,
                             std::function<void()> failedValidation) {
    return LoadInternal(experienceID, std::move(paramList), std::move(postLoad), skipFade, force, true,
                        std::move(failedValidation));
}

bool ExperienceLibrary::ValidateAndLoad(const std::string& experienceID, std::optional<ParamList> paramList,
                                        std::function<void()> postLoad, bool skipFade, bool force,
                                        bool writeSessionInfo, std::function<void()> failedValidation) {
    return LoadInternal(experienceID, std::move(paramList), std::move(postLoad), skipFade, force, writeSessionInfo,
                        std::move(failedValidation));
}

bool ExperienceLibrary::LoadInternal(const std::string& experienceID, std::optional<ParamList> paramList,
                                     std::function<void()> postLoad, bool /*skipFade*/, bool force,
                                     bool writeSessionInfo, std::function<void()> failedValidation) {
    if (!IsAvailable(experienceID)) {
        // Refused before anything unloads: the user stays where they are.
        Engine::Debug::LogError("ExperienceLibrary - experience not available: " + experienceID);
        if (failedValidation) Engine::Debug::Guard([&] { failedValidation(); });
        return false;
    }
    if (IsLoading) {
        Engine::Debug::LogError("ExperienceLibrary - load called while load active");
        return false;
    }
    // Only an accepted request is announced: members follow what the payload says.
    if (writeSessionInfo) WriteHostExperienceToSessionInfo(experienceID);
    Engine::Debug::Log("ExperienceLibrary.LoadInternal " + experienceID);
    m_experienceParams = std::move(paramList);
    PreLoadExperience pre;
    pre.experienceID = experienceID;
    EventHandlers::Send(this, pre);
    if (!force && OrbiqAutoLoader::exists()) {
        const OrbiqAutoLoader* loader = OrbiqAutoLoader::instance();
        // The cast auto-loader has taken this load over and asks again with force.
        if (loader->loadingFromCast && loader->firstCastDestinationLoaded) return true;
    }
    IsLoading = true;
    m_loadTask = StartCoroutine(LoadLevel(experienceID, std::move(postLoad)));
    return true;
}

Engine::Coroutine ExperienceLibrary::LoadLevel(std::string experienceID, std::function<void()> postLoad) {
    m_previous = currentExperience;
    const bool switched = static_cast<bool>(m_previous);
    ResetWorldEvent reset;
    EventHandlers::Send(this, reset);
    Engine::Debug::Log("Calling LoadLevel : " + experienceID + " from " + currentExperienceID);

    // The old place goes first, behind an empty placeholder scene.
    Engine::Scene blank = Engine::SceneManager::CreateScene(kPlaceholderScene);
    Engine::SceneManager::SetActiveScene(blank);
    std::vector<Engine::Scene> old;
    std::string names;
    for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i) {
        Engine::Scene s = Engine::SceneManager::GetSceneAt(i);
        if (s == blank || !s.isLoaded()) continue;
        old.push_back(s);
        names += (names.empty() ? "" : ", ") + s.name();
    }
    Engine::Debug::Log("Unloading " + names);
    for (const Engine::Scene& s : old)
        if (!Engine::SceneManager::UnloadSceneAsync(s)) Engine::Debug::LogError("Failed to unload " + s.name());
    co_await Engine::NextFrame();

    ExperienceSwitchover switchover;
    EventHandlers::Send(this, switchover);
    SetCurrentExperience(experienceID);

    Engine::AsyncOperationPtr load = Engine::SceneManager::LoadSceneAsync(experienceID, Engine::LoadSceneMode::Single);
    if (!load) {
        Engine::Debug::LogWarning("LoadScene failed to load" + experienceID);
        AbortLoad(experienceID);
        co_return;
    }
    co_await load;
    Engine::Scene scene = Engine::SceneManager::GetSceneByName(experienceID);
    Experience* experience = FindExperienceRoot(scene);
    if (!experience) {
        Engine::Debug::LogError("ExperienceLibrary: scene " + experienceID + " has no experience root");
        AbortLoad(experienceID);
        co_return;
    }
    SwitchToExperience(experience);
    co_await Engine::NextFrame();
    PostLoadExperience post;
    post.experience = currentExperience;
    if (const Experience* e = currentExperience.get()) {
        post.spectatePoint = e->spectatePoint;
        post.modelCamera = e->modelCamera;
    }
    // The previous root went with its scene: a missing object, not the new one.
    post.previousExperience = switched ? m_previous : currentExperience;
    EventHandlers::Send(this, post);
    if (postLoad) Engine::Debug::Guard([&] { postLoad(); });
    EndLoad();
}

void ExperienceLibrary::EndLoad() {
    IsLoading = false;
    m_previous.reset();
}

void ExperienceLibrary::AbortLoad(const std::string& experienceID) {
    EndLoad();
    if (experienceID == defaultExperienceID()) {
        // Nothing to fall back to: asking again would fail the same way.
        Engine::Debug::LogError("ExperienceLibrary: the default experience " + experienceID + " failed to load");
        return;
    }
    LeaveSession::QuitRemoteSession({});
}

void ExperienceLibrary::WriteHostExperienceToSessionInfo(const std::string& experienceID) {
    if (!NetObjects::exists()) return;
    NetSession* active = NetObjects::ActiveSession();
    if (!active || !ExperienceSession::GetIsHost()) return;
    float age = static_cast<float>(active->SessionAgeSeconds());
    if (!ProfilerLite::IsRunningBenchmark()) {
        const std::int32_t r = StrongRandom::GetInt(600000);
        if (experienceID == "SpaceStation")
            age = static_cast<float>(active->SessionAgeSeconds()) -
                  static_cast<float>(StrongRandom::GetInt(3600000)) / 1000.0f;
        else
            age -= static_cast<float>(r) / 1000.0f;
    }
    active->info.extra.experienceID = experienceID;
    active->info.extra.experienceStartTime = age;
}

void ExperienceLibrary::SetCurrentExperience(const std::string& experienceID) {
    Engine::Debug::Log("ExperienceLibrary.SetCurrentExperience " + experienceID + " from " + currentExperienceID);
    previousExperienceID = currentExperienceID;
    currentExperienceID = experienceID;
}

void ExperienceLibrary::SwitchToExperience(Experience* experience) {
    if (!experience) return;
    experience->gameObject()->SetActive(true);
    currentExperience = experience;
}

namespace {

// Downloadable experiences bring their own packages; the library tells which
// they are once it knows any (none before then).
template <class L>
bool CurrentExperienceIsDynamic(L* library) {
    if constexpr (requires { L::IsDynamic(library->currentExperienceID); })
        return L::IsDynamic(library->currentExperienceID);
    else
        return false;
}

}  // namespace

void ExperienceLibrary::InstallSources() {
    DelayStartExt::SetExperienceSource([] { return exists() && instance()->currentExperience; });
    DynamicResource::SetStubReader(&AssetReferenceStub::ReadFrom);
    Package::SetQualitySource(&GraphicsQuality::IsSD);
    auto presence = std::make_shared<ExperiencePresence>();
    presence->currentExperienceID = []() -> std::optional<std::string> {
        if (!exists()) return std::nullopt;
        if (const Experience* current = instance()->currentExperience.get()) return current->experienceID;
        return std::nullopt;
    };
    presence->currentIsDynamic = [] { return exists() && CurrentExperienceIsDynamic(instance()); };
    ObjectSync::Publish(std::move(presence));
}

void ExperienceLibrary::RemoveSources() {
    DelayStartExt::SetExperienceSource({});
    DynamicResource::SetStubReader({});
    Package::SetQualitySource({});
    ObjectSync::Publish(std::shared_ptr<ExperiencePresence>());
}

void ExperienceLibrary::Wake() {
    Singleton<ExperienceLibrary>::Wake();
    if (instance() == this) InstallSources();
    for (int i = 0; i < Engine::SceneManager::sceneCount() && currentExperienceID.empty(); ++i)
        if (Experience* e = FindExperienceRoot(Engine::SceneManager::GetSceneAt(i))) currentExperienceID = e->experienceID;
    if (currentExperienceID.empty()) currentExperienceID = defaultExperienceID();
    if (exists() && instance() == this) ExperienceCatalogue::Install(std::make_shared<SessionCatalogue>());
}

void ExperienceLibrary::Teardown() {
    const bool registered = exists() && instance() == this;
    Singleton<ExperienceLibrary>::Teardown();
    if (registered) {
        RemoveSources();
        ExperienceCatalogue::Install(nullptr);
    }
    if (m_loadTask) StopCoroutine(m_loadTask);
    IsLoading = false;
}

}  // namespace Zorvik
