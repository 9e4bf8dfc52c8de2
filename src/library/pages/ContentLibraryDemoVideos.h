#pragma once
// Demo videos: mp4 files somebody copied into the device's public Downloads
// folder, each with an optional png thumbnail of the same name beside it.
// The library pages ask this singleton for the videos as library-file
// records (media type "zorvik/demovideo"), for their names and thumbnails,
// and for a video's file URL when one plays in an experience.
//
// It also runs the skippable demo-video mode, a presentation loop: the
// "MOVIES" bubble (made on request by MoviesBubble) opens the library as a
// demo-video selector; while a chosen video plays the menu is hidden and the
// galleries show a "Skip" bubble that returns to the start experience and
// reopens the selector.
//
//   NormalDemoMode --MOVIES / end of a skip--> CanRunSkippableDemoVideo
//   CanRunSkippableDemoVideo --back--> NormalDemoMode (main menu shown)
//   CanRunSkippableDemoVideo --video starts--> RunningSkippableDemoVideo
//   RunningSkippableDemoVideo --Skip--> CanRunSkippableDemoVideo, once the
//                                       start experience has loaded
//
// Threads: the asynchronous set-up builds the list on the slow worker (file
// system only) into a fresh list and publishes it through `fetched`
// (release on the worker, acquire on the main thread); everything else runs
// on the main thread. Thumbnails are decoded on the texture loader's worker.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/Singleton.h"
#include "library/pages/ContentLibraryFilterMenu.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/FieldCodec.h"
#include "platform/math/Color.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace Engine {
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class LibraryFile;
class NodeUI;

class ContentLibraryDemoVideos : public Singleton<ContentLibraryDemoVideos> {
public:
    static constexpr const char* MEDIA_TYPE = "zorvik/demovideo";
    static constexpr const char* MARKER_FILE = "ZorvikVideosGoHere.txt";
    static constexpr const char* MARKER_TEXT = "Put mp4 videos directly in this folder for Zorvik playback.";
    static constexpr const char* OBJECT_NAME = "Content Library Demo Video Looper";

    enum class VideoType { Video2D = 0, Video360 = 1 };
    enum class State { NormalDemoMode = 0, CanRunSkippableDemoVideo = 1, RunningSkippableDemoVideo = 2 };

    struct VideoInfo {
        std::string id;
        std::string displayName;
        std::string filename;
        std::shared_ptr<Engine::Texture2D> thumbnail;
        VideoType type = VideoType::Video2D;
    };
    struct ThumbnailRequest {
        std::string m_full_path;
        std::shared_ptr<VideoInfo> m_info;
    };

    // --- Scene data (the object template) ---
    std::shared_ptr<Engine::Sprite> moviesIcon;
    Engine::Color moviesColor = Engine::Color::white;
    std::shared_ptr<Engine::Sprite> skipIcon;
    Engine::Color skipColor = Engine::Color::white;
    std::shared_ptr<Engine::Texture2D> defaultVideoThumbnail;
    std::vector<ThumbnailRequest> thumbnailRequests;
    // Preset videos.
    std::vector<std::shared_ptr<VideoInfo>> videos;

    // The presets followed by the files found.
    std::vector<std::shared_ptr<VideoInfo>> allVideos;

    // --- Set-up ---
    // Makes the singleton, builds the list at once, then loads the
    // thumbnails (loadThumbnails) or gives every request the default one.
    static void Init(bool loadThumbnailFiles);
    // Makes the singleton and runs InitLibraryContents on it.
    static void InitAsync();

    // --- Queries and lists ---
    std::shared_ptr<VideoInfo> GetVideoInfo(const std::string& videoID) const;
    // One record per video of allVideos, in order; only the "MainMenu"
    // videos when mainMenuOnly (the images page's demo-video filter).
    static void AddDemoVideos(std::vector<std::shared_ptr<LibraryFile>>& files, bool mainMenuOnly);
    // The same by the images page's filter: FilterDemoVideo lists only the
    // "MainMenu" videos, any other filter all of them.
    static void AddDemoVideos(std::vector<std::shared_ptr<LibraryFile>>& files,
                              ContentLibraryFilterMenu::FilterMenu filter);
    // The library record of one video.
    static std::shared_ptr<LibraryFile> MakeRecord(const VideoInfo& video);
    static std::string FilenameToDisplayName(const std::string& filename);
    // "file:///" + the folder (found first when needed).
    static std::string GetVideoFilePathPrefix();
    std::optional<std::string> GetVideoFilePath(const std::string& videoID) const;
    static std::string ReplacePrefix(const std::string& text, const std::string& prefix,
                                     const std::string& replacement);
    bool Loaded() const { return m_loaded; }
    void Loaded(bool value) { m_loaded = value; }
    // The folder, ending in "/"; empty until found.
    static const std::string& videoPathPrefix();
    State state() const { return m_state; }

    // --- Demo-video mode ---
    // None during a tutorial; else a "MOVIES" bubble in ui that starts the mode.
    static BubbleNode2* MoviesBubble(bool inTutorial, NodeUI* ui);
    void onMovies(NodeUI* ui);
    static bool ShouldEnterSkippableDemoVideoState();
    void setRunningSkippableDemoVideo();
    static bool IsInSkippableDemoVideoState();
    // Turns the bubble into the Skip bubble.
    void setSkipBubble(BubbleNode2* bubble);
    void onSkip();

    static void RegisterFields(Engine::ComponentFields<ContentLibraryDemoVideos>& f);

protected:
    void Teardown() override;

private:
    static ContentLibraryDemoVideos* create();
    static void SetVideoPathPrefix();
    static void WriteMarkerFile();
    struct Fetched {
        std::vector<std::shared_ptr<VideoInfo>> allVideos;
        std::vector<ThumbnailRequest> requests;
    };
    // The list the worker builds and publishes: `fetched` is set last.
    struct FetchSlot {
        Fetched list;
        std::atomic<bool> fetched{false};
    };
    // Builds the list on this thread and publishes it.
    void fetchVideoList();
    // The presets and the folder's mp4 files (any thread: file system only).
    static Fetched BuildList(const std::string& folder, const std::vector<std::shared_ptr<VideoInfo>>& presets,
                             const std::shared_ptr<Engine::Texture2D>& defaultVideoThumbnail);
    bool fetched() const;
    // Takes the published list (main thread, after fetched).
    void TakeList();
    void setDefaultThumbnails();
    Engine::Coroutine InitLibraryContents();
    Engine::Coroutine loadThumbnails();
    void DoThumbnailUpload(std::vector<std::uint8_t> bytes, const ThumbnailRequest& request,
                           std::function<void()> done);
    Engine::Coroutine ShowDemoVideoLibraryWhenReady();
    Engine::Coroutine disableUnusedCanvases();
    Engine::Coroutine skipBackToHub();
    static bool ScreenFading();
    // Every node UI under the system menu but the back-and-close one.
    static std::vector<NodeUI*> MenuNodeUIs(bool includeInactive);

    std::shared_ptr<FetchSlot> m_fetch = std::make_shared<FetchSlot>();
    bool m_loaded = false;
    State m_state = State::NormalDemoMode;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::ContentLibraryDemoVideos::VideoInfo> {
    using V = Zorvik::ContentLibraryDemoVideos::VideoInfo;
    static constexpr auto members =
        std::tuple{RecordMember{"id", &V::id}, RecordMember{"displayName", &V::displayName},
                   RecordMember{"filename", &V::filename}, RecordMember{"thumbnail", &V::thumbnail},
                   RecordMember{"type", &V::type}};
};
