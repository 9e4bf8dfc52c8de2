/*
 * Keeps the registry of loadable experiences and takes the requests to load one. A table from a
 * list resource and one from the owned packages are merged into the table of available ones;
 * events about packages, features, library content or quality rebuild all three. Queries read
 * these tables together with the package manager and the file cache. Load requests meet in
 * LoadInternal, which announces them and starts the loader's coroutine; SetCurrentExperience and
 * SwitchToExperience record what is current. Wake fills the tables before InstallSources lets
 * other code ask, and Teardown withdraws those sources.
 */
#include "experiences/ExperienceLibrary.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "avatar/assembly/definition/NetAvatarAssembly.h"
#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarEyeMovement.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/BreathingAvatar.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "facts/DevToolSources.h"
#include "facts/ExperienceView.h"
#include "facts/LibrarySources.h"
#include "facts/PlacesSources.h"
#include "net/objects/avatar/NetAvatarSources.h"
#include "backend/Presence.h"
#include "experiences/AnimationSync.h"
#include "experiences/AssetReferenceStub.h"
#include "experiences/ExperienceEvents.h"
#include "experiences/ExperienceDownloader.h"
#include "experiences/ExperienceLoader.h"
#include "filecache/FileCache.h"
#include "foundation/DelayStartExt.h"
#include "foundation/DynamicResource.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/ObjectSync.h"
#include "foundation/SceneObjectExt.h"
#include "foundation/StrongRandom.h"
#include "library/records/PackageFile.h"
#include "media/MovieStreams.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TextAsset.h"
#include "recording/OrbiqAutoLoader.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ExperienceLibrary, "Zorvik.ExperienceLibrary");

namespace Zorvik {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    // std::tolower needs a value that fits an unsigned char, so the parameter type keeps bytes
    // above 127 from arriving as negative numbers.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Trim(const std::string& s) {
    // Line ends are not in the set because ReadList has already split on them. For "  ab " b is 2
    // and e is 3, so two characters are kept.
    const auto b = s.find_first_not_of(" \t\v\f");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\v\f");
    return s.substr(b, e - b + 1);
}

// The ids of a list resource: one a line (LF and CR both end one), trimmed;
// empty lines and "#" comments skipped.
std::vector<std::string> ReadList(const std::string& resource) {
    std::vector<std::string> ids;
    const auto text = Engine::Resources::Load<Engine::TextAsset>(resource);
    if (!text) return ids;
    std::string line;
    // A CR LF pair ends a line twice; the second call finds an empty buffer and adds nothing.
    auto flush = [&] {
        const std::string id = Trim(line);
        line.clear();
        if (!id.empty() && id[0] != '#') ids.push_back(id);
    };
    for (char c : text->text()) {
        if (c == '\n' || c == '\r')
            flush();
        else
            line.push_back(c);
    }
    // The last line may have no line end, so what is still in the buffer is taken here.
    flush();
    return ids;
}

// Looks at root objects only, so an Experience component further down in the scene is not found.
// The first root that has one wins.
Experience* FindExperienceRoot(const Engine::Scene& scene) {
    for (Engine::GameObject* root : scene.GetRootGameObjects())
        if (root)
            if (Experience* e = root->GetComponent<Experience>()) return e;
    return nullptr;
}

// Null without an id, and also when the library's file is not a PackageFile, since the cast then
// fails.
std::shared_ptr<PackageFile> LibraryPackageFile(const std::optional<std::string>& fileID) {
    if (!fileID) return nullptr;
    return std::dynamic_pointer_cast<PackageFile>(LibrarySources::File(*fileID));
}

// The registered registry as the sessions see it.
class SessionCatalogue final : public ExperienceCatalogue {
public:
    // The methods look the registry up at each call and have an answer for when there is none, so
    // this object may outlive it.
    Engine::GameObject* Home() const override { return Library() ? Library()->gameObject() : nullptr; }
    bool IsLoading() const override { return Library() && Library()->IsLoading(); }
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
        // A session's request carries no parameter list, so an accepted one replaces the list
        // remembered from an earlier load with none.
        return library &&
               library->Load(experienceID, std::nullopt, std::move(postLoad), force, skipFade, std::move(failedValidation));
    }
    bool ValidateAndLoad(const std::string& experienceID) override {
        ExperienceLibrary* library = Library();
        return library && library->ValidateAndLoad(experienceID, std::nullopt, {}, false, false);
    }
    std::vector<std::string> Available() const override {
        return Library() ? Library()->AvailableExperiences() : std::vector<std::string>();
    }
    std::string WhyNotLoadable(const std::string& experienceID) const override {
        return Library() ? Library()->WhyNotLoadable(experienceID) : "no experience library";
    }

private:
    static ExperienceLibrary* Library() { return ExperienceLibrary::exists() ? ExperienceLibrary::instance() : nullptr; }
    static const Experience* Root() { return Library() ? Library()->currentExperience.get() : nullptr; }
};

}  // namespace

// --- ExperienceTable ---

const ExperienceFeatures* ExperienceTable::Find(const std::string& id) const {
    // The index holds positions in m_entries, so entries must not be removed or reordered without
    // renumbering it. The pointer returned leads into the table itself.
    const auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : &m_entries[it->second].second;
}

// The first entry for an id stays and a later one is refused; the result lets the caller log the
// duplicate.
bool ExperienceTable::Add(std::string id, ExperienceFeatures features) {
    if (m_index.count(id)) return false;
    // Must come before the append: the size is still the position the new entry will get, and the
    // next line moves id away.
    m_index.emplace(id, m_entries.size());
    m_entries.emplace_back(std::move(id), std::move(features));
    return true;
}

// --- default experience ---

std::string ExperienceLibrary::defaultExperienceID() { return ExperienceCatalogue::DefaultExperienceID(); }

// The override counts only when it is asked for and not empty.
std::string ExperienceLibrary::GetDefaultExperienceID(bool withOverride) {
    if (withOverride && !defaultExperienceIDOverride().empty()) return defaultExperienceIDOverride();
    return DEFAULT_EXPERIENCE_ID;
}

const std::string& ExperienceLibrary::defaultExperienceIDOverride() {
    return ExperienceCatalogue::DefaultExperienceIDOverride();
}

void ExperienceLibrary::SetDefaultExperienceIDOverride(std::string id) {
    ExperienceCatalogue::SetDefaultExperienceIDOverride(std::move(id));
}

// The loader holds the flag, so without a loader nothing counts as loading.
bool ExperienceLibrary::IsLoading() const { return ExperienceLoader::exists() && ExperienceLoader::instance()->IsLoading; }

// --- queries ---

std::vector<std::string> ExperienceLibrary::AvailableExperiences() const {
    std::vector<std::string> ids;
    if (availableExperiences)
        for (const auto& [id, features] : availableExperiences->entries()) ids.push_back(id);
    return ids;
}

namespace {

// Keeps the order of the table, and gives an empty list while there is no table.
template <class Pred>
std::vector<std::string> AvailableWhere(const ExperienceLibrary::Table& table, Pred pred) {
    std::vector<std::string> ids;
    if (table)
        for (const auto& entry : table->entries())
            if (pred(entry.second)) ids.push_back(entry.first);
    return ids;
}

}  // namespace

std::vector<std::string> ExperienceLibrary::Available2DExperiences() const {
    return AvailableWhere(availableExperiences, [](const ExperienceFeatures& f) { return f.canView2D; });
}

std::vector<std::string> ExperienceLibrary::Available3DExperiences() const {
    return AvailableWhere(availableExperiences, [](const ExperienceFeatures& f) { return f.canView3D; });
}

std::vector<std::string> ExperienceLibrary::AvailableTheatreExperiences() const {
    return AvailableWhere(availableExperiences, [](const ExperienceFeatures& f) { return f.isTheatre; });
}

// Leaves out theatres and private places, then puts the ids named in the list resource in that
// list's order, with the unlisted ones in front of them.
std::vector<std::string> ExperienceLibrary::AvailableExperiencesSorted() const {
    // lower-cased id -> id, in table order
    std::vector<std::pair<std::string, std::string>> left;
    if (availableExperiences)
        for (const auto& [id, features] : availableExperiences->entries())
            if (!features.isTheatre && !IsPrivatePlace(id)) left.emplace_back(Lower(id), id);
    std::vector<std::string> result;
    for (const std::string& name : GetExperienceNames()) {
        // A match is erased from left, so a name that is listed twice does not add the same id
        // again.
        const auto it = std::find_if(left.begin(), left.end(), [&](const auto& p) { return p.first == name; });
        if (it == left.end()) continue;
        result.push_back(it->second);
        left.erase(it);
    }
    // Each unlisted id goes to the very front, so they end up in reverse table order. With the
    // names b, a and the table A, B, C, D the result is B, A after the loop above, then C, B, A
    // and finally D, C, B, A.
    for (const auto& entry : left) result.insert(result.begin(), entry.second);
    return result;
}

// Lower-cased so that AvailableExperiencesSorted can match ids whatever their case. This list
// gives only an order; the built-in ids on offer come from another list, the one
// LoadAllExperiences asks for.
std::vector<std::string> ExperienceLibrary::GetExperienceNames() {
    std::vector<std::string> names = ReadList("ExperienceLibrary");
    for (std::string& n : names) n = Lower(n);
    return names;
}

bool ExperienceLibrary::IsAvailable(const std::string& id) const {
    return availableExperiences && availableExperiences->Contains(id);
}

// An empty string means that nothing stands in the way; any other text is the reason. A built-in
// experience passes if some object in its scene's JSON has a Zorvik.Experience component.
std::string ExperienceLibrary::WhyNotLoadable(const std::string& id) const {
    if (!IsAvailable(id)) return "not in this build's experience library";
    // A package experience's scene comes with its bundle, at load time.
    if (IsDynamic(id)) return {};
    const auto scene = Engine::Runtime::Get().Service<Engine::SceneLoader>().Peek(ExperienceLoader::SceneName(id));
    if (!scene) return "its scene is missing";
    const auto objects = scene->find("objects");
    if (objects == scene->end() || !objects->is_array()) return "its scene has no experience root";
    for (const auto& object : *objects) {
        // An entry that is not an object yields its own end(), which the next line treats like a
        // missing component list.
        const auto components = object.is_object() ? object.find("components") : object.end();
        if (components == object.end() || !components->is_array()) continue;
        for (const auto& c : *components)
            if (c.is_object() && c.value("type", std::string()) == "Zorvik.Experience") return {};
    }
    return "its scene has no experience root";
}

ExperienceFeatures ExperienceLibrary::GetFeatureSet() const { return GetFeatureSet(currentExperienceID); }

// Returns a copy, so a later rebuild of the tables does not affect it. An unknown id gives an
// all-default record, just like a listed id without JSON; IsAvailable tells the two apart.
ExperienceFeatures ExperienceLibrary::GetFeatureSet(const std::string& id) const {
    if (availableExperiences)
        if (const ExperienceFeatures* f = availableExperiences->Find(id)) return *f;
    return ExperienceFeatures();
}

bool ExperienceLibrary::IsDynamic(const std::string& id) const {
    return dynamicExperiences && dynamicExperiences->Contains(id);
}

std::optional<std::string> ExperienceLibrary::GetFileID(const std::string& id) const {
    if (!IsDynamic(id)) return std::nullopt;
    // Find cannot return null here, since IsDynamic has just found the id in the same table.
    return dynamicExperiences->Find(id)->fileID;
}

// Throws for an id outside the package table, so ask IsDynamic first. NeedsDownload, IsInstalled
// and IsCached give such an id an answer instead.
bool ExperienceLibrary::IsPreloaded(const std::string& id) const {
    if (!IsDynamic(id)) throw std::invalid_argument("Not a dynamic experience: " + id);
    const auto file = LibraryPackageFile(GetFileID(id));
    return file && Packages::exists() && Packages::instance()->IsPreload(*file);
}

// Asks the package manager first and falls back on the file cache. With forceCacheCheck only the
// cache counts, so even a preloaded package gives true if its file is not cached.
bool ExperienceLibrary::NeedsDownload(const std::string& id, bool forceCacheCheck) const {
    if (!IsDynamic(id)) {
        Engine::Debug::Log("Experience " + id + " is not dynamic so doesn't require download.");
        return false;
    }
    const auto fileID = GetFileID(id);
    const auto file = LibraryPackageFile(fileID);
    if (!forceCacheCheck && file && Packages::exists()) {
        Packages* packages = Packages::instance();
        // A recorded state of Installed is not enough by itself: IsInstalled has to confirm it, or
        // the cache decides below.
        if (packages->IsPreload(*file) ||
            (packages->InstallState(*file) == Packages::InstallationState::Installed && packages->IsInstalled(*file))) {
            Engine::Debug::Log("Experience " + id + " is preloaded or installed and does not require download.");
            return false;
        }
    }
    // Without a file id there is nothing to look up, which counts as not present, so a download is
    // reported as needed.
    const bool present = fileID && FileCache::HasFile(*fileID);
    Engine::Debug::Log("File Cache status for Experience " + id + ": " + (present ? "Present" : "Not Present"));
    return !present;
}

// An id outside the package table needs no package and counts as installed. For the others the
// recorded state must be Installed or Preloaded and CheckInstallation must agree, being told which
// of the two it is.
bool ExperienceLibrary::IsInstalled(const std::string& id) const {
    if (!IsDynamic(id)) return true;
    if (!Packages::exists()) return false;
    Packages* packages = Packages::instance();
    const auto fileID = GetFileID(id);
    const auto file = fileID ? packages->GetPackageFile(*fileID) : nullptr;
    if (!file) return false;
    const auto state = packages->InstallState(*file);
    const bool installedState =
        state == Packages::InstallationState::Installed || state == Packages::InstallationState::Preloaded;
    return installedState && packages->CheckInstallation(*file, state == Packages::InstallationState::Preloaded);
}

// Asks about the cached file alone, whatever the package manager says. An id outside the package
// table passes, even an unknown one.
bool ExperienceLibrary::IsCached(const std::string& id) const {
    if (!IsDynamic(id)) return true;
    const auto fileID = GetFileID(id);
    return fileID && FileCache::HasFile(*fileID);
}

// The cache is asked only if the package is not installed.
bool ExperienceLibrary::IsInstalledOrCached(const std::string& id) const { return IsInstalled(id) || IsCached(id); }

std::optional<std::string> ExperienceLibrary::GetCurrentAssetBundle() const {
    if (!IsDynamic(currentExperienceID)) return std::nullopt;
    const auto file = LibraryPackageFile(GetFileID(currentExperienceID));
    if (!file) return std::nullopt;
    return file->filename;
}

// The lambda owns its id and consumer because it may run after this method has returned. If the
// asset is missing or is not text, a warning is logged and the consumer is not called.
void ExperienceLibrary::AsyncLoadData(const std::string& id, std::function<void(const nlohmann::json&)> consumer) {
    SceneObjectExt::LoadAsync(gameObject(), id + ".json",
                              [id, consumer = std::move(consumer)](std::shared_ptr<Engine::Asset> asset) {
                                  const auto text = std::dynamic_pointer_cast<Engine::TextAsset>(asset);
                                  if (!text) {
                                      Engine::Debug::LogWarning("No JSON for " + id);
                                      return;
                                  }
                                  // With exceptions turned off, malformed JSON gives a discarded
                                  // value. It still reaches the consumer, which has to check for
                                  // it.
                                  const auto json = nlohmann::json::parse(text->text(), nullptr, false);
                                  if (consumer) consumer(json);
                              });
}

// An experience without a numeric entry uses 1, which gives 1 / 3.98 * 0.5, about 0.126. An entry
// of 3.98 gives 0.5 and one of 7.96 gives 1.
float ExperienceLibrary::GetVoiceFrig() const {
    double frig = 1;
    if (dtsFrigs.is_object())
        if (const auto it = dtsFrigs.find(currentExperienceID); it != dtsFrigs.end() && it->is_number())
            frig = it->get<double>();
    return static_cast<float>(frig / 3.98 * 0.5);
}

// --- tables ---

ExperienceLibrary::Table ExperienceLibrary::LoadExperienceLibrary(Version version) {
    const char* resource = nullptr;
    switch (version) {
        case Version::Dev: resource = "ExperienceLibraryDev"; break;
        case Version::Release: resource = "ExperienceLibrary"; break;
        case Version::Dlc: resource = "ExperienceLibraryFixed"; break;
    }
    // Still null only for a value outside the three cases above.
    if (!resource) throw std::invalid_argument("Unexpected value of version");
    auto table = std::make_shared<ExperienceTable>();
    for (const std::string& id : ReadList(resource)) {
        const std::string lower = Lower(id);
        // Ids whose feature is switched off stay out of the table, which is why a feature change
        // has to rebuild it.
        if (lower == Lower(MovieStreams::PlayerSceneID) && !MovieStreams::PlayerFeatureEnabled()) continue;
        if (lower == Lower(MovieStreams::SceneID_MagicShow) && !Features::IsEnabled(Feature::MagicShow)) continue;
        const auto json = Engine::Resources::LoadJson(id + ".json");
        // An id without a JSON resource is still listed, with every capability false: it is
        // available, but the 2D, 3D and theatre queries leave it out.
        ExperienceFeatures features = json ? ExperienceFeatures(*json) : ExperienceFeatures();
        if (!table->Add(id, std::move(features)))
            Engine::Debug::LogWarning("ExperienceLibrary: Already contains experience with ID - " + id);
    }
    return table;
}

// Goes through the asset bundles of owned, applicable packages and adds an entry for each asset of
// type "experience". Without a package manager or library files the table is empty but not null,
// so callers can read it unchecked.
ExperienceLibrary::Table ExperienceLibrary::GetDynamicExperiences() {
    auto table = std::make_shared<ExperienceTable>();
    if (!Packages::exists() || !LibrarySources::HasFiles()) return table;
    for (const Package& package : Packages::instance()->packages()) {
        if (!package.owned || !package.applicable()) {
            Engine::Debug::Log("Not using " + package.ToString());
            continue;
        }
        Engine::Debug::Log("Scanning " + package.ToString() + " for experiences");
        for (const auto& [fileID, fileName] : package.files) {
            // The try block is inside the file loop, so an exception, such as for an asset without
            // an id, costs only the rest of that file. Entries already added stay and the scan
            // goes on.
            try {
                const auto file = LibrarySources::File(fileID);
                if (!file) {
                    Engine::Debug::LogWarning("Package " + package.id + " contains " + fileID + "(" + fileName +
                                              "), but file not in library");
                    continue;
                }
                if (file->GetFileType() != LibraryFileType::AssetBundle) continue;
                const auto assets = file->metadata.find("assets");
                if (assets == file->metadata.end() || !assets->is_array()) continue;
                // Taken by value because keys are added below and the library's own metadata must
                // not change.
                for (nlohmann::json entry : *assets) {
                    if (!entry.is_object() || entry.value("type", std::string()) != "experience") continue;
                    const std::string id = entry.at("id").get<std::string>();
                    // The first package to bring an id keeps it, so the order of packages()
                    // decides between duplicates.
                    if (table->Contains(id)) {
                        Engine::Debug::LogWarning("Duplicate experience: " + id);
                        continue;
                    }
                    // These three keys replace any of the same name in the metadata, so the record
                    // points at the package and file being scanned. Having a package is also what
                    // makes IsDynamicallyLoaded true.
                    entry["package"] = package.id;
                    entry["file"] = fileID;
                    // Only the last part of the path is kept: a/b.bundle becomes b.bundle.
                    entry["fileName"] = fs::path(file->filename).filename().string();
                    table->Add(id, ExperienceFeatures(entry));
                }
            } catch (const std::exception& e) {
                Engine::Debug::LogError("Bad Dynamic Experience: " + package.id + " : " + fileID + ", " + e.what());
            }
        }
    }
    return table;
}

// Built-in entries go in first, so they win an id clash in the merged table. The package table
// keeps its own entry, which IsDynamic and GetFileID read.
void ExperienceLibrary::LoadAllExperiences() {
    staticExperiences = LoadExperienceLibrary(Version::Dlc);
    dynamicExperiences = GetDynamicExperiences();
    auto available = std::make_shared<ExperienceTable>();
    for (const auto& [id, f] : staticExperiences->entries()) available->Add(id, f);
    for (const auto& [id, f] : dynamicExperiences->entries())
        if (!available->Add(id, f))
            Engine::Debug::LogWarning("ExperienceLibrary: Already contains experience with ID - " + id);
    // Put in place only when complete. A holder of the old shared table keeps that one unchanged.
    availableExperiences = std::move(available);
}

// --- bus handlers ---

void ExperienceLibrary::OnPackagesUpdated(const void*, Packages::Updated&) { LoadAllExperiences(); }

void ExperienceLibrary::OnFeaturesUpdated(const void*, Features::Updated&) { LoadAllExperiences(); }

// The package table takes its asset lists and file names from the library, so new library content
// can change which experiences exist.
void ExperienceLibrary::OnContentLibraryUpdated(const void*, ContentLibraryUpdated&) { LoadAllExperiences(); }

// A built-in experience takes the new quality in place, while a package experience has to be
// loaded again. The package files are then checked in postLoad, after the reload, and the session
// info is left alone because the experience stays the same.
void ExperienceLibrary::OnQualityChanged(const void*, GraphicsQuality::Changed&) {
    LoadAllExperiences();
    if (!IsDynamic(currentExperienceID)) {
        GraphicsQuality::Apply(false);
        if (Packages::exists()) Packages::instance()->CheckPackageFiles();
        return;
    }
    // LoadInternal refuses the call below in this case; the warning says why the quality stays as
    // it was.
    if (IsLoading()) Engine::Debug::LogWarning("Quality not changed: Already loading");
    // The remembered parameters are passed as a copy, so the reload gets the ones of the last
    // accepted request and LoadInternal can store them again.
    ValidateAndLoad(
        currentExperienceID, m_experienceParams,
        [] {
            if (Packages::exists()) Packages::instance()->CheckPackageFiles();
        },
        false, false, false);
}

// --- load requests ---

bool ExperienceLibrary::Load(const std::string& experienceID, std::optional<ParamList> paramList,
                             std::function<void()> postLoad, bool force, bool skipFade, std::function<void()>) {
    // force and skipFade change places between the two signatures. Both are bool, so the compiler
    // would not notice a mix-up.
    return LoadInternal(experienceID, std::move(paramList), std::move(postLoad), skipFade, force, true);
}

// Takes the same path as Load, except that the caller decides whether the session info is written.
bool ExperienceLibrary::ValidateAndLoad(const std::string& experienceID, std::optional<ParamList> paramList,
                                        std::function<void()> postLoad, bool skipFade, bool force,
                                        bool writeSessionInfo) {
    return LoadInternal(experienceID, std::move(paramList), std::move(postLoad), skipFade, force, writeSessionInfo);
}

// Answers yes for every id, with an empty reason, and does so before it returns.
void ExperienceLibrary::CouldLoad(const std::string&, const std::function<void(bool, const std::string&)>& callback) {
    if (callback) callback(true, std::string());
}

// True means that the request was accepted, not that the experience is loaded: the coroutine may
// still be running, or the cast auto-loader has taken over. False means that a load was active or
// that there is no loader.
bool ExperienceLibrary::LoadInternal(const std::string& experienceID, std::optional<ParamList> paramList,
                                     std::function<void()> postLoad, bool skipFade, bool force,
                                     bool writeSessionInfo) {
    // Comes before everything else so that a refused request sends no event and leaves the session
    // info and the remembered parameters as they were.
    if (IsLoading()) {
        Engine::Debug::LogError("ExperienceLibrary - load called while load active");
        return false;
    }
    // Only an accepted request is announced: members follow what the payload says.
    if (writeSessionInfo) WriteHostExperienceToSessionInfo(experienceID);
    Engine::Debug::Log("ExperienceLibrary.LoadInternal " + experienceID);
    // Remembered for OnQualityChanged, which may have to load the same experience again.
    m_experienceParams = std::move(paramList);
    PreLoadExperience pre;
    pre.experienceID = experienceID;
    // Sent before the loader's coroutine starts, so this method has not yet changed the current
    // experience when listeners run.
    EventHandlers::Send(this, pre);
    if (!force && OrbiqAutoLoader::exists()) {
        const OrbiqAutoLoader* cast = OrbiqAutoLoader::instance();
        // The cast auto-loader has taken this load over and asks again with force.
        if (cast->loadingFromCast && cast->firstCastDestinationLoaded) return true;
    }
    if (!ExperienceLoader::exists()) {
        Engine::Debug::LogError("ExperienceLibrary: no experience loader for " + experienceID);
        return false;
    }
    StartCoroutine(ExperienceLoader::instance()->LoadLevel(experienceID, std::move(postLoad), skipFade));
    return true;
}

// Does nothing unless there is an active session and this runtime is its host, so the announced
// experience is the host's alone.
void ExperienceLibrary::WriteHostExperienceToSessionInfo(const std::string& experienceID) {
    if (!NetObjects::exists()) return;
    NetSession* active = NetObjects::ActiveSession();
    if (!active || !ExperienceSession::GetIsHost()) return;
    // The full experience replacing its own stub keeps the announced start.
    if (exists() && experienceID == instance()->currentExperienceID && instance()->currentExperienceIsStub) return;
    // The start time is the session's age in seconds less a random offset, drawn in milliseconds:
    // up to 600 seconds, or up to 3600 for "SpaceStation". At an age of 100 and a draw of 250000
    // it is 100 - 250 = -150, so it can lie before the session began.
    float age = static_cast<float>(active->SessionAgeSeconds());
    // A benchmark run keeps the plain session age, without a random part.
    if (!DevToolSources::RunningBenchmark()) {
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

// Records the id, the stub flag and the quality only. The currentExperience reference changes
// separately, in SwitchToExperience, so for a time the two can speak of different experiences.
void ExperienceLibrary::SetCurrentExperience(const std::string& experienceID, bool useStub,
                                             const std::optional<std::string>& nextQualityLevel) {
    Engine::Debug::Log("ExperienceLibrary.SetCurrentExperience " + experienceID + " from " + currentExperienceID);
    // Has to come before the next line, which overwrites the id being left.
    previousExperienceID = currentExperienceID;
    currentExperienceID = experienceID;
    currentExperienceIsStub = useStub;
    // Without a level the recorded quality stays as it was.
    if (nextQualityLevel) currentExperienceQuality = *nextQualityLevel;
}

// Hands a loaded root to the loader's PostLoadLevel coroutine. It goes in as a Ref instead of a
// bare pointer, since the coroutine can run on after this call.
void ExperienceLibrary::RegisterLoadedExperience(Experience* experience) {
    if (!experience || !ExperienceLoader::exists()) return;
    StartCoroutine(ExperienceLoader::instance()->PostLoadLevel(Engine::Ref<Experience>(experience)));
}

void ExperienceLibrary::SwitchToExperience(Experience* experience) {
    if (!experience) return;
    // Activated first, so code that runs within SetActive still sees the former currentExperience.
    experience->gameObject()->SetActive(true);
    currentExperience = experience;
}

// --- life cycle ---

void ExperienceLibrary::DeleteLegacyBundles() {
    // A failure is logged and goes no further, so Wake can carry on. It ends the loop, and files
    // not reached wait for the next Wake.
    try {
        const fs::path folder = fs::path(Engine::Application::persistentDataPath()) / "ac";
        std::error_code ec;
        // The error_code overload does not throw, so a missing folder is simply a return and not a
        // logged exception.
        if (!fs::is_directory(folder, ec)) return;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // rfind from position 0 can match only at the start, which makes this a prefix test.
            // Subfolders are passed over.
            if (!entry.is_regular_file() || name.rfind("zorvik_", 0) != 0) continue;
            Engine::Debug::Log("Deleting legacy asset bundle " + entry.path().string());
            fs::remove(entry.path());
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

// Gives other code its answers about the current experience through callbacks. The lambdas capture
// nothing, and those that need the registry look it up at each call, so they have an answer when
// it is gone. A source added here needs its counterpart in RemoveSources.
void ExperienceLibrary::InstallSources() {
    DelayStartExt::SetExperienceSource([] { return exists() && instance()->currentExperience; });
    DynamicResource::SetStubReader(&AssetReferenceStub::ReadFrom);
    Package::SetQualitySource(&GraphicsQuality::IsSD);
    auto presence = std::make_shared<ExperiencePresence>();
    // Takes the id from the current root object, while currentIsDynamic goes by the recorded id.
    // Before SwitchToExperience has set a root the id is absent, though the other can already
    // answer.
    presence->currentExperienceID = []() -> std::optional<std::string> {
        if (!exists()) return std::nullopt;
        if (const Experience* current = instance()->currentExperience.get()) return current->experienceID;
        return std::nullopt;
    };
    presence->currentIsDynamic = [] { return exists() && instance()->IsDynamic(instance()->currentExperienceID); };
    ObjectSync::Publish(std::move(presence));
    auto view = std::make_shared<ExperienceView>();
    view->current = []() -> std::optional<ExperienceView::Current> {
        const Experience* e = exists() ? instance()->currentExperience.get() : nullptr;
        if (!e) return std::nullopt;
        // Filled by position, so the order must follow that of ExperienceView::Current.
        return ExperienceView::Current{e->experienceID,
                                       instance()->currentExperienceIsStub,
                                       e->menuForwardOffset,
                                       e->menuVerticalOffset,
                                       e->MenuBallForwardOffset,
                                       e->sceneSpecificAudioMixer,
                                       e->transform(),
                                       e->MovieTheatreName,
                                       e->videoControlsForwardOffset,
                                       e->videoControlsVerticalOffset};
    };
    view->stub = [] { return exists() && instance()->currentExperienceIsStub; };
    view->loading = [] { return exists() && instance()->IsLoading(); };
    view->experienceID = [] { return exists() ? instance()->currentExperienceID : std::string(); };
    ObjectSync::Publish(std::move(view));
    ExperienceCatalogue::Install(std::make_shared<SessionCatalogue>());
    ExperienceDownloader::InstallStatusSource(
        [](const std::string& id) { return exists() && instance()->IsInstalledOrCached(id); });
    AvatarAnimation::SetFloatingFeetSource([] {
        const Experience* current = exists() ? instance()->currentExperience.get() : nullptr;
        return current && current->floatingFeet;
    });
    // Filed under this class's type_info; RemoveSources has to pass the same key.
    NetAvatarSources::SetAssembly(&typeid(ExperienceLibrary), NetAvatarAssembly::Make());
    AvatarRezFx::SetExperienceShadingSource([]() -> std::optional<AvatarRezFx::ExperienceShading> {
        const Experience* current = exists() ? instance()->currentExperience.get() : nullptr;
        if (!current) return std::nullopt;
        return AvatarRezFx::ExperienceShading{current->IsHDEnvironment, current->IsAREnvironment};
    });
    // Three functions matched by position: whether there is a current experience, its breathing
    // effects or null, and whether it is a stub.
    BreathingAvatar::SetExperienceSource(
        {[] { return exists() && instance()->currentExperience; },
         []() -> BreathInfo* {
             const Experience* current = exists() ? instance()->currentExperience.get() : nullptr;
             return current ? current->BreathingEffects.get() : nullptr;
         },
         [] { return exists() && instance()->currentExperienceIsStub; }});
    BreathingAvatar::SetHeadGroupSource([](BaseComponent& clothes) {
        // A component of another type fails the cast and counts as having no head group.
        const auto* c = dynamic_cast<const ChangeClothes*>(&clothes);
        return c && c->headGrp;
    });
    AvatarEyeMovement::SetAnimationWaitingSource([](Engine::GameObject& obj) {
        const AnimationSync* sync = obj.GetComponentInParent<AnimationSync>(true);
        // A delay of zero or more counts as waiting; a negative one, or no AnimationSync at all,
        // does not.
        return sync && sync->delay >= 0;
    });
}

// Undoes InstallSources one for one, so that callers are not left with sources for a registry that
// has been torn down.
void ExperienceLibrary::RemoveSources() {
    DelayStartExt::SetExperienceSource({});
    DynamicResource::SetStubReader({});
    Package::SetQualitySource({});
    // The pointer's type selects which published object is replaced by null.
    ObjectSync::Publish(std::shared_ptr<ExperiencePresence>());
    ObjectSync::Publish(std::shared_ptr<ExperienceView>());
    ExperienceCatalogue::Install(nullptr);
    ExperienceDownloader::InstallStatusSource({});
    AvatarAnimation::SetFloatingFeetSource({});
    NetAvatarSources::RemoveAssembly(&typeid(ExperienceLibrary));
    AvatarRezFx::SetExperienceShadingSource({});
    BreathingAvatar::SetExperienceSource({});
    BreathingAvatar::SetHeadGroupSource({});
    AvatarEyeMovement::SetAnimationWaitingSource({});
}

void ExperienceLibrary::Wake() {
    Singleton<ExperienceLibrary>::Wake();
    // A second registry stops here, before it loads tables or replaces the sources of the
    // registered one.
    if (instance() != this) return;
    // The loader lives beside the registry for the whole run.
    if (!ExperienceLoader::exists()) gameObject()->AddComponent<ExperienceLoader>();
    DeleteLegacyBundles();
    LoadAllExperiences();
    // Stops at the first scene root with an id that is not empty, so an experience that is already
    // open becomes the current one. If there is none, the default is used.
    for (int i = 0; i < Engine::SceneManager::sceneCount() && currentExperienceID.empty(); ++i)
        if (Experience* e = FindExperienceRoot(Engine::SceneManager::GetSceneAt(i))) currentExperienceID = e->experienceID;
    if (currentExperienceID.empty()) currentExperienceID = defaultExperienceID();
    previousExperienceID.clear();
    currentExperienceQuality = GraphicsQuality::Get();
    // A missing resource becomes an empty object, with which GetVoiceFrig uses 1.
    dtsFrigs = Engine::Resources::LoadJson(DTS_FRIG_ASSET).value_or(nlohmann::json::object());
    // Comes after the tables and the current id are set, because the sources can be asked as soon
    // as they are installed.
    InstallSources();
    ExperienceLibraryLoaded loaded;
    // Sent last, so listeners find the tables filled and the sources in place.
    EventHandlers::Send(this, loaded);
}

void ExperienceLibrary::OnEnable() {
    // Keeps a repeated enable from adding the handlers again, which would make one event rebuild
    // the tables more than once.
    if (m_subscribed) return;
    m_subscribed = true;
    EventHandlers::Add(MakeHandler(this, &ExperienceLibrary::OnPackagesUpdated));
    EventHandlers::Add(MakeHandler(this, &ExperienceLibrary::OnContentLibraryUpdated));
    EventHandlers::Add(MakeHandler(this, &ExperienceLibrary::OnFeaturesUpdated));
    EventHandlers::Add(MakeHandler(this, &ExperienceLibrary::OnQualityChanged));
}

void ExperienceLibrary::OnDisable() {
    if (!m_subscribed) return;
    m_subscribed = false;
    // The handlers are made anew here, so each must name the same object and method as the one
    // added in OnEnable.
    EventHandlers::Remove(MakeHandler(this, &ExperienceLibrary::OnPackagesUpdated));
    EventHandlers::Remove(MakeHandler(this, &ExperienceLibrary::OnContentLibraryUpdated));
    EventHandlers::Remove(MakeHandler(this, &ExperienceLibrary::OnFeaturesUpdated));
    EventHandlers::Remove(MakeHandler(this, &ExperienceLibrary::OnQualityChanged));
}

void ExperienceLibrary::Teardown() {
    // Read before the base Teardown, which may end the registration. A second registry that was
    // not the registered one must leave the sources alone, as they serve the other.
    const bool registered = exists() && instance() == this;
    Singleton<ExperienceLibrary>::Teardown();
    if (registered) RemoveSources();
}

}  // namespace Zorvik
