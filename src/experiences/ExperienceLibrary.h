#pragma once
// The registry of experiences: the loaded experience, the start experience
// and the load requests. An experience is available when this build has its
// scene: the scene resource "scenes/<id>.json" (the id is the scene name).
// A load unloads the current scenes behind a placeholder scene, sends
// ExperienceSwitchover, loads the experience's scene, sends
// PostLoadExperience and then runs the caller's post-load action; IsLoading
// holds from the request to the end. Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "experiences/Experience.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ExperienceLibrary : public Singleton<ExperienceLibrary> {
public:
    using ParamList = std::map<std::string, std::string>;

    // Name of the scene that stands in while the old place is unloaded.
    static constexpr const char* kPlaceholderScene = "ExperienceLoading";

    // The experience component of the loaded experience scene, or none.
    Engine::Ref<Experience> currentExperience;
    // The id of the experience being loaded or loaded; empty before the first
    // load this registry made.
    std::string currentExperienceID;
    std::string previousExperienceID;
    bool IsLoading = false;
    // The parameter list of the last accepted request.
    std::optional<ParamList> m_experienceParams;

    // The override when one is set, else "Library" (also that experience's
    // scene name); kept by the sessions, which choose the start experience.
    static std::string defaultExperienceID();
    static const std::string& defaultExperienceIDOverride();
    static void SetDefaultExperienceIDOverride(std::string id);

    // A new list of the ids of the experiences this build has (sorted).
    static std::vector<std::string> AvailableExperiences();
    static bool IsAvailable(const std::string& experienceID);

    // The common request (writes the host's experience into the session).
    // An id this build does not have is refused before anything unloads:
    // error log, failedValidation called, no load. True when the request
    // was accepted (a refused one never calls postLoad).
    bool Load(const std::string& experienceID, std::optional<ParamList> paramList = std::nullopt,
              std::function<void()> postLoad = {}, bool force = false, bool skipFade = false,
              std::function<void()> failedValidation = {});
    bool ValidateAndLoad(const std::string& experienceID, std::optional<ParamList> paramList,
                         std::function<void()> postLoad = {}, bool skipFade = false, bool force = false,
                         bool writeSessionInfo = false, std::function<void()> failedValidation = {});
    // The host's payload write: experienceID and a start time up to 600 s
    // (3600 s for "SpaceStation") before the session age.
    static void WriteHostExperienceToSessionInfo(const std::string& experienceID);

    void SetCurrentExperience(const std::string& experienceID);
    void SwitchToExperience(Experience* experience);

protected:
    // The registered registry answers the sessions (ExperienceCatalogue)
    // while it exists.
    void Wake() override;
    void Teardown() override;

private:
    // What the lower layers ask of the library while it is registered.
    static void InstallSources();
    static void RemoveSources();
    bool LoadInternal(const std::string& experienceID, std::optional<ParamList> paramList,
                      std::function<void()> postLoad, bool skipFade, bool force, bool writeSessionInfo,
                      std::function<void()> failedValidation);
    Engine::Coroutine LoadLevel(std::string experienceID, std::function<void()> postLoad);
    void EndLoad();
    // A load that failed after the old place was gone: back to the default
    // experience in a new local session (unless the default itself failed).
    void AbortLoad(const std::string& experienceID);
    Engine::CoroutineHandle m_loadTask;
    Engine::Ref<Experience> m_previous;
};

}  // namespace Zorvik
