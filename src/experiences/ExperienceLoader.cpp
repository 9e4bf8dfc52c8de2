/*
 * Replaces the running experience with another and brings the view back. LoadLevel fades out,
 * swaps the old scenes for a temporary blank one, fetches a package bundle when the experience is
 * dynamic, and loads either the full scene or a stub. The new scene's root then leads to
 * PostLoadLevel, which announces the experience and starts the fade-in that clears IsLoading. The
 * two halves meet through members: m_rootRegistered tells LoadLevel that a root arrived,
 * experienceLoadFailed sends it to AbortLoad, and fader stays set while the view is covered.
 * Bundle release must come before the library's current experience is changed.
 */
#include "experiences/ExperienceLoader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <filesystem>

#include "audio/AudioSystem.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "backend/Analytics.h"
#include "backend/Features.h"
#include "backend/Profile.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceDownloader.h"
#include "experiences/ExperienceEvents.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperiencePreparer.h"
#include "experiences/GraphicsQuality.h"
#include "facts/DevToolSources.h"
#include "facts/LibrarySources.h"
#include "facts/MenuSources.h"
#include "facts/PlacesSources.h"
#include "filecache/FileCache.h"
#include "filecache/Packages.h"
#include "foundation/EventHandlers.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/DynamicResource.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/StrongRandom.h"
#include "foundation/StringHashExtensions.h"
#include "library/records/PackageFile.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/LeaveSession.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/render/QualitySettings.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/Notifications.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/fade/FadeParams.h"
#include "xr/fade/Fader.h"
#include "xr/fade/ScreenFade.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ExperienceLoader, "Zorvik.ExperienceLoader");

namespace Zorvik {

namespace fs = std::filesystem;

namespace {

// Null once the registry is gone. LoadLevel and PostLoadLevel ask again after long waits instead
// of keeping the pointer, because the singleton may be torn down while a coroutine is suspended.
ExperienceLibrary* Library() { return ExperienceLibrary::exists() ? ExperienceLibrary::instance() : nullptr; }

// Null in three cases: no id, an id the library has no file for, or a library file that is not a
// PackageFile.
std::shared_ptr<PackageFile> LibraryPackageFile(const std::optional<std::string>& fileID) {
    if (!fileID) return nullptr;
    return std::dynamic_pointer_cast<PackageFile>(LibrarySources::File(*fileID));
}

// Searches only the root objects of each scene, in scene order, and returns the first match; an
// Experience on a child object is not found.
Experience* FirstExperienceRoot() {
    for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i)
        for (Engine::GameObject* root : Engine::SceneManager::GetSceneAt(i).GetRootGameObjects())
            if (root)
                if (Experience* e = root->GetComponent<Experience>()) return e;
    return nullptr;
}

// Additive mode keeps the blank scene loaded until the new one is in. The result is null when the
// load could not be started, and callers must test it before waiting.
Engine::AsyncOperationPtr LoadAdditive(const std::string& name) {
    Engine::AsyncOperationPtr op = Engine::SceneManager::LoadSceneAsync(name, Engine::LoadSceneMode::Additive);
    if (op) op->priority = INT_MAX;
    return op;
}

}  // namespace

// LoadScene loads this name as it is, and LoadStub appends "_stub", so a scene name of Moon has
// the stub scene Moon_stub.
std::string ExperienceLoader::SceneName(const std::string& experienceID) {
    return StringHashExtensions::GetFilename(experienceID);
}

// Builds the path at which a stub bundle is extracted, or nothing when the name is refused.
// ReleasePreviousBundle calls it again with the same ids to recognise the file it may delete, so
// the result must depend on nothing but the two ids and the install folder.
std::optional<std::string> ExperienceLoader::StubBundleFile(const std::string& stubID, const std::string& experienceID) {
    // Both parts come from package metadata: the stub must be a well-formed
    // file id, and the id may not carry a path.
    try {
        FileCache::CheckFileID(stubID);
    } catch (const std::exception& e) {
        Engine::Debug::LogError("Refusing stub " + stubID + " of " + experienceID + ": " + e.what());
        return std::nullopt;
    }
    // For a stub id S1 and a sanitised id Moon the name becomes S1.Moon_stub.assetbundle. An id
    // that sanitises to nothing is refused below, since different experiences would then share one
    // name.
    const std::string safeID = StringHashExtensions::GetSanitisedFilename(experienceID);
    const std::string name = stubID + "." + safeID + "_stub.assetbundle";
    const fs::path folder = fs::path(Packages::InstallFolder()).lexically_normal();
    const fs::path full = (folder / name).lexically_normal();
    // The parent comparison relies on the install folder ending in a separator: /data/pkg/ and
    // /data/pkg/x both have the parent /data/pkg, while /data/pkg without the slash has the parent
    // /data and is refused. The same separator is needed by the plain concatenation in the return.
    // Backslashes are tested by hand because std::filesystem treats them as separators only on
    // Windows.
    if (safeID.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || full.parent_path() != folder.parent_path() ||
        full.filename() != name) {
        Engine::Debug::LogError("Refusing stub bundle name for " + experienceID + ": " + name);
        return std::nullopt;
    }
    return Packages::InstallFolder() + name;
}

// Sets outUseStub only when the experience is dynamic and neither installed nor cached, and
// otherwise leaves it alone, so the caller must clear it first.
void ExperienceLoader::ChooseDLCVariant(const std::string& experienceID, bool& outUseStub,
                                        std::optional<std::string>&) {
    ExperienceLibrary* library = Library();
    if (!library || !library->IsDynamic(experienceID)) {
        Engine::Debug::Log(experienceID + " is not DLC");
    } else if (library->IsInstalledOrCached(experienceID)) {
        Engine::Debug::Log(experienceID + " is preloaded");
    } else {
        outUseStub = true;
        Engine::Debug::Log("Loading stub for " + experienceID);
    }
    // This build's devices cannot choose their quality: no next level.
}

// The arguments are taken by value because the coroutine outlives the caller's strings. Finishing
// this coroutine is not the end of the load: on success IsLoading is cleared later, at the end of
// FadeInOnceAvatarExists.
Engine::Coroutine ExperienceLoader::LoadLevel(std::string experienceID, std::function<void()> postLoad, bool skip) {
    skipFade = skip;
    if (IsLoading) {
        Engine::Debug::LogError("Already Loading? This can cause some strange issues.");
        IsLoading = false;
        co_return;
    }
    IsLoading = true;
    // AbortLoad reads this to tell whether the experience that failed was the default one.
    m_loadingID = experienceID;
    ExperienceLibrary* library = Library();
    if (!library) {
        IsLoading = false;
        co_return;
    }
    // A place marked notAR cannot be shown in augmented reality, so the session is switched to VR
    // and the load goes on only once the new reality is active. The message flag is kept until the
    // scene is in.
    if (ZorvikDynamicReality::CurrentReality() == ZorvikDynamicReality::Reality::Augmented &&
        library->GetFeatureSet(experienceID).notAR) {
        Engine::Debug::Log(
            "Not AR experience being loaded into during AR session. Switch to Magic Window Started.");
        if (ZorvikDynamicReality::exists()) {
            ZorvikDynamicReality::instance()->switchToVR(true, ViewModeChanged::ViewMode::Mono, experienceID, postLoad,
                                                         true);
            co_await Engine::WaitUntil([] { return ZorvikDynamicReality::RealitySetUpAndActive(); });
        }
        displayNotARMessage = true;
    }
    useStub = false;
    std::optional<std::string> nextQuality;
    ChooseDLCVariant(experienceID, useStub, nextQuality);
    // Reloading the experience the user is already in leaves the menu open.
    if (experienceID != library->currentExperienceID && MenuSources::exists()) MenuSources::Close();
    // True for the first load of this loader, when there is no earlier experience whose audio has
    // to fade. Once set, reportedLoadStart also lets PostLoadLevel log the matching Finish event.
    const bool initial = !reportedLoadStart;
    reportedLoadStart = true;
    Analytics::LogEvent("LoadExperience", experienceID + (useStub ? "_stub" : ""), "Start");

    // A fader that already exists means the view is still covered, as when AbortLoad has led to a
    // second load, so there is no second fade-out. The member is released only after a fade-in.
    if (!fader) {
        fader = std::make_shared<Fader>();
        FadeParams params;
        params.time = 1;
        // Without a screen fade (no head) there is no view to cover.
        if (ScreenFade::exists()) co_await ScreenFade::FadeOut(fader, params);
    }
    if (!initial && AudioSystem::exists()) {
        // The old mixer must finish its fade before its scene goes.
        const double until = Engine::Time::time() + AUDIO_FADE_OUT_TIMEOUT_S;
        auto faded = Engine::WaitUntil([until] {
            return !AudioSystem::exists() || AudioSystem::instance()->AudioState() == AudioLifeCycleStates::FadedOut ||
                   Engine::Time::time() >= until;
        });
        co_await faded;
    }
    library = Library();
    if (!library) co_return;

    // Sent while the old scenes are still loaded, so their objects can react; ExperienceSwitchover
    // follows once they have been unloaded.
    ResetWorldEvent reset;
    EventHandlers::Send(this, reset);
    Engine::Debug::Log("Calling LoadLevel : " + experienceID + " from " + library->currentExperienceID);
    // Taken after the fades, so the load time reported in PostLoadLevel covers unloading and
    // loading but not the fade-out.
    loadStartTime = static_cast<float>(Engine::Time::realtimeSinceStartup());
    // The old scenes and the assets only they used are released before anything new is loaded,
    // which keeps two experiences from filling memory together. The frame waits let destruction
    // finish before unused assets are collected.
    co_await UnloadCurrentScenes();
    co_await Engine::WaitFrames(2);
    co_await Engine::Resources::UnloadUnusedAssets();
    co_await Engine::WaitFrames(2);

    ExperienceSwitchover switchover;
    EventHandlers::Send(this, switchover);
    // Both flags must be reset before the first loading step, since the steps below only ever set
    // them and a value left from the previous load would decide this one.
    experienceLoadFailed = false;
    m_rootRegistered = false;
    Engine::Application::SetBackgroundLoadingPriority(Engine::ThreadPriority::High);
    library = Library();
    if (!library) co_return;
    if (library->IsDynamic(experienceID)) co_await PrepareDLCAssetBundle(experienceID);
    // Leaves before the library is told of the new experience, so a bundle that could not be
    // prepared does not become current.
    if (experienceLoadFailed) {
        co_await AbortLoad();
        co_return;
    }
    // Must come before SetCurrentExperience: it reads the library's current id and stub flag as
    // those of the experience being left.
    ReleasePreviousBundle(library);
    library->SetCurrentExperience(experienceID, useStub, nextQuality);
    if (useStub)
        co_await LoadStub(experienceID);
    else
        co_await LoadScene(experienceID);
    // A loaded scene counts only when its root has registered through PostLoadLevel. That may
    // already have happened during the load; if not, it gets ROOT_REGISTER_TIMEOUT_S before the
    // load is treated as failed.
    if (!experienceLoadFailed && !m_rootRegistered) {
        const double until = Engine::Time::realtimeSinceStartup() + ROOT_REGISTER_TIMEOUT_S;
        auto registered = Engine::WaitUntil(
            [this, until] { return m_rootRegistered || Engine::Time::realtimeSinceStartup() >= until; });
        co_await registered;
        if (!m_rootRegistered) {
            Engine::Debug::LogError("ExperienceLoader: " + SceneName(experienceID) +
                                    " loaded without an experience root");
            experienceLoadFailed = true;
        }
    }
    if (experienceLoadFailed) {
        co_await AbortLoad();
        co_return;
    }
    co_await Engine::NextFrame();
    co_await Engine::Resources::UnloadUnusedAssets();
    co_await Engine::WaitFrames(2);
    // Reached only by a successful load, after the root has registered; both failure branches
    // return earlier, so postLoad is not called for an aborted load.
    if (postLoad) Engine::Debug::Guard([&] { postLoad(); });
    if (nextQuality) GraphicsQuality::Apply(false);
    library = Library();
    if (library && library->currentExperienceQuality == GraphicsQuality::HD) {
        Engine::QualitySettings::SetShadowCascades(4);
        Engine::QualitySettings::SetShadowCascade4Split(Engine::Vector3(0.0797f, 0.24f, 0.5396f));
    }
    Engine::Application::SetBackgroundLoadingPriority(Engine::ThreadPriority::Normal);
    if (displayNotARMessage) {
        displayNotARMessage = false;
        // The user is told once the place is in, with a dialog to acknowledge.
        if (NodeUI* ui = DialogBox::ui())
            ui->Dialog(DialogBoxParams(LocalizedStrings::Menu_AR_DestinationNotSupported).WithButtons(DialogButtons::OK));
        else
            Engine::Debug::LogWarning("ExperienceLoader: no dialog menu to say the experience is not available in AR");
    }
    // IsLoading stays set: the new root registers and PostLoadLevel ends the load.
}

// Unloads the bundle of the experience being left and deletes its file when that file was only
// temporary. Built-in experiences have no bundle and return at once.
void ExperienceLoader::ReleasePreviousBundle(ExperienceLibrary* library) {
    const std::string previous = library->currentExperienceID;
    if (previous.empty() || !library->IsDynamic(previous) || !Packages::exists()) return;
    Packages* packages = Packages::instance();
    const ExperienceFeatures record = library->GetFeatureSet(previous);
    std::optional<std::string> name;
    if (library->currentExperienceIsStub) {
        if (record.stub) name = packages->UnloadAssetBundle(*record.stub);
        // Only a stub bundle this loader placed inside the install folder is deleted.
        const auto stubFile = record.stub ? StubBundleFile(*record.stub, previous) : std::nullopt;
        // The unloaded name must equal the path StubBundleFile gives for this stub; with any
        // difference, or a refused name, the file stays on disk.
        if (name && (!stubFile || *name != *stubFile)) name.reset();
    } else if (record.fileID) {
        name = packages->UnloadAssetBundle(*record.fileID);
        const auto file = LibraryPackageFile(record.fileID);
        // Installed and preloaded packages keep their file for the next visit; a bundle that was
        // merely cached goes on to be deleted.
        if (file && packages->IsInstalled(*file)) name.reset();
        if (name && file && packages->IsPreload(*file)) name.reset();
    }
    if (name) Packages::ForceDelete(*name);
}

// Makes the bundle of a dynamic experience available before its scene is requested, because the
// scene is stored inside it. Failures are reported through experienceLoadFailed, which LoadLevel
// tests right after.
Engine::Coroutine ExperienceLoader::PrepareDLCAssetBundle(std::string experienceID) {
    ExperienceLibrary* library = Library();
    if (!library) co_return;
    const ExperienceFeatures record = library->GetFeatureSet(experienceID);
    // A package without a stub falls back to its full bundle. useStub is a member, so clearing it
    // here also changes what LoadLevel records in the library and which scene it loads.
    if (useStub && !record.stub) {
        Engine::Debug::LogError("No stub defined for " + experienceID);
        useStub = false;
    }
    const auto file = LibraryPackageFile(record.fileID);
    if (!Packages::exists()) {
        experienceLoadFailed = true;
        co_return;
    }
    Packages* packages = Packages::instance();
    const std::string self = experienceID;
    if (useStub) {
        const std::string stubID = *record.stub;
        const auto stubFile = StubBundleFile(stubID, experienceID);
        if (!stubFile) {
            // Nothing is extracted or loaded for a name that could leave the install folder.
            experienceLoadFailed = true;
            co_return;
        }
        // The priority is held through both the extract and the bundle load, and removed on the
        // one path that leads out of this block.
        FileCache::AddHighPriority(stubID);
        Engine::Debug::Log("Downloading stub " + stubID);
        // Shared with the callback, which may still run after the wait below has timed out and
        // this coroutine has finished.
        auto done = std::make_shared<bool>(false);
        FileCache::Extract(
            Engine::Ref<Engine::GameObject>(gameObject()), stubID, *stubFile,
            // A failed extract is no stub: only the file in place counts.
            [done](const FileData* data) { *done = data && data != &FileCache::GoneError(); },
            {}, 0);
        const double until = Engine::Time::realtimeSinceStartup() + DESTINATION_LOAD_TIMEOUT;
        auto extracted = Engine::WaitUntil([done, until] { return *done || Engine::Time::realtimeSinceStartup() >= until; });
        co_await extracted;
        if (!*done) {
            Engine::Debug::LogError("Timeout loading stub: " + stubID + ", " + *stubFile);
            experienceLoadFailed = true;
        }
        co_await packages->LoadAssetBundleTask(stubID, *stubFile, [this] { experienceLoadFailed = true; });
        FileCache::RemoveHighPriority(stubID);
        co_return;
    }
    if (!file) {
        Engine::Debug::LogError("No package file for " + experienceID);
        experienceLoadFailed = true;
        co_return;
    }
    // The flag given to GetAssetBundleFilename is true only for a preloaded package, whose file is
    // looked up differently from a downloaded one.
    switch (packages->InstallState(*file)) {
        case Packages::InstallationState::NotInstalled:
            co_await packages->LoadAssetBundleTask(file->id, Packages::GetAssetBundleFilename(*file, false),
                                                   [this] { experienceLoadFailed = true; });
            break;
        case Packages::InstallationState::UpdateAvailable:
            packages->InstallPackage(file, {}, false);
            break;
        case Packages::InstallationState::Preloaded:
            co_await packages->LoadAssetBundleTask(file->id, Packages::GetAssetBundleFilename(*file, true),
                                                   [this] { experienceLoadFailed = true; });
            break;
        case Packages::InstallationState::Downloading:
        case Packages::InstallationState::Installed:
            co_await packages->LoadAssetBundleTask(file->id, Packages::GetAssetBundleFilename(*file, false),
                                                   [this] { experienceLoadFailed = true; });
            break;
    }
}

// Leaves the blank scene as the only one, apart from scenes that could not be unloaded. One
// failure is logged and does not stop the others.
Engine::Coroutine ExperienceLoader::UnloadCurrentScenes() {
    // Created first so that a loaded, active scene remains while the rest go. The random suffix
    // keeps it apart from a blank scene left by a failed load, which is then collected below like
    // any other old scene.
    blank = Engine::SceneManager::CreateScene("Blank " + StrongRandom::GetAlphaNumeric(5));
    Engine::SceneManager::SetActiveScene(*blank);
    // The scenes are gathered before any is unloaded, because unloading changes the count and the
    // indexes being walked.
    std::vector<Engine::Scene> old;
    std::string names;
    for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i) {
        Engine::Scene s = Engine::SceneManager::GetSceneAt(i);
        if (s == *blank || !s.IsValid() || !s.isLoaded()) continue;
        old.push_back(s);
        names += (names.empty() ? "" : ", ") + s.name();
    }
    Engine::Debug::Log("Unloading " + names);
    std::vector<Engine::AsyncOperationPtr> ops;
    for (const Engine::Scene& s : old) {
        const std::string name = s.name();
        try {
            Engine::AsyncOperationPtr op = Engine::SceneManager::UnloadSceneAsync(s);
            // Turns a refused unload into an exception, so both kinds of failure end in the same
            // log line and no null operation reaches the wait below.
            if (!op) throw std::runtime_error("the scene cannot be unloaded");
            ops.push_back(std::move(op));
        } catch (const std::exception& e) {
            Engine::Debug::LogError("Failed to unload " + name + ": " + e.what());
        }
    }
    // All unloads have been started by now, so they run side by side and the total wait is about
    // that of the slowest.
    for (const auto& op : ops) co_await op;
}

// The blank scene is removed only after the new one has loaded. On failure it stays, and the next
// load sweeps it away.
Engine::Coroutine ExperienceLoader::LoadScene(std::string experienceID) {
    const std::string name = SceneName(experienceID);
    Engine::AsyncOperationPtr op = LoadAdditive(name);
    if (!op) {
        Engine::Debug::LogWarning("LoadScene failed to load" + name);
        experienceLoadFailed = true;
        co_return;
    }
    co_await op;
    co_await UnloadBlank();
}

// Loads a loading screen, the stub scene and an audio scene, then starts the real download. A
// missing scene gives only a warning here; if no root comes up as a result, the root wait in
// LoadLevel fails the load.
Engine::Coroutine ExperienceLoader::LoadStub(std::string experienceID) {
    if (auto op = LoadAdditive(LoadingScreenScene))
        co_await op;
    else
        Engine::Debug::LogWarning("LOADING SCREEN Failed to Load");
    if (auto op = LoadAdditive(SceneName(experienceID) + "_stub"))
        co_await op;
    else
        Engine::Debug::LogWarning("STUB Failed to Load");
    if (auto op = LoadAdditive(GalleryAudioScene))
        co_await op;
    else
        Engine::Debug::LogWarning("VuzIvorada360_AUDIO Failed to Load");
    if (Experience* root = FirstExperienceRoot()) {
        Engine::Ref<ExperienceDownloader> downloader(root->gameObject()->AddComponent<ExperienceDownloader>());
        co_await Engine::NextFrame();
        // The root may have been destroyed during the frame of waiting, taking the downloader with
        // it. The download is started on the downloader itself and not awaited, so the stub can be
        // shown while it runs.
        if (ExperienceDownloader* d = downloader.get()) {
            ExperienceLibrary* library = Library();
            d->experienceID = experienceID;
            d->experienceName = library ? library->GetFeatureSet(experienceID).name.value_or(std::string()) : "";
            d->StartCoroutine(d->Download(library ? library->m_experienceParams : std::nullopt));
        }
    }
    co_await UnloadBlank();
}

Engine::Coroutine ExperienceLoader::UnloadBlank() {
    if (!blank) co_return;
    Engine::AsyncOperationPtr op = Engine::SceneManager::UnloadSceneAsync(*blank);
    if (!op) {
        blank.reset();
        co_return;
    }
    co_await op;
    blank.reset();
}

// Ends a failed load by returning to the default experience. IsLoading is cleared first, because
// LoadLevel turns a request away while it is set.
Engine::Coroutine ExperienceLoader::AbortLoad() {
    IsLoading = false;
    Engine::Application::SetBackgroundLoadingPriority(Engine::ThreadPriority::Normal);
    const std::string failed = m_loadingID;
    const std::string fallback = ExperienceLibrary::defaultExperienceID();
    if (failed == fallback) {
        // Asking again would fail the same way, for ever.
        Engine::Debug::LogError("ExperienceLoader: the default experience " + fallback + " failed to load");
        // Taking the fader out of the member leaves the loader with none, so a later load fades
        // out afresh. The view is uncovered here because no PostLoadLevel will do it.
        std::shared_ptr<Fader> dark = std::move(fader);
        if (dark && ScreenFade::exists()) co_await ScreenFade::FadeIn(dark);
        co_return;
    }
    if (!LeaveSession::QuitRemoteSession({})) {
        Engine::Debug::LogError("ExperienceLoader: could not return to " + fallback);
        co_return;
    }
    // The notice waits until the default experience is current and its load has ended, so that it
    // is not shown over a covered view.
    auto back = Engine::WaitUntil([fallback] {
        ExperienceLibrary* l = Library();
        return !l || (l->currentExperience && l->currentExperience->experienceID == fallback && !l->IsLoading());
    });
    co_await back;
    if (Notifications::exists()) Notifications::instance()->Show(LocalizedStrings::Notifications_ExperienceLoadFailed);
}

// Second half of a load, run for the new root. The root is held by reference and checked again
// after the waits, since its scene may be unloaded meanwhile.
Engine::Coroutine ExperienceLoader::PostLoadLevel(Engine::Ref<Experience> experience) {
    Engine::Debug::Log("PostLoadLevel");
    // Set before any check or wait, because LoadLevel is counting down to its root timeout.
    m_rootRegistered = true;
    Experience* e = experience.get();
    if (!e) co_return;
    // Copied now, since it is still needed for the load time after the waits, when the raw pointer
    // may no longer be valid.
    const std::string id = e->experienceID;
    if (reportedLoadStart) Analytics::LogEvent("LoadExperience", id, "Finish");
    ExperienceLibrary* library = Library();
    if (!library) co_return;
    // Must be read before SwitchToExperience, which puts the new root in its place.
    Engine::Ref<Experience> previous = library->currentExperience;
    if (previous.get() != e) {
        Engine::Debug::Log("PLL: SwitchToExperience");
        library->SwitchToExperience(e);
    }
    Engine::Debug::Log("PLL: Wait for features");
    // Preparation may depend on backend features, so it waits for them, but only up to a limit:
    // without a configuration the user still gets in.
    const double until = Engine::Time::realtimeSinceStartup() + FEATURES_WAIT_TIMEOUT_S;
    auto configured = Engine::WaitUntil(
        [until] { return Features::IsEnabled(Feature::Configured) || Engine::Time::realtimeSinceStartup() >= until; });
    co_await configured;
    Engine::Debug::Log("PLL: PrepareExperience");
    m_prepareTask = StartCoroutine(PrepareExperience());
    co_await m_prepareTask;
    Engine::Debug::Log("PLL: Clearing unused assets");
    co_await Engine::Resources::UnloadUnusedAssets();
    if (!experience) co_return;
    library = Library();
    if (!library) co_return;
    Engine::Debug::Log("PLL: Send event");
    PostLoadExperience post;
    post.experience = experience;
    post.experienceID = experience->experienceID;
    post.spectatePoint = experience->spectatePoint;
    post.modelCamera = experience->modelCamera;
    // The previous root went with its scene: a missing object, not the new one.
    post.previousExperience = previous.get() == e ? experience : previous;
    EventHandlers::Send(library, post);
    // Seconds become whole milliseconds: a start at 12.0 and an end at 15.5 are logged as 3500.
    const double now = Engine::Time::realtimeSinceStartup();
    Analytics::LogEvent("LoadTime", "Experience", id,
                        static_cast<std::int64_t>((now - static_cast<double>(loadStartTime)) * 1000.0));
    if (library->m_experienceParams) {
        ExperienceLibrary::ExperienceParms parms;
        parms.m_experienceParams = *library->m_experienceParams;
        EventHandlers::Send(library, parms);
    }
    StartCoroutine(FadeInOnceAvatarExists(experience));
    NetBehaviourAvatar::ShowAllNameBadges();
}

// Lets every preparer below the root, inactive ones included, finish its work before the
// experience is announced.
Engine::Coroutine ExperienceLoader::PrepareExperience() {
    ExperienceLibrary* library = Library();
    Experience* root = library ? library->currentExperience.get() : nullptr;
    if (!root) co_return;
    std::vector<Engine::Ref<ExperiencePreparer>> preparers;
    for (ExperiencePreparer* p : root->gameObject()->GetComponentsInChildren<ExperiencePreparer>(true))
        preparers.emplace_back(p);
    // All are started before any is waited for, so they work at the same time.
    for (const auto& p : preparers)
        if (ExperiencePreparer* preparer = p.get()) Engine::Debug::Guard([&] { preparer->StartPreparing(); });
    for (const auto& p : preparers) {
        // The limit starts afresh for each preparer when its turn comes, so three that never
        // finish can hold the load for three times PREPARER_TIMEOUT_S. One that is destroyed ends
        // its wait at once.
        const double until = Engine::Time::realtimeSinceStartup() + PREPARER_TIMEOUT_S;
        auto ready = Engine::WaitUntil(
            [&p, until] { return !p || p->HasPrepared() || Engine::Time::realtimeSinceStartup() >= until; });
        co_await ready;
        if (p && !p->HasPrepared())
            Engine::Debug::LogError("ExperienceLoader: preparer " + p->QualifiedName() + " did not finish in time");
    }
}

// Keeps the view covered until there is something to see: the prefetched avatars for a spectator,
// the user's own avatar for everyone else. It then fades in and ends the load.
Engine::Coroutine ExperienceLoader::FadeInOnceAvatarExists(Engine::Ref<Experience> experience) {
    co_await Engine::WaitFrames(2);
    if (ExperienceSession::GetIsSpectator()) {
        if (!avatarPrefetchDefinitions)
            Engine::Debug::Log("Skipped wait for avatars");
        else {
            Engine::Debug::Log("Prefetching avatars");
            co_await PrefetchAvatars();
        }
    } else {
        double waited = 0;
        for (;;) {
            const bool noProfile = !Profile::exists() || !Profile::instance()->IsReady();
            // Waits only while there is no local avatar and the fade is not to be skipped. A ready
            // profile that has not completed onboarding does not wait; a missing or unready one
            // does. Testing noProfile first keeps HasCompleted from being called without a
            // profile.
            const bool waiting = !NetBehaviourAvatar::localInstance() && !skipFade &&
                                 (noProfile || Profile::instance()->HasCompleted("onboarding"));
            if (!waiting) break;
            waited += Engine::Time::unscaledDeltaTime();
            if (waited > AVATAR_WAIT_TIMEOUT_S) {
                Engine::Debug::LogError("Timed out waiting for avatar to exist - fade in anyway");
                NetBehaviourAvatar::ForceSyncCameraForMissingAvatar();
                break;
            }
            co_await Engine::NextFrame();
        }
    }
    if (!fader) {
        IsLoading = false;
        // A running benchmark keeps the ball it hid.
        if (MenuSources::exists() && !DevToolSources::RunningBenchmark()) MenuSources::SetMenuBallHidden(false);
        co_return;
    }
    Engine::Debug::Log("ExperienceLoader.FadeInOnceAvatarExists - Fading in  ");
    // If the root has gone by now, the default fade parameters are used.
    FadeParams params;
    if (const Experience* e = experience.get()) {
        params.visualFade0 = e->visualFade0;
        params.visualFade1 = e->visualFade1;
        params.audioFade0 = e->audioFade0;
        params.audioFade1 = e->audioFade1;
        params.time = e->fadeTime;
    }
    // This copy keeps the fader alive through the fade even if the member is moved or reset
    // meanwhile.
    std::shared_ptr<Fader> current = fader;
    if (ScreenFade::exists()) co_await ScreenFade::FadeIn(current, params);
    // Released only after the fade, so a load that starts earlier still finds the view covered.
    fader.reset();
    IsLoading = false;
    if (MenuSources::exists()) MenuSources::SetMenuBallHidden(false);
}

// Starts loading what the listed avatars need and waits for it, for at most about
// AVATAR_PREFETCH_TIMEOUT_S. A bad definition is logged and skipped, so it costs one avatar and
// not the fade-in.
Engine::Coroutine ExperienceLoader::PrefetchAvatars() {
    const std::vector<std::string> definitions = avatarPrefetchDefinitions.value_or(std::vector<std::string>{});
    const std::size_t count = std::min(definitions.size(), MAX_PREFETCH_DEFINITIONS);
    if (definitions.size() > count)
        Engine::Debug::LogWarning("Prefetching avatars: only the first " + std::to_string(count) + " of " +
                                  std::to_string(definitions.size()) + " avatar definitions are read");
    // Each definition is read by a customisation component of its own, which
    // only lists the resources its parts need; the resources belong to the
    // catalogue, so the list outlives the component. Held by their slots: a
    // resource that goes away meanwhile is not waited for.
    std::vector<std::weak_ptr<DynamicResource*>> waiting;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& text = definitions[i];
        const std::string which = "avatar definition " + std::to_string(i + 1) + " of " + std::to_string(count);
        // Tested before decoding, so an oversized text costs no decoding work or memory.
        if (text.size() > MAX_PREFETCH_DEFINITION_CHARS) {
            Engine::Debug::LogWarning("Prefetching avatars: " + which + " skipped, longer than " +
                                      std::to_string(MAX_PREFETCH_DEFINITION_CHARS) + " characters");
            continue;
        }
        std::string definition;
        try {
            const std::vector<std::uint8_t> bytes = Engine::Base64::Decode(text);
            definition.assign(bytes.begin(), bytes.end());
        } catch (const std::exception&) {
            Engine::Debug::LogWarning("Prefetching avatars: " + which + " skipped, not Base64 text");
            continue;
        }
        Engine::GameObject* reader = Engine::GameObject::Create("AvatarPrefetch");
        std::vector<DynamicResource*> list;
        try {
            reader->AddComponent<ChangeClothes>()->setDefinition(definition, list);
        } catch (const std::exception&) {
            // Drops whatever was listed before the exception, so a half-read avatar is not waited
            // for. The reader object is destroyed on both paths.
            list.clear();
            Engine::Debug::LogWarning("Prefetching avatars: " + which + " skipped, it does not read as an avatar");
        }
        Engine::Object::DestroyImmediate(reader);
        for (DynamicResource* r : list)
            if (r) waiting.push_back(r->Slot());
    }
    const std::size_t listed = waiting.size();
    double waited = 0;
    for (;;) {
        // An entry leaves the list when its resource has loaded, when the slot has expired, or
        // when the slot holds null. With an empty list the loop ends without waiting a frame.
        std::erase_if(waiting, [](const std::weak_ptr<DynamicResource*>& slot) {
            const std::shared_ptr<DynamicResource*> held = slot.lock();
            return !held || !*held || (*held)->loaded();
        });
        if (waiting.empty()) break;
        if (waited > AVATAR_PREFETCH_TIMEOUT_S) {
            Engine::Debug::LogWarning("Prefetching avatars: " + std::to_string(waiting.size()) + " of " +
                                      std::to_string(listed) + " resources not loaded within " +
                                      std::to_string(static_cast<int>(AVATAR_PREFETCH_TIMEOUT_S)) +
                                      " s - fading in anyway");
            break;
        }
        co_await Engine::NextFrame();
        waited += Engine::Time::unscaledDeltaTime();
    }
    // The definitions serve one load; unless new ones are set, the next spectator load skips the
    // prefetch.
    avatarPrefetchDefinitions.reset();
}

// A load cut short by teardown does not reach the end of its fade-in, so the flag is cleared here.
void ExperienceLoader::Teardown() {
    Singleton<ExperienceLoader>::Teardown();
    IsLoading = false;
}

}  // namespace Zorvik
