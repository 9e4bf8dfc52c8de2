#pragma once
// The experience loader: replaces the current experience's scenes with
// another's behind a black screen. It fades the view out, waits for the old
// scene's sound to fade (AudioSystem's FadedOut, at most 5 s; not on the
// first load of a run), unloads every scene while an empty placeholder stays,
// makes a package experience's bundle available, loads the new scene (or,
// for a package not on the device, its stub with "LoadingScreen" and
// "VuzIvorada360_AUDIO"), and, once the new root registers, prepares it,
// announces it and fades in when the local avatar exists (at most 8 s) or,
// for a spectator, once the parts of the avatars it was given to prefetch
// have loaded (at most 8 s; the definitions are bounded in count and size).
// A failed step aborts to the default experience in a new local session.
// Lives for the whole run; main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"

namespace Zorvik {

class Experience;
class ExperienceLibrary;
class Fader;

class ExperienceLoader : public Singleton<ExperienceLoader> {
public:
    static constexpr double DESTINATION_LOAD_TIMEOUT = 5;  // seconds
    // How long the old scene's sound may take to fade out.
    static constexpr double AUDIO_FADE_OUT_TIMEOUT_S = 5;
    static constexpr double AVATAR_WAIT_TIMEOUT_S = 8;
    static constexpr double FEATURES_WAIT_TIMEOUT_S = 3;
    // Bounds each preparer's wait: a preparer that never finishes must not
    // hold every later load back.
    static constexpr double PREPARER_TIMEOUT_S = 20;
    // How long a loaded scene may take to register its experience root: a
    // scene without one would otherwise hold the load, and every later one,
    // for ever.
    static constexpr double ROOT_REGISTER_TIMEOUT_S = DESTINATION_LOAD_TIMEOUT;
    // The avatar definitions a spectator's fade-in prefetches come from a
    // recording's metadata: at most this many are read, each at most this
    // long (Base64 text), and the fade-in waits for their resources at most
    // as long as it waits for the local avatar.
    static constexpr std::size_t MAX_PREFETCH_DEFINITIONS = 64;
    static constexpr std::size_t MAX_PREFETCH_DEFINITION_CHARS = 4096;
    static constexpr double AVATAR_PREFETCH_TIMEOUT_S = AVATAR_WAIT_TIMEOUT_S;
    static constexpr const char* LoadingScreenScene = "LoadingScreen";
    static constexpr const char* GalleryAudioScene = "VuzIvorada360_AUDIO";

    bool IsLoading = false;
    bool useStub = false;
    bool reportedLoadStart = false;
    float loadStartTime = 0;
    bool experienceLoadFailed = false;
    bool displayNotARMessage = false;
    std::shared_ptr<Fader> fader;
    std::optional<std::vector<std::string>> avatarPrefetchDefinitions;
    std::optional<Engine::Scene> blank;
    bool skipFade = false;

    // The load task, started by the registry as its own task.
    Engine::Coroutine LoadLevel(std::string experienceID, std::function<void()> postLoad, bool skipFade = false);
    // Started by the registry when an experience root registers.
    Engine::Coroutine PostLoadLevel(Engine::Ref<Experience> experience);

    void ChooseDLCVariant(const std::string& experienceID, bool& outUseStub,
                          std::optional<std::string>& nextQualityLevel);
    Engine::Coroutine PrepareDLCAssetBundle(std::string experienceID);
    Engine::Coroutine UnloadCurrentScenes();
    Engine::Coroutine LoadScene(std::string experienceID);
    Engine::Coroutine LoadStub(std::string experienceID);
    Engine::Coroutine UnloadBlank();
    Engine::Coroutine AbortLoad();
    Engine::Coroutine PrepareExperience();
    // load: the serial of the load the fade-in ends (m_loadSerial when its root
    // registered); once a later load has begun, the fade and the loading flag
    // are that load's, and this one stops.
    Engine::Coroutine FadeInOnceAvatarExists(Engine::Ref<Experience> experience, std::uint64_t load);
    // The spectator's step of the fade-in: the resources every definition of
    // avatarPrefetchDefinitions needs, loaded (or the time-out passed).
    Engine::Coroutine PrefetchAvatars();

    // The stub bundle file: the install folder + stub id + "." + id +
    // "_stub.assetbundle", with both parts checked and made plain names;
    // none when the result would not lie directly inside the install folder.
    static std::optional<std::string> StubBundleFile(const std::string& stubID, const std::string& experienceID);
    // The scene of an experience: the last path component of its id.
    static std::string SceneName(const std::string& experienceID);

protected:
    void Teardown() override;

private:
    void ReleasePreviousBundle(ExperienceLibrary* library);
    Engine::CoroutineHandle m_prepareTask;
    // The id the running load asked for.
    std::string m_loadingID;
    // An experience root registered since the running load's switchover.
    bool m_rootRegistered = false;
    // Counts the loads begun: a post-load of an earlier one (the start
    // experience's, still waiting for the avatar) leaves a later load's fade alone.
    std::uint64_t m_loadSerial = 0;
};

}  // namespace Zorvik
