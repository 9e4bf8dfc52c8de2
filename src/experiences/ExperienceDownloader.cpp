/*
 * Carries a package file from the first request to the point where its experience can be loaded.
 * Both download coroutines ask for the file, wait for its metadata, then count the chunks held
 * once per window; Progress turns the counts into a fraction and a rate, and a low rate leads to a
 * new request if no fetch is running. Download also updates the bubble, waits for a running load
 * and the screen fade, and then asks the library for the experience. DownloadInBackground ends
 * with an optional install and a callback instead.
 */
#include "experiences/ExperienceDownloader.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "backend/Profile.h"
#include "experiences/ExperienceDownloadingProgress.h"
#include "experiences/ExperienceLibrary.h"
#include "facts/MenuSources.h"
#include "facts/PlacesSources.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "filecache/Packages.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/TextureExt.h"
#include "foundation/TextureLoader.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "xr/fade/ScreenFade.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ExperienceDownloader, "Zorvik.ExperienceDownloader",
                          Engine::Field("experienceID", &Zorvik::ExperienceDownloader::experienceID),
                          Engine::Field("experienceName", &Zorvik::ExperienceDownloader::experienceName));

namespace Zorvik {

namespace {

ExperienceLibrary* Library() { return ExperienceLibrary::exists() ? ExperienceLibrary::instance() : nullptr; }

bool LoadRuns() {
    // A missing library counts as no load running, so a wait built on this ends when the library
    // goes away.
    ExperienceLibrary* library = Library();
    return library && library->IsLoading();
}

// One window of wall-clock time, a frame at a time.
Engine::Coroutine WaitWindow() {
    const double until = Engine::Time::realtimeSinceStartup() + ExperienceDownloader::WINDOW_S;
    auto passed = Engine::WaitUntil([until] { return Engine::Time::realtimeSinceStartup() >= until; });
    co_await passed;
}

// The chunks held, or none (-1) when all are: a file that repeats a chunk
// (padding, say) holds fewer distinct chunks than its list names.
std::int32_t ChunksHeld(const FileData& data) {
    std::int32_t held = 0;
    if (data.chunks && FileCacheChunks::HasAllChunks(*data.chunks, held)) return -1;
    return held;
}

}  // namespace

// The last chunk can be shorter than CHUNK_SIZE, so chunks times size may exceed the total; the
// clamp then holds the fraction at 1.
double ExperienceDownloader::Progress::Window(std::int32_t chunks) {
    const float start = progress;
    // An empty file has nothing to wait for (and no fraction to divide by).
    if (total <= 0 || chunks < 0)
        progress = 1;
    else
        progress = static_cast<float>(
            std::clamp(static_cast<double>(chunks) * static_cast<double>(FileData::CHUNK_SIZE) / total, 0.0, 1.0));
    // The slots form a ring: the fifth window overwrites the first. With a steady gain of 0.1 per
    // window the rate reads 0.025, 0.05, 0.075 and then 0.1 from the fourth window on. A gain is
    // negative when fewer chunks are held than before, which pulls the rate down.
    gains[static_cast<std::size_t>(window % RATE_WINDOWS)] = static_cast<double>(progress) - start;
    ++window;
    // Over all four slots: the first windows read low on purpose.
    return std::accumulate(gains.begin(), gains.end(), 0.0) / RATE_WINDOWS;
}

void ExperienceDownloader::Refetch(const Engine::Ref<Engine::GameObject>& consumer, const std::string& fileID) {
    // A running fetch is left alone, so the stall checks can call this in every window without
    // starting a second one.
    if (!FileCache::exists() || FileCache::IsDownloading(fileID)) return;
    FileCache::Fetch(consumer, fileID, {}, {}, FileCacheChunks::DOWNLOAD);
}

void ExperienceDownloader::RequestFile(const Engine::Ref<Engine::GameObject>& consumer, const std::string& fileID,
                                       const std::shared_ptr<std::optional<FileData>>& meta) {
    if (!FileCache::exists()) {
        Engine::Debug::LogError("ExperienceDownloader: no file cache for /file/" + fileID);
        return;
    }
    // The result cell is shared with the callback, which may run after the coroutine that asked
    // has gone. The metadata is copied into it, so the waiting side does not depend on the cache's
    // pointer.
    FileCache::FetchData(fileID, [meta, fileID](const FileData* data) {
        // Only real metadata counts: a gone file or a given-up request leaves
        // the download waiting, as the user may still leave the stub.
        if (data && data != &FileCache::GoneError())
            *meta = *data;
        else
            Engine::Debug::LogWarning("ExperienceDownloader: no metadata for /file/" + fileID);
    });
    Refetch(consumer, fileID);
    FileCache::AddHighPriority(fileID);
}

Engine::Coroutine ExperienceDownloader::Download(std::optional<ParamList> paramList) {
    Engine::Debug::Log("ExperienceDownloader: Download " + experienceName);
    ExperienceLibrary* library = Library();
    if (!library) co_return;
    const ExperienceFeatures record = library->GetFeatureSet(experienceID);
    // An existing bubble is handed back and moved under this object. Without a bubble the download
    // goes on, and the later progress calls do nothing.
    if (Engine::GameObject* bubble = ExperienceDownloadingProgress::Create(experienceID, experienceName))
        bubble->transform()->SetParent(transform(), false);
    const Engine::Ref<Engine::GameObject> self(gameObject());
    if (record.imageID && FileCache::exists() && TextureLoader::exists()) {
        m_pictureID = *record.imageID;
        FileCache::AddHighPriority(m_pictureID);
        TextureLoader::instance()->FromFileCache(
            this, m_pictureID, [](const FileData*, std::shared_ptr<Engine::Texture2D> texture) {
                if (texture) ExperienceDownloadingProgress::SetThumbnail(TextureExt::ToSprite(texture));
            });
    }
    if (!record.fileID) {
        Engine::Debug::LogError("ExperienceDownloader: no package file for " + experienceID);
        co_return;
    }
    fileID = *record.fileID;
    // Set ahead of the request that raises the file's priority, because OnDestroy tests it before
    // lowering that priority again.
    m_started = true;
    auto meta = std::make_shared<std::optional<FileData>>();
    RequestFile(self, fileID, meta);
    auto arrived = Engine::WaitUntil([meta] { return meta->has_value(); });
    co_await arrived;

    Progress p;
    p.total = static_cast<double>((*meta)->length);
    // An empty file is complete at once, so the loop and its one-second waits are skipped; the
    // bubble gets its final text after the loop.
    if (p.total <= 0) p.Window(0);
    while (!p.Complete()) {
        co_await WaitWindow();
        double rate = p.Window(ChunksHeld(**meta));
        // As the rate is averaged over four slots, a first window must gain about 0.4 % of the
        // file to pass. A slow start is therefore only logged while the fetch runs; the chunks are
        // requested again only when it has stopped.
        if (rate < MIN_RATE) {
            if (FileCache::exists() && FileCache::IsDownloading(fileID)) {
                Engine::Debug::Log("Experience load is stuck?");
            } else {
                Engine::Debug::Log("Experience load may have failed, retrying");
                Refetch(self, fileID);
            }
            // The floor keeps the division below away from zero and negative rates. With 40 % held
            // and no gain, the estimate is 0.6 / 0.001001, about 599 seconds.
            rate = MIN_RATE;
        }
        ExperienceDownloadingProgress::UpdateProgress((*meta)->length, p.progress,
                                                      static_cast<float>((1 - p.progress) / rate));
    }
    if (p.total <= 0) ExperienceDownloadingProgress::UpdateProgress(0, 1, 0);

    // A package that is already cached can be complete before the load in progress has ended, and
    // the next load must not be requested until then.
    if (LoadRuns()) {
        Engine::Debug::Log("Waiting for loading end, we were too fast!");
        auto loaded = Engine::WaitUntil([] { return !LoadRuns(); });
        co_await loaded;
    }
    auto faded = Engine::WaitUntil([] { return !ScreenFade::exists() || !ScreenFade::instance()->isFading(); });
    co_await faded;
    // The tick is read only now, so the user can change it for as long as the download runs.
    if (ExperienceDownloadingProgress::ShouldSaveLocally() && Packages::exists()) {
        Engine::Coroutine install = Packages::instance()->ForceInstall(fileID);
        co_await std::move(install);
    }
    // Looked up again, since the library may have gone during the waits above.
    library = Library();
    if (!library) co_return;
    library->Load(experienceID, std::move(paramList));
    // Handed to the menu to run, because this component sits in the stub scene that the load
    // replaces.
    if (MenuSources::exists()) PlacesSources::RunOnMenu(PostLoadMessage());
}

// The parameters are taken by value: a reference could dangle once the coroutine has suspended and
// its caller has moved on.
Engine::Coroutine ExperienceDownloader::DownloadInBackground(Engine::Ref<Engine::GameObject> context,
                                                             std::string experienceID, bool keepInstalled,
                                                             std::function<void(const std::string&)> callback) {
    ExperienceLibrary* library = Library();
    if (!library || !context) co_return;
    const ExperienceFeatures record = library->GetFeatureSet(experienceID);
    if (!record.fileID) {
        Engine::Debug::LogError("ExperienceDownloader: no package file for " + experienceID);
        co_return;
    }
    const std::string fileID = *record.fileID;
    auto meta = std::make_shared<std::optional<FileData>>();
    RequestFile(context, fileID, meta);
    auto arrived = Engine::WaitUntil([meta] { return meta->has_value(); });
    co_await arrived;
    Progress p;
    p.total = static_cast<double>((*meta)->length);
    if (p.total <= 0) p.Window(0);
    while (!p.Complete()) {
        co_await WaitWindow();
        // The same stall limit as in Download, but without a floor, as no time left is worked out
        // here. Refetch itself skips a fetch that is still running.
        if (p.Window(ChunksHeld(**meta)) < MIN_RATE) Refetch(context, fileID);
        co_await Engine::NextFrame();
    }
    if (keepInstalled && Packages::exists()) {
        Engine::Coroutine install = Packages::instance()->ForceInstall(fileID);
        co_await std::move(install);
    }
    // Reached only with the file complete; the early returns for a missing library, context or
    // package file do not call back.
    if (callback) callback(experienceID);
}

Engine::Coroutine ExperienceDownloader::PostLoadMessage() {
    // Without a profile the dialog could not be kept to once.
    if (!Profile::exists() || Profile::instance()->HasCompleted(FIRST_STREAM_COMPLETED)) co_return;
    auto loaded = Engine::WaitUntil([] { return !LoadRuns(); });
    co_await loaded;
    NodeUI* ui = DialogBox::ui();
    if (!ui) {
        Engine::Debug::LogWarning("ExperienceDownloader: no dialog host for the first-stream message");
        co_return;
    }
    DialogBoxParams params(LocalizedStrings::Notifications_FirstStreamComplete);
    params.WithButtons(DialogButtons::OK).WithModal(true);
    Engine::Coroutine dialog = ui->DialogTask(std::move(params));
    co_await std::move(dialog);
    // Recorded only after the dialog task has ended, so a session that stops while the dialog is
    // open shows it again later. The profile is tested anew because it may have gone during the
    // waits.
    if (Profile::exists()) Profile::instance()->SetCompleted(FIRST_STREAM_COMPLETED);
}

void ExperienceDownloader::OnDestroy() {
    if (!m_started || !FileCache::exists()) return;
    if (!fileID.empty()) FileCache::RemoveHighPriority(fileID);
    if (!m_pictureID.empty()) FileCache::RemoveHighPriority(m_pictureID);
}

}  // namespace Zorvik
