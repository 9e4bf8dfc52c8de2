#pragma once
// The experience registry: every experience the user can enter (the built-in
// ones named by the list resource, each with its feature record resource,
// and those declared by the content packages the user owns), the current
// experience, and the load requests, which the loader (ExperienceLoader)
// carries out. Lives for the whole run; main thread only.
//
// The tables are rebuilt at wake and on every package, content-library,
// feature or quality change, and replaced whole each time: a reader holding
// one keeps a consistent snapshot.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Features.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceFeatures.h"
#include "experiences/GraphicsQuality.h"
#include "facts/ExperienceLoadEvents.h"
#include "facts/LibrarySources.h"
#include "filecache/Package.h"
#include "filecache/Packages.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class PackageFile;

// Experiences by id, in insertion order.
class ExperienceTable {
public:
    using Entry = std::pair<std::string, ExperienceFeatures>;
    const ExperienceFeatures* Find(const std::string& id) const;
    bool Contains(const std::string& id) const { return Find(id) != nullptr; }
    // False (nothing changed) when the id is already there.
    bool Add(std::string id, ExperienceFeatures features);
    const std::vector<Entry>& entries() const noexcept { return m_entries; }
    std::size_t size() const noexcept { return m_entries.size(); }

private:
    std::vector<Entry> m_entries;
    std::map<std::string, std::size_t> m_index;
};

class ExperienceLibrary : public Singleton<ExperienceLibrary> {
public:
    using ParamList = std::map<std::string, std::string>;
    using Table = std::shared_ptr<const ExperienceTable>;

    enum class Version { Dev = 0, Release = 1, Dlc = 2 };

    static constexpr const char* DEFAULT_EXPERIENCE_ID = "Library";
    static constexpr const char* DTS_FRIG_ASSET = "Experiences/DTSVoiceLevels.json";
    static constexpr const char* Experience360Viewer = "VuzIvorada360";
    // Keys of a load's parameter list.
    static constexpr const char* ShowImageInExperience = ::Zorvik::ExperienceParms::ShowImage;
    static constexpr const char* PlayMovieInExperience = ::Zorvik::ExperienceParms::PlayMovie;
    static constexpr const char* Thumbnail = "Thumbnail";
    static constexpr const char* ImageWidth = "Width";
    static constexpr const char* ImageHeight = "Height";
    static constexpr const char* ImageType = "Type";
    static constexpr const char* ImageVisibility = "Visibility";
    static constexpr const char* Filename = "Filename";

    // Sent with the parameter list of the last request, after PostLoadExperience.
    using ExperienceParms = ::Zorvik::ExperienceParms;
    static_assert(std::is_same_v<decltype(ExperienceParms::m_experienceParams), ParamList>);

    Table staticExperiences = std::make_shared<ExperienceTable>();
    Table dynamicExperiences = std::make_shared<ExperienceTable>();
    // None until the first rebuild.
    Table availableExperiences;
    Engine::Ref<Experience> currentExperience;
    std::string currentExperienceID;
    std::string previousExperienceID;
    std::string currentExperienceQuality = "SD";
    bool currentExperienceIsStub = false;
    std::optional<ParamList> m_experienceParams;
    nlohmann::json dtsFrigs;

    // The override when it is set, else "Library".
    static std::string defaultExperienceID();
    static std::string GetDefaultExperienceID(bool withOverride = false);
    static const std::string& defaultExperienceIDOverride();
    static void SetDefaultExperienceIDOverride(std::string id);

    bool ExperienceIsStub() const { return currentExperienceIsStub; }
    // The avatar editor's room: one user, entered only through the editor,
    // never offered as a destination nor opened from a link.
    static constexpr const char* kCustomisationID = "Customisation";
    static bool IsPrivatePlace(const std::string& id) { return id == kCustomisationID; }
    bool ExperienceIsAvatarCustomization() const { return currentExperienceID == kCustomisationID; }
    bool experienceIsActive() const { return static_cast<bool>(currentExperience); }
    // The loader's flag.
    bool IsLoading() const;

    std::vector<std::string> AvailableExperiences() const;
    std::vector<std::string> Available2DExperiences() const;
    std::vector<std::string> Available3DExperiences() const;
    std::vector<std::string> AvailableTheatreExperiences() const;
    // Ids the "ExperienceLibrary" list does not name first (reverse table
    // order), then the listed ones in list order; theatres and the private
    // place left out.
    std::vector<std::string> AvailableExperiencesSorted() const;
    // The ids of the "ExperienceLibrary" list, lower-cased.
    static std::vector<std::string> GetExperienceNames();
    bool IsAvailable(const std::string& id) const;
    // Why this client cannot enter an experience another client announced:
    // empty when it can (listed here, and a built-in one's scene has an
    // experience root); else the reason, for the log.
    std::string WhyNotLoadable(const std::string& id) const;

    ExperienceFeatures GetFeatureSet() const;
    // A new empty record for an id this registry does not know.
    ExperienceFeatures GetFeatureSet(const std::string& id) const;
    bool IsDynamic(const std::string& id) const;
    std::optional<std::string> GetFileID(const std::string& id) const;
    bool IsPreloaded(const std::string& id) const;
    bool NeedsDownload(const std::string& id, bool forceCacheCheck = false) const;
    bool IsInstalled(const std::string& id) const;
    bool IsCached(const std::string& id) const;
    bool IsInstalledOrCached(const std::string& id) const;
    std::optional<std::string> GetCurrentAssetBundle() const;
    // The record resource parsed; "No JSON for <id>" (no call) when missing.
    void AsyncLoadData(const std::string& id, std::function<void(const nlohmann::json&)> consumer);
    float GetVoiceFrig() const;

    // Rebuilds the three tables.
    void LoadAllExperiences();
    static Table LoadExperienceLibrary(Version version);
    static Table GetDynamicExperiences();

    // --- Load requests ---
    // The common request, writing the host's payload for an accepted one;
    // true when accepted. failedValidation is kept for the session layer's
    // callers: requests are no longer refused by id (an unknown one aborts
    // in the loader).
    bool Load(const std::string& experienceID, std::optional<ParamList> paramList = std::nullopt,
              std::function<void()> postLoad = {}, bool force = false, bool skipFade = false,
              std::function<void()> failedValidation = {});
    bool ValidateAndLoad(const std::string& experienceID, std::optional<ParamList> paramList,
                         std::function<void()> postLoad = {}, bool skipFade = false, bool force = false,
                         bool writeSessionInfo = false);
    void CouldLoad(const std::string& experienceID, const std::function<void(bool, const std::string&)>& callback);
    static void WriteHostExperienceToSessionInfo(const std::string& experienceID);
    void SetCurrentExperience(const std::string& experienceID, bool useStub = false,
                              const std::optional<std::string>& nextQualityLevel = std::nullopt);
    void RegisterLoadedExperience(Experience* experience);
    void SwitchToExperience(Experience* experience);

    // Bus handlers.
    void OnPackagesUpdated(const void* sender, Packages::Updated& e);
    void OnFeaturesUpdated(const void* sender, Features::Updated& e);
    void OnContentLibraryUpdated(const void* sender, ContentLibraryUpdated& e);
    void OnQualityChanged(const void* sender, GraphicsQuality::Changed& e);

protected:
    void Wake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Teardown() override;

private:
    bool LoadInternal(const std::string& experienceID, std::optional<ParamList> paramList,
                      std::function<void()> postLoad, bool skipFade, bool force, bool writeSessionInfo);
    void InstallSources();
    static void RemoveSources();
    void DeleteLegacyBundles();
    bool m_subscribed = false;
};

}  // namespace Zorvik
