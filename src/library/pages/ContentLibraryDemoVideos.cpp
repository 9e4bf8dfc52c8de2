/*
 * Builds a list of playable videos from template presets and a folder scan, turns it into library
 * records and file URLs, and drives the skip-and-return loop around playback. Set-up finds the
 * folder, clones the template object, scans, then fills in thumbnails; it can scan at once or on a
 * worker that hands its result over through a shared slot. Queries read allVideos, which stays
 * empty until TakeList has run. The mode part moves m_state between its values and uses coroutines
 * to wait for loading, screen fades and the experience change before touching the menus.
 */
#include "library/pages/ContentLibraryDemoVideos.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "experiences/ExperienceLibrary.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/SceneObjectExt.h"
#include "foundation/TextureLoader.h"
#include "library/ContentLibraryOpenAs.h"
#include "library/records/LibraryFile.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "platform/android/AndroidEnvironment.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/Notifications.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryDemoVideos, "Zorvik.ContentLibraryDemoVideos");

namespace Zorvik {

namespace fs = std::filesystem;
namespace Debug = Engine::Debug;

namespace {

// The folder is found once per run (per runtime here).
struct VideoFolder {
    std::string prefix;
};
// Returns a reference into the runtime's service, so SetVideoPathPrefix changes the stored folder
// in place and later callers see it.
std::string& Prefix() { return Engine::Runtime::Get().Service<VideoFolder>().prefix; }

// Without a Notifications object the text is dropped, so set-up can report problems before that UI
// exists.
void Notify(const std::string& text) {
    if (Notifications::exists()) Notifications::instance()->Show(text);
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The size test comes first because s.size() - tail.size() would wrap around for a string shorter
// than the tail. The match is case-sensitive: "a.mp4" ends with ".mp4", "a.MP4" does not.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// allVideos and thumbnailRequests are not registered, since TakeList fills them at run time; of
// the two video lists only the presets come from the template.
void ContentLibraryDemoVideos::RegisterFields(Engine::ComponentFields<ContentLibraryDemoVideos>& f) {
    f.Add("moviesIcon", &ContentLibraryDemoVideos::moviesIcon);
    f.Add("moviesColor", &ContentLibraryDemoVideos::moviesColor);
    f.Add("skipIcon", &ContentLibraryDemoVideos::skipIcon);
    f.Add("skipColor", &ContentLibraryDemoVideos::skipColor);
    f.Add("defaultVideoThumbnail", &ContentLibraryDemoVideos::defaultVideoThumbnail);
    f.Add("videos", &ContentLibraryDemoVideos::videos);
}

void ContentLibraryDemoVideos::Teardown() { Singleton<ContentLibraryDemoVideos>::Teardown(); }

// --- Set-up ---

void ContentLibraryDemoVideos::Init(bool loadThumbnailFiles) {
    // The first set-up wins: once the singleton exists, a later call does nothing, whatever its
    // argument.
    if (exists()) return;
    ContentLibraryDemoVideos* demo = create();
    if (!demo) return;
    // Scan and take run back to back on this thread, so no wait on the fetched flag is needed.
    // TakeList must come before the thumbnail step, which works on the requests it moves in.
    demo->fetchVideoList();
    demo->TakeList();
    // The list is complete here; the selector may open at once.
    demo->m_loaded = true;
    if (loadThumbnailFiles)
        demo->StartCoroutine(demo->loadThumbnails());
    else
        demo->setDefaultThumbnails();
}

void ContentLibraryDemoVideos::InitAsync() {
    if (exists()) return;
    ContentLibraryDemoVideos* demo = create();
    if (demo) demo->StartCoroutine(demo->InitLibraryContents());
}

// Returns null when the template or its component is absent, and both set-up paths then stop. The
// folder is looked up first because the marker file and the later scan both build on Prefix().
ContentLibraryDemoVideos* ContentLibraryDemoVideos::create() {
    SetVideoPathPrefix();
    WriteMarkerFile();
    const auto tmpl = NodeUI::GlobalTemplate("DemoVideosTemplate");
    if (!tmpl) {
        Debug::LogError("No DemoVideosTemplate: no demo videos");
        return nullptr;
    }
    Engine::GameObject* obj = Engine::Instantiate(tmpl);
    auto* demo = obj ? obj->GetComponent<ContentLibraryDemoVideos>() : nullptr;
    if (!demo) {
        // The clone is already in the scene at this point, so it is destroyed rather than left
        // behind without its component.
        if (obj) Engine::Object::Destroy(obj);
        Debug::LogError("DemoVideosTemplate has no ContentLibraryDemoVideos");
        return nullptr;
    }
    obj->SetName(OBJECT_NAME);
    SceneObjectExt::KeepAcrossScenes(obj, false);
    demo->m_loaded = false;
    return demo;
}

// An existing marker is left untouched. A failed write, as on read-only storage, ends in a warning
// only, because listing the videos does not depend on this file.
void ContentLibraryDemoVideos::WriteMarkerFile() {
    try {
        const std::string path = Prefix() + MARKER_FILE;
        std::error_code ec;
        if (fs::exists(path, ec)) return;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << MARKER_TEXT;
        // Closing flushes the buffered text, so a write error that shows up only then is still
        // seen by the stream test that follows.
        out.close();
        if (!out) throw std::runtime_error("Could not write " + path);
    } catch (const std::exception& e) {
        Debug::LogWarning(e.what());
    }
}

void ContentLibraryDemoVideos::SetVideoPathPrefix() {
    std::string& prefix = Prefix();
    // A non-empty prefix means the search has run. The fallback below is non-empty too, so a
    // failed search is not repeated either.
    if (!prefix.empty()) return;
    std::error_code ec;
    prefix = fs::current_path(ec).string();
    // The working directory is the fallback when shared storage cannot be used. If current_path
    // fails it yields an empty path, and the prefix becomes "/". Callers append bare file names,
    // so the closing slash is required.
    if (prefix.empty() || prefix.back() != '/') prefix += "/";
    Debug::Log("videoPathPrefix = " + prefix);
    try {
        Engine::AndroidEnvironment environment;
        // Declared after environment, so it is destroyed first and does its release while the
        // object it points to is still alive.
        Engine::Released<Engine::AndroidEnvironment> releaseEnvironment{&environment};
        const std::string state = environment.getExternalStorageState();
        Debug::Log("External storage state: " + state);
        // A read-only mount is enough, because videos are only read from the folder.
        if (state == Engine::AndroidEnvironment::MEDIA_MOUNTED ||
            state == Engine::AndroidEnvironment::MEDIA_MOUNTED_READ_ONLY) {
            auto dir = environment.getExternalStoragePublicDirectory(environment.DIRECTORY_DOWNLOADS());
            Engine::Released<Engine::AndroidJavaFile> releaseDir{dir.get()};
            if (dir) {
                prefix = dir->getAbsolutePath() + "/";
                return;
            }
        }
        Notify("Couldn't get video content path");
    } catch (const std::exception& e) {
        Notify("Failed to get video content path");
        Debug::LogException(e);
        Notify("Couldn't get video content path");
    }
}

// Fills the slot the object already owns; the flag is stored last, as on the worker path, so
// fetched() means the same thing in both.
void ContentLibraryDemoVideos::fetchVideoList() {
    auto slot = m_fetch;
    slot->list = BuildList(Prefix(), videos, defaultVideoThumbnail);
    slot->fetched.store(true, std::memory_order_release);
}

// Static and fed only by its arguments, so a worker can run it without touching the singleton.
// Presets come first and unchanged, then new files in name order.
ContentLibraryDemoVideos::Fetched ContentLibraryDemoVideos::BuildList(
    const std::string& folder, const std::vector<std::shared_ptr<VideoInfo>>& videos,
    const std::shared_ptr<Engine::Texture2D>& defaultVideoThumbnail) {
    Debug::Log("Looking for videos in " + folder);
    Fetched list;
    list.allVideos = videos;
    std::set<std::string> known;
    // Preset names are entered in lower case, so a file "Reef.mp4" is skipped when a preset
    // already names "reef.mp4".
    for (const auto& v : videos)
        if (v) known.insert(Lower(v->filename));

    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened, or an error while stepping, ends the loop without throwing;
    // the names gathered so far are still used.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_regular_file(typeEc)) names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified, so sorting keeps the list stable between runs. It also
    // decides which of two names differing only in case is kept: "Reef.mp4" sorts before
    // "reef.mp4" and wins.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) Debug::Log("FILEINFO : " + name);
    for (const auto& name : names) {
        if (!EndsWith(name, ".mp4")) continue;
        Debug::Log("FILEINFO (mp4): " + name);
        // insert reports false for a name already present, so this one call both tests for a
        // duplicate and records the new name.
        if (!known.insert(Lower(name)).second) continue;
        auto info = std::make_shared<VideoInfo>();
        info->filename = name;
        const std::string fullPath = folder + name;
        // Drops the four characters of ".mp4" and adds the new ending: "Reef.mp4" becomes
        // "Reef.png" in the same folder.
        const std::string png = fullPath.substr(0, fullPath.size() - 4) + ".png";
        std::error_code pngEc;
        if (fs::exists(png, pngEc)) {
            // The request shares the VideoInfo with the list, so a thumbnail set later through the
            // request shows up in allVideos. Until then the entry has no picture.
            list.requests.push_back(ThumbnailRequest{png, info});
        } else {
            Debug::Log("No Thumbnail found! Fallback to default");
            info->thumbnail = defaultVideoThumbnail;
        }
        info->type = name.find("360") != std::string::npos ? VideoType::Video360 : VideoType::Video2D;
        info->id = FilenameToDisplayName(name);
        info->displayName = info->id;
        list.allVideos.push_back(std::move(info));
    }
    return list;
}

bool ContentLibraryDemoVideos::fetched() const { return m_fetch->fetched.load(std::memory_order_acquire); }

// Moves the lists out of the slot, so it is meant to run once per fetch; on the asynchronous path
// it must follow fetched(), or it would race with the worker.
void ContentLibraryDemoVideos::TakeList() {
    allVideos = std::move(m_fetch->list.allVideos);
    thumbnailRequests = std::move(m_fetch->list.requests);
}

// Only videos with a png have a request; those without one received the default picture during the
// scan.
void ContentLibraryDemoVideos::setDefaultThumbnails() {
    for (auto& request : thumbnailRequests)
        if (request.m_info) request.m_info->thumbnail = defaultVideoThumbnail;
    thumbnailRequests.clear();
}

Engine::Coroutine ContentLibraryDemoVideos::InitLibraryContents() {
    // The worker sees only the slot, the folder and copies of the presets.
    auto slot = std::make_shared<FetchSlot>();
    // The worker holds its own reference to the slot, so its writes stay valid even if this object
    // goes away before the scan ends.
    m_fetch = slot;
    BackgroundTasks::EnqueueBackground(
        [slot, folder = Prefix(), presets = videos, fallback = defaultVideoThumbnail] {
            slot->list = BuildList(folder, presets, fallback);
            slot->fetched.store(true, std::memory_order_release);
        },
        true);
    auto listed = Engine::WaitUntil([this] { return fetched(); });
    co_await listed;
    TakeList();
    // This ends when the last png has been read and handed on, without waiting for decoding
    // callbacks, so m_loaded can turn true before every picture has arrived.
    auto thumbnails = StartCoroutine(loadThumbnails());
    co_await thumbnails;
    m_loaded = true;
}

// Reads one png at a time, suspending between files. The requests are moved into the coroutine's
// own frame first, so references into them stay valid across the suspensions whatever happens to
// the member.
Engine::Coroutine ContentLibraryDemoVideos::loadThumbnails() {
    const std::vector<ThumbnailRequest> requests = std::move(thumbnailRequests);
    thumbnailRequests.clear();
    auto done = std::make_shared<std::size_t>(0);
    for (const auto& request : requests) {
        struct Read {
            std::optional<std::vector<std::uint8_t>> bytes;
            std::string error;
            bool finished = false;
        };
        // Shared by the worker, the completion callback and this coroutine. The coroutine looks at
        // bytes and error only after the callback has set finished.
        auto read = std::make_shared<Read>();
        const std::string path = request.m_full_path;
        BackgroundTasks::Enqueue<int>(
            [read, path] {
                // Whatever happens, the read reports back.
                try {
                    std::error_code ec;
                    if (!fs::is_regular_file(path, ec)) {
                        read->error = "Cannot read file://" + path;
                        return 0;
                    }
                    std::ifstream in(path, std::ios::binary);
                    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                                    std::istreambuf_iterator<char>()};
                    // A file that fails to open has the fail bit set without end-of-file, which
                    // this test turns into an error; bytes then stays unset and the video gets the
                    // default thumbnail.
                    if (!in && !in.eof())
                        read->error = "Cannot read file://" + path;
                    else
                        read->bytes = std::move(bytes);
                } catch (const std::exception& e) {
                    read->error = e.what();
                }
                return 0;
            },
            [read](int) { read->finished = true; }, true);
        auto finished = Engine::WaitUntil([read] { return read->finished; });
        co_await finished;
        const std::string id = request.m_info ? request.m_info->id : std::string();
        if (!read->bytes) {
            Debug::LogError("Failed to load thumbnail: " + read->error);
            if (request.m_info) request.m_info->thumbnail = defaultVideoThumbnail;
            ++*done;
            continue;
        }
        Debug::Log("Loading Thumbnail " + id + " from " + path);
        DoThumbnailUpload(std::move(*read->bytes), request, [done] { ++*done; });
    }
}

void ContentLibraryDemoVideos::DoThumbnailUpload(std::vector<std::uint8_t> bytes, const ThumbnailRequest& request,
                                                 std::function<void()> done) {
    if (!TextureLoader::exists()) {
        if (request.m_info) request.m_info->thumbnail = defaultVideoThumbnail;
        if (done) done();
        return;
    }
    // The callback captures shared pointers instead of this, so a late decode can finish without
    // the singleton.
    auto info = request.m_info;
    auto fallback = defaultVideoThumbnail;
    TextureLoader::instance()->FromEncoded(std::move(bytes), [info, fallback, done](std::shared_ptr<Engine::Texture2D> texture) {
        if (info) {
            Debug::Log("Finished thumbnail " + info->id);
            // A png that does not decode keeps the default picture.
            info->thumbnail = texture ? texture : fallback;
        }
        if (done) done();
    });
}

// --- Queries and lists ---

std::shared_ptr<ContentLibraryDemoVideos::VideoInfo> ContentLibraryDemoVideos::GetVideoInfo(
    const std::string& videoID) const {
    // The first match wins, and presets stand ahead of scanned files. Null entries are skipped.
    for (const auto& v : allVideos)
        if (v && v->id == videoID) return v;
    return nullptr;
}

std::shared_ptr<LibraryFile> ContentLibraryDemoVideos::MakeRecord(const VideoInfo& video) {
    auto file = std::make_shared<LibraryFile>(video.id, video.filename, MEDIA_TYPE, 0, "",
                                              R"({"Version": 1, "ImageType": "Video360"})");
    file->description = video.displayName;
    return file;
}

// Appends to files and leaves its existing content alone; without a singleton nothing is added.
// The "MainMenu" test is case-sensitive and looks at the filename, since the id has that part
// removed.
void ContentLibraryDemoVideos::AddDemoVideos(std::vector<std::shared_ptr<LibraryFile>>& files, bool mainMenuOnly) {
    Debug::Log("Adding demo videos");
    if (!exists()) return;
    for (const auto& v : instance()->allVideos) {
        if (!v) continue;
        if (mainMenuOnly && v->filename.find("MainMenu") == std::string::npos) continue;
        files.push_back(MakeRecord(*v));
    }
}

void ContentLibraryDemoVideos::AddDemoVideos(std::vector<std::shared_ptr<LibraryFile>>& files,
                                             ContentLibraryFilterMenu::FilterMenu filter) {
    AddDemoVideos(files, filter == ContentLibraryFilterMenu::FilterDemoVideo);
}

// The parts are removed in this order, each wherever it occurs. "MainMenu_Reef_4k_360.mp4" becomes
// "_Reef_4k_360.mp4", "_Reef_4k_360mp4", "_Reef_4k_360", "Reef4k360", "Reef360" and finally
// "Reef". The dot goes before "mp4", so the ending is matched without it.
std::string ContentLibraryDemoVideos::FilenameToDisplayName(const std::string& filename) {
    std::string name = filename;
    for (const char* part : {"MainMenu", ".", "mp4", "_", "4k", "360"}) {
        const std::string p = part;
        for (std::size_t at = name.find(p); at != std::string::npos; at = name.find(p, at)) name.erase(at, p.size());
    }
    return name;
}

const std::string& ContentLibraryDemoVideos::videoPathPrefix() { return Prefix(); }

std::string ContentLibraryDemoVideos::GetVideoFilePathPrefix() {
    SetVideoPathPrefix();
    return "file:///" + Prefix();
}

// Unlike GetVideoFilePathPrefix it does not look for the folder, because create() has done so
// before an instance is handed out. An unknown id gives nullopt.
std::optional<std::string> ContentLibraryDemoVideos::GetVideoFilePath(const std::string& videoID) const {
    const auto info = GetVideoInfo(videoID);
    if (!info) return std::nullopt;
    return "file:///" + Prefix() + info->filename;
}

std::string ContentLibraryDemoVideos::ReplacePrefix(const std::string& text, const std::string& prefix,
                                                    const std::string& replacement) {
    // rfind with position 0 can match only at the start, so the rest of the text is not searched.
    // With prefix "a/" and replacement "b/", "a/x" gives "b/x" and "x/a/" stays as it is.
    if (text.rfind(prefix, 0) == 0)
        return replacement + text.substr(prefix.size());
    return text;
}

// --- Demo-video mode ---

BubbleNode2* ContentLibraryDemoVideos::MoviesBubble(bool inTutorial, NodeUI* ui) {
    if (inTutorial || !ui) return nullptr;
    if (!exists()) InitAsync();
    // Checked again because InitAsync leaves no singleton when the template is unusable. The list
    // may still be loading here; onMovies waits for it.
    if (!exists()) return nullptr;
    ContentLibraryDemoVideos* demo = instance();
    BubbleNode2* bubble = ui->CreateBubble("MOVIES");
    if (!bubble) return nullptr;
    bubble->SetIcon(demo->moviesIcon);
    bubble->SetIconBG(demo->moviesColor);
    bubble->SetLabelText("Movies");
    Engine::Ref<NodeUI> owner(ui);
    // The singleton is looked up when the bubble is pressed rather than captured, and onMovies
    // accepts a null ui.
    bubble->SetAction([owner](BubbleNode2*) {
        if (exists()) instance()->onMovies(owner.get());
    });
    return bubble;
}

// Entered from the bubble with its ui and from skipBackToHub with null, in which case there are no
// bubbles to clear. The state changes at once, while the selector opens only when loading is done.
void ContentLibraryDemoVideos::onMovies(NodeUI* ui) {
    m_state = State::CanRunSkippableDemoVideo;
    if (ui) ui->DestroyAllBut(nullptr);
    if (BackAndClose::exists())
        BackAndClose::instance()->Show([](BubbleNode2*) {
            if (exists()) instance()->m_state = State::NormalDemoMode;
            SystemBubbleMenu::ShowMainMenu();
        });
    StartCoroutine(ShowDemoVideoLibraryWhenReady());
}

bool ContentLibraryDemoVideos::ShouldEnterSkippableDemoVideoState() {
    return exists() && instance()->m_state == State::CanRunSkippableDemoVideo;
}

bool ContentLibraryDemoVideos::IsInSkippableDemoVideoState() {
    return exists() && instance()->m_state == State::RunningSkippableDemoVideo;
}

// The state switches immediately, so galleries can ask for it, but the menu canvases go only after
// the screen fade.
void ContentLibraryDemoVideos::setRunningSkippableDemoVideo() {
    m_state = State::RunningSkippableDemoVideo;
    SystemMenu::SetMenuBallHidden(true);
    StartCoroutine(disableUnusedCanvases());
}

void ContentLibraryDemoVideos::setSkipBubble(BubbleNode2* bubble) {
    if (!bubble) return;
    bubble->SetIcon(skipIcon);
    bubble->SetIconBG(skipColor);
    bubble->SetLabelText("Skip");
    bubble->SetLabelAlwaysVisible(true);
    bubble->SetAction([](BubbleNode2*) {
        if (exists()) instance()->onSkip();
    });
}

void ContentLibraryDemoVideos::onSkip() { StartCoroutine(skipBackToHub()); }

Engine::Coroutine ContentLibraryDemoVideos::ShowDemoVideoLibraryWhenReady() {
    auto ready = Engine::WaitUntil([this] { return m_loaded; });
    co_await ready;
    SystemMenu::ShowContentLibraryUI(ContentLibraryOpenAs::asDemoVideoSelector, std::nullopt);
}

// Without a head or a fade object this is false, so the waits built on it end instead of blocking.
bool ContentLibraryDemoVideos::ScreenFading() {
    if (!Head::exists()) return false;
    const ScreenFade* fade = Head::instance()->ScreenFade();
    return fade && fade->isFading();
}

// With no back-and-close UI the compared pointer is null, and since null entries are dropped
// anyway nothing else is excluded.
std::vector<NodeUI*> ContentLibraryDemoVideos::MenuNodeUIs(bool includeInactive) {
    std::vector<NodeUI*> out;
    if (!SystemMenu::exists()) return out;
    const NodeUI* backAndClose =
        BackAndClose::exists() ? BackAndClose::instance()->m_nodeUI.get() : nullptr;
    for (NodeUI* ui : SystemMenu::instance()->gameObject()->GetComponentsInChildren<NodeUI>(includeInactive))
        if (ui && ui != backAndClose) out.push_back(ui);
    return out;
}

Engine::Coroutine ContentLibraryDemoVideos::disableUnusedCanvases() {
    auto faded = Engine::WaitWhile([] { return ScreenFading(); });
    co_await faded;
    // The list is gathered before anything is switched off. A node nested under one already
    // switched off then tests as inactive and keeps its own active flag.
    for (NodeUI* ui : MenuNodeUIs(false))
        if (ui->gameObject()->activeInHierarchy()) ui->gameObject()->SetActive(false);
}

// The running state holds until onMovies near the end, so IsInSkippableDemoVideoState stays true
// while the start experience loads.
Engine::Coroutine ContentLibraryDemoVideos::skipBackToHub() {
    if (ExperienceLibrary::exists()) ExperienceLibrary::instance()->Load(ExperienceLibrary::defaultExperienceID());
    auto faded = Engine::WaitWhile([] { return ScreenFading(); });
    co_await faded;
    // Inactive nodes must be included here, because disableUnusedCanvases has switched them off
    // and they would otherwise not be found.
    for (NodeUI* ui : MenuNodeUIs(true)) ui->gameObject()->SetActive(true);
    auto loaded = Engine::WaitWhile([] { return ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading(); });
    co_await loaded;
    // Reopens the selector only after loading has ended; the menu ball, hidden when the video
    // started, comes back last.
    onMovies(nullptr);
    SystemMenu::SetMenuBallHidden(false);
}

}  // namespace Zorvik
