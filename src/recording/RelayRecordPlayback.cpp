// The recorder's playback entry points: recordings from files, packaged
// resources, memory and the file cache, each played by a RelaySessionPlayback
// on the recorder's object.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include <nlohmann/json.hpp>

#include "backend/Analytics.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "facts/LibrarySources.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "filecache/FileCacheStream.h"
#include "filecache/Packages.h"
#include "foundation/LocalString.h"
#include "library/records/LibraryFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TextAsset.h"
#include "recording/RelayRecord.h"
#include "recording/RelaySessionPlayback.h"
#include "ui/panes/Notifications.h"

namespace Zorvik {

namespace {
// The playback pointer in this service is the one slot the functions below share: NewPlayback
// fills it, StopPlayback(true) clears it, and the coroutines compare against it every frame to
// learn whether their playback is still the current one.
RelayRecord::State& StateOf() { return Engine::Runtime::Get().Service<RelayRecord::State>(); }
}  // namespace


// ---------------------------------------------------------------- playback

RelaySessionPlayback* RelayRecord::Playback() { return StateOf().playback; }

namespace {
// The common start: one playback at a time, on the recorder's object.
RelaySessionPlayback* NewPlayback() {
    // A null return covers both refusals, so callers test the result before they hand over data or
    // a completion.
    if (RelayRecord::IsPlayingRecording()) {
        Engine::Debug::Log(" Recording is already playing back");
        return nullptr;
    }
    if (!RelayRecord::exists()) {
        Engine::Debug::LogError("No session recorder placed");
        return nullptr;
    }
    // It makes itself the recorder's playback as it wakes.
    auto* playback = RelayRecord::instance()->gameObject()->AddComponent<RelaySessionPlayback>();
    // Set here as well, so that the slot is sure to hold this component before the caller starts
    // it and a watching coroutine compares against it.
    StateOf().playback = playback;
    return playback;
}
}  // namespace

// Loads the whole file into memory and plays it from there; a packaged file goes through a
// coroutine instead, as it is read asynchronously. When a playback is already running or the file
// cannot be read, the call only logs and completion is not called.
void RelayRecord::PlayRecordingFile(const std::string& fileName, PlaybackCallback completion) {
    if (IsPlayingRecording()) {
        Engine::Debug::Log(" Recording is already playing back");
        return;
    }
    if (Packages::IsFromJar(fileName)) {
        if (exists()) instance()->StartCoroutine(instance()->PlayRecordingFromJar(fileName, std::move(completion), {}));
        return;
    }
    std::vector<std::uint8_t> bytes;
    try {
        // Binary mode keeps the bytes as stored on platforms that would otherwise translate line
        // ends.
        std::ifstream in(fileName, std::ios::binary);
        if (!in) throw std::runtime_error("the file does not open");
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) throw std::runtime_error("the file does not read");
    } catch (const std::exception& e) {
        Engine::Debug::LogError("Playback failed: " + fileName + "\nReturned: " + e.what());
        return;
    }
    // The running recording is ended only once the bytes are in memory, so a file that does not
    // open leaves it going.
    EndRecording();
    if (RelaySessionPlayback* playback = NewPlayback())
        playback->PlayRecording(std::move(bytes), {}, std::move(completion), {}, {});
}

void RelayRecord::PlayFromStream(const std::string& fileID, std::vector<std::uint8_t> data, std::string message,
                                 PlaybackCallback completion, std::string postPlaybackExperience,
                                 PlaybackCallback preSwitch) {
    (void)message;
    // NewPlayback makes the same test, but by then the analytics event would be sent and the
    // recording ended for a request that is refused.
    if (IsPlayingRecording()) {
        Engine::Debug::Log(" Recording is already playing back");
        return;
    }
    Analytics::SessionPlayback(fileID);
    EndRecording();
    if (RelaySessionPlayback* playback = NewPlayback())
        playback->PlayRecording(std::move(data), {}, std::move(completion), std::move(postPlaybackExperience),
                                std::move(preSwitch));
}

// Plays bytes already in memory and passes the message on to the playback. The refusal is left to
// NewPlayback, in which case data and message are simply dropped.
void RelayRecord::PlayStream(std::vector<std::uint8_t> data, std::string message) {
    if (RelaySessionPlayback* playback = NewPlayback()) playback->PlayRecording(std::move(data), std::move(message), {}, {}, {});
}

// With halt the component is also taken out of the slot and destroyed; without it the playback is
// only told to stop and this function leaves it in place, so Pause and the getters can still reach
// it. Does nothing when there is no playback.
void RelayRecord::StopPlayback(bool halt) {
    RelaySessionPlayback* playback = Playback();
    if (!playback) return;
    playback->StopPlayback(halt);
    if (halt) {
        // Cleared before the destroy, so that nothing finds a dying component through the slot.
        // The coroutines waiting on this playback see the change at their next check and finish.
        StateOf().playback = nullptr;
        Engine::Object::Destroy(playback);
    }
}

void RelayRecord::Pause(bool paused) {
    if (RelaySessionPlayback* playback = Playback()) playback->SetPaused(paused);
}

// False also when there is no playback, so it does not tell "running" from "none".
bool RelayRecord::Paused() {
    const RelaySessionPlayback* playback = Playback();
    return playback && playback->paused();
}

// Empty both without a playback and while the playback has no owner id set.
std::optional<std::string> RelayRecord::CurrentPlaybackOwnerAccountID() {
    const RelaySessionPlayback* playback = Playback();
    return playback ? playback->OrbiqOwnerAccountID : std::nullopt;
}


namespace {
// Ends the playback of a stream whose file's record will not come, with a
// word to the user, instead of waiting for a length that never arrives.
Engine::Coroutine EndWhenStreamFails(RelaySessionPlayback* playback,
                                     std::shared_ptr<const FileCacheStream::Shared> stream) {
    // The comparison comes before each use of the pointer: once the slot is cleared or holds
    // another playback, the watch ends without touching the old one.
    while (StateOf().playback == playback) {
        // Looked at before the failure: once the file's record has arrived the watch is over, even
        // if a failure is set as well.
        if (stream->metadata) co_return;
        if (stream->failure) {
            Engine::Debug::LogWarning("Playback of /file/" + stream->fileID + " ends: " + *stream->failure);
            if (Notifications::exists())
                Notifications::instance()->Show(NotificationParams(std::string(RelayRecord::kStreamFailedText)));
            playback->StopPlayback(false);
            co_return;
        }
        co_await Engine::NextFrame();
    }
}
}  // namespace

void RelayRecord::PlayStream(std::unique_ptr<FileCacheStream> stream, std::string message) {
    if (!stream) return;
    // Taken before the stream is moved into the playback. The watcher thereby holds its own
    // reference to the state and can read it whatever the playback does with the stream.
    std::shared_ptr<const FileCacheStream::Shared> shared = stream->SharedState();
    if (RelaySessionPlayback* playback = NewPlayback()) {
        playback->PlayRecording(std::move(stream), std::move(message), {}, {}, {});
        instance()->StartCoroutine(EndWhenStreamFails(playback, std::move(shared)));
    }
}

std::string RelayRecord::JarAssetPath(const std::string& fileName) {
    // substr throws when its start lies past the end, so a name shorter than three characters is
    // cut at its own length and gives an empty path.
    std::string rest = fileName.substr(std::min<std::size_t>(3, fileName.size()));
    if (!rest.empty() && rest[0] == ':') rest.erase(0, 1);
    if (const std::size_t bang = rest.find("!/"); bang != std::string::npos) {
        // The package's own form: <package>!/assets/<path>.
        rest = rest.substr(bang + 2);
        if (rest.rfind("assets/", 0) == 0) rest.erase(0, 7);
    } else {
        if (rest.rfind("file://", 0) == 0) rest.erase(0, 7);
        const std::string base = Engine::Application::streamingAssetsPath();
        if (!base.empty() && rest.rfind(base, 0) == 0) rest.erase(0, base.size());
    }
    while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    return rest;
}

// The parameters are taken by value because the coroutine goes on after the caller's own arguments
// are gone.
Engine::Coroutine RelayRecord::PlayRecordingFromJar(std::string fileName, PlaybackCallback completion,
                                                    PlaybackCallback preSwitch) {
    Engine::ResourceRequestPtr loader = Engine::Resources::ReadStreamingAssetAsync(JarAssetPath(fileName));
    while (!loader->isDone()) co_await Engine::NextFrame();
    const auto asset = loader->assetAs<Engine::TextAsset>();
    if (!asset) {
        Engine::Debug::LogError("Playback failed: " + fileName + "\nReturned: " + loader->error());
        co_return;
    }
    const std::string_view text = asset->bytes();
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // Asked for only after the load, since another playback may have started during the wait; the
    // caller's earlier test no longer counts.
    RelaySessionPlayback* playback = NewPlayback();
    if (!playback) co_return;
    playback->PlayRecording(std::move(bytes), {}, std::move(completion), {}, std::move(preSwitch));
    // The loader is held until the playback ends (or is stopped).
    while (StateOf().playback == playback) co_await Engine::NextFrame();
    loader.reset();
}

// Starts all the fetches at once, then waits until the shared count falls to zero. An empty list
// runs completion straight away.
Engine::Coroutine RelayRecord::PrefetchFiles(std::vector<std::string> fileIDs, PlaybackCallback completion) {
    // Shared rather than local, because a fetch callback may still run after this coroutine's
    // frame is gone.
    const auto count = std::make_shared<std::size_t>(fileIDs.size());
    for (const std::string& id : fileIDs) {
        try {
            FileCache::Fetch(gameObject(), id, [count](const FileData*) {
                // The count is unsigned, so one callback too many would wrap it round to a huge
                // number without this test.
                if (*count > 0) --*count;
            }, {}, FileCacheChunks::DOWNLOAD);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
    while (*count > 0) co_await Engine::NextFrame();
    if (completion) completion();
}

namespace {

// The metadata's array of texts under the key (its other entries skipped).
std::vector<std::string> Texts(const nlohmann::json& metadata, const char* key) {
    // A missing key or a value that is not an array gives an empty list; ["a", 3, "b"] gives "a"
    // and "b".
    std::vector<std::string> out;
    if (!metadata.is_object()) return out;
    const auto it = metadata.find(key);
    if (it == metadata.end() || !it->is_array()) return out;
    for (const auto& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// Tells only that the key is present: a key whose value is null counts too, so callers still check
// the value's type.
bool Has(const nlohmann::json& metadata, const char* key) { return metadata.is_object() && metadata.contains(key); }

// A lookup that throws counts as not held, so the id is put on the download list instead of ending
// the call.
bool Held(const std::string& id) {
    try {
        return FileCache::HasFile(id);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Takes one of three ways: a file without a library record is streamed by its id alone; one with
// prefetch files still missing downloads those first; any other goes straight to
// PrepExperienceThenPlayFile.
void RelayRecord::PlayFileID(const std::string& fileID) {
    Analytics::SessionPlayback(fileID);
    if (!exists()) {
        Engine::Debug::LogError("No session recorder placed");
        return;
    }
    const std::shared_ptr<LibraryFile> file = LibrarySources::File(fileID);
    if (!file) {
        LibrarySources::IncrementViews(fileID);
        PlayStream(std::make_unique<FileCacheStream>(fileID));
        return;
    }
    const nlohmann::json& metadata = file->metadata;
    if (Has(metadata, LibraryFile::KEY_PREFETCH)) {
        std::vector<std::string> missing;
        for (const std::string& id : Texts(metadata, LibraryFile::KEY_PREFETCH))
            if (!Held(id)) missing.push_back(id);
        if (!missing.empty()) {
            if (Notifications::exists())
                Notifications::instance()->Show(NotificationParams(
                    LocalString::Get(LocalizedStrings::Notifications_Downloading_Orbiq).value_or("")));
            RelayRecord* recorder = instance();
            // The lambda holds the record by shared pointer for as long as the downloads take, and
            // asks again whether the recorder exists, as it may be gone by then.
            recorder->StartCoroutine(recorder->PrefetchFiles(std::move(missing), [file] {
                if (RelayRecord::exists())
                    RelayRecord::instance()->StartCoroutine(RelayRecord::instance()->PrepExperienceThenPlayFile(file));
            }));
            return;
        }
    }
    if (Has(metadata, LibraryFile::KEY_AVATARS) && ExperienceLoader::exists())
        ExperienceLoader::instance()->avatarPrefetchDefinitions = Texts(metadata, LibraryFile::KEY_AVATARS);
    instance()->StartCoroutine(instance()->PrepExperienceThenPlayFile(file));
}

// Starts the stream first, then stays alive beside it to fetch the packages of the experiences the
// recording will visit.
Engine::Coroutine RelayRecord::PrepExperienceThenPlayFile(std::shared_ptr<LibraryFile> file) {
    LibrarySources::IncrementViews(file->id);
    PlayStream(std::make_unique<FileCacheStream>(file->id));
    const nlohmann::json& metadata = file->metadata;
    // On a const json object, operator[] requires the key to exist, so Has must come first.
    if (!Has(metadata, LibraryFile::KEY_DESTINATIONS) || !metadata[LibraryFile::KEY_DESTINATIONS].is_object())
        co_return;
    // A copy: the library may replace the record while this waits.
    const nlohmann::json destinations = metadata[LibraryFile::KEY_DESTINATIONS];
    // The waits add up, since each starts after the one before. Entries come in key order: {"a":
    // 10, "b": 5} looks at "a" after 10 seconds and at "b" after 15.
    for (const auto& [experienceID, seconds] : destinations.items()) {
        if (!seconds.is_number() || !(seconds.get<double>() > 0)) continue;
        co_await Engine::WaitForSecondsRealtime(seconds.get<double>());
        // Read afresh after the wait, as the playback may have been destroyed meanwhile; with none
        // left the remaining destinations are dropped.
        RelaySessionPlayback* playback = StateOf().playback;
        if (!playback) co_return;
        if (!ExperienceLibrary::exists() || ExperienceLibrary::instance()->IsInstalledOrCached(experienceID)) continue;
        Engine::Debug::Log("Prefetching " + experienceID);
        const std::optional<std::string> packageFile = ExperienceLibrary::instance()->GetFileID(experienceID);
        if (!packageFile) continue;
        try {
            // Only started here, not awaited, and a throw is logged so that the next destinations
            // still get their turn.
            FileCache::Fetch(playback->gameObject(), *packageFile, {}, {}, FileCacheChunks::DOWNLOAD);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
}

}  // namespace Zorvik
