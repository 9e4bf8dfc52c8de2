#pragma once
// The one manager of the theatres' movies, made by the boot under its
// system objects and kept across scene loads. Once the streaming-video
// feature is on and the databases are open it loads the local copy of the
// list (preference "VimeoMovies", else the text resource "DefaultMovies"),
// follows the backend's feed document every 30 s, merges each new version
// keeping the per-movie new and unwatched flags, and counts new and
// unwatched movies per theatre for the menus' badges.
//
// The local copy is written with the JSON library, with exactly the keys
// and types the reader reads (featured, 360 and stereo included); the
// reader also takes copies in the older hand-written form (CR LF lines,
// a comma before each closing brace, "live" as the text "True"/"False").
// A feed's "localfile" is kept only as a bare file name (the download
// folder holds it); any path is dropped with a log line.
//
// It is also the one place that opens and closes a theatre's movie screens
// (MovieStreamsScreenControl.cpp): the grid and its button, the playback controls,
// and the content info, loading and error screens. The theatre flow
// (MovieFlow) builds them after a theatre loads and tears them down before
// the next load.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/DocumentState.h"
#include "backend/Features.h"
#include "storage/Database.h"
#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"
#include "media/MovieEntry.h"
#include "media/MovieUI_2DControls.h"
#include "platform/engine/Coroutine.h"

namespace Engine {
class GameObject;
class Template;
class Transform;
}

namespace Zorvik {

class BubbleNode2;
class LibraryFile;
class MovieUI_2DControls;
class MovieUI_ContentInfo;
class MovieUI_Error;
class MovieUI_LoadingScreen;
class NetSession;
class SceneVideoPlayer;
class ZorvikVimeoPlayerMod;

class MovieStreams : public Singleton<MovieStreams> {
public:
    using MovieEntry = Zorvik::MovieEntry;

    struct Movies {
        std::int64_t timestamp = 0;
        std::vector<MovieEntry> movies;
        std::optional<MovieEntry> featured;
    };
    struct TheatreInfo {
        std::int32_t NumMovies = 0;
        std::int32_t NumFresh = 0;
        std::int32_t NumUnwatched = 0;
    };
    using MovieCountEvent = std::function<void(std::int32_t unwatched)>;

    enum class Quality : int {
        Auto = 0, Adaptive = 1, x2160p_4K = 2, x1440p_QHD = 3, x1080p_FHD = 4, x720p_HD = 5, x540p = 6, x360p = 7
    };
    static constexpr const char* MovieQuality[8] = {"Auto",       "Adaptive",   "x2160p_4K", "x1440p_QHD",
                                                    "x1080p_FHD", "x720p_HD",   "x540p",     "x360p"};

    static constexpr const char* ServerMovieDocPath = "/content/vimeo/featured";
    static constexpr const char* PlayerSceneID = "VideoBowl";
    static constexpr const char* SceneID_MagicShow = "CESDemo";
    static constexpr const char* Prefkey_VideoFeatureInvite = "VIDEOFEATUREINVITE";
    static constexpr const char* Prefkey_VideoTutorialSeen = "VIDEOTUTORIALSEEN";
    static constexpr const char* PREFS_KEY = "VimeoMovies";
    static constexpr const char* movieListfilename = "DefaultMovies";
    static constexpr std::int32_t kFeedInterval_s = 30;
    static inline bool AlwaysDoWelcomes = false;
    static inline bool DisableMenuButton = false;
    static inline bool MenuButtonDisabled = false;
    static inline bool BandWidthLimitEnable = false;

    // --- state ---
    std::optional<Movies> currentMovies;
    std::optional<nlohmann::json> pendingDocument;
    std::int32_t newMovieCount = 0;
    std::int32_t unwatchedMoviesCount = 0;
    std::map<std::string, TheatreInfo> Theatres;
    bool HasStarted = false;
    std::int32_t MovieQualityIndex = 0;
    std::vector<std::shared_ptr<LibraryFile>> carouselFiles;
    std::optional<std::string> _selectedTheatre;
    bool HasWatchedDisclaimer = false;
    // The theatre's shared player; a handle, as the theatre's scene goes with it.
    Engine::Ref<SceneVideoPlayer> videoPlayer;
    // The video service client the streaming player shares (it gives one when none is set).
    Engine::Ref<ZorvikVimeoPlayerMod> vimeoPlayer;

    // --- movie screens' side ---
    // The playback controls panel of the current theatre.
    Engine::Ref<Engine::GameObject> playerControlsObject;
    Engine::Ref<MovieUI_2DControls> playerControls;
    bool leavingScene = false;
    static constexpr const char* kPlaybackControlsTemplate = "PlaybackControls";
    static constexpr const char* kPlaybackControlsName = "MoviePlayerControls";

    void ShowMovieGrid();
    Engine::Coroutine ShowMovieGridAfterFade();
    void DestroyMovieGrid();
    void CloseMenu();
    void ShowMovieMenuButton();
    Engine::Coroutine AddVideoControls();
    MovieUI_2DControls* ShowVideoControls(bool show);
    void DestroyVideoControls();
    // Passed on to the playback controls (why the picture is not moving).
    void EnableBufferDisplay(MovieUI_2DControls::StatusReason reason);
    void DisableBufferDisplay(MovieUI_2DControls::StatusReason reason);
    void PrepareToLeaveScene();
    void DestroyAllScreens();
    void FlushCachedImages();
    void HandleOnHostChanged(NetSession* session, std::int32_t oldHostIndex, std::int32_t newHostIndex,
                             bool oldHostHasLeft);
    // The movie grid or the content info screen is visible.
    bool UIActive() const;

    // --- settings (device description "settings.tutorialMovie", "settings.carouselPackageID") ---
    static std::string tutorialMovie();
    static std::string carouselPackageID();

    // --- feature ---
    static bool PlayerFeatureEnabled();
    static bool PlayerSettingsAvailable();
    // A menu over the scene is open: the main bubble menu, the gesture and
    // seat wheel, an unfinished reality menu, the AR start-up or the volume
    // screen. The movie screens and hide-during-menu objects stand back.
    static bool otherMenuIsActive();

    // --- lookups ---
    const MovieEntry* GetEntryFromTitle(const std::string& title) const;
    const MovieEntry* GetEntryFromUrl(const std::string& url) const;
    MovieEntry* GetEntryFromUrl(const std::string& url);
    std::optional<std::string> GetFeaturedMovieUrl() const;
    std::vector<std::string> GetVideoTitlesForTheatre(const std::string& theatre) const;
    std::vector<std::string> GetVideoTitlesForCurrentTheatre();
    std::string SelectedTheatre();
    void SetSelectedTheatre(std::optional<std::string> theatre);
    static bool isInTheatre(const std::string& experienceID);
    bool isInTheatre();
    bool GetTheatreInfo(const std::string& theatre, TheatreInfo& info) const;

    // --- counts ---
    void AddListener_UnwatchedMovieCount(const void* owner, MovieCountEvent callback);
    void RemoveListener_UnwatchedMovieCount(const void* owner);
    void UpdateNewMovieCount();
    void ClearNewMovieCount();
    static void DecorateForNewContent(BubbleNode2* bubble);
    void ShowTheatreInfo() const;

    // --- the list ---
    void HandleFeatures();
    void OnDatabaseIsOpened();
    Engine::Coroutine LoadLocal();
    void WatchServerMovieList();
    void OnNewMovieFiles(const void* sender, DocumentState& state);
    void ProcessNewMovieFiles();
    void WriteToPrefs();
    std::string RebuildJson() const;

    // The reader of a movie list (feed, local copy, default list).
    static std::optional<Movies> ParseJsonText(const std::string& text);
    static std::optional<Movies> ParseJson(const nlohmann::json& json);
    static MovieEntry ParseJsonMovieObject(const nlohmann::json& json);
    static std::string DecodeString(std::string text);
    static std::string GetLayoutType(bool spherical, bool stereo);
    // A downloaded copy's name as the feed gives it: a bare file name, else
    // empty (logged).
    static std::string CheckedLocalFile(const std::string& localfile);

    // --- quality ---
    std::string SettingsResInc();
    std::string SettingsResDec();
    std::int32_t GetRequestedQuality() const { return MovieQualityIndex; }
    std::string GetRequestedQualityName() const;

    // --- carousel ---
    std::int32_t CheckPackages();
    void CarouselInstalled();
    Engine::Coroutine DeleteFiles(std::vector<std::string> folders);
    static void EnableDocumentSync() {}
    static void DisableDocumentSync() {}

    // --- content info, loading and error screens (MovieStreamsScreens.cpp) ---
    std::shared_ptr<Engine::Template> movieContentTemplate;
    Engine::Ref<Engine::GameObject> contentInfoObject;
    Engine::Ref<MovieUI_ContentInfo> contentInfo;
    Engine::Ref<Engine::GameObject> loadingScreenObject;
    Engine::Ref<MovieUI_LoadingScreen> loadingScreen;
    Engine::Ref<Engine::GameObject> errorMessageWindowObject;
    Engine::Ref<MovieUI_Error> errorMessageWindowScript;
    Engine::Coroutine LoadMovieContentTemplate();
    void AddContentInfoScreen(Engine::Transform* parent);
    void ShowContentInfoScreen(bool show, const MovieEntry* entry);
    bool IsContentInfoShowing() const;
    void DestroyContentInfoScreen();
    void ContentInfoDestroyed();
    Engine::Coroutine AddLoadingScreen();
    MovieUI_LoadingScreen* ShowLoadingscreen(bool show);
    void DestroyLoadingScreen();
    Engine::Coroutine AddErrorScreen();
    void ShowErrorMessage(const std::string& text, bool autoHide = true, float seconds = 20);
    void HideErrorMessage();
    void DestroyErrorScreen();
    void ShowErrrorMessage_NoVideoesAvailable();
    void ShowErrrorMessage_UnSupported();
    void ShowErrrorMessage_bandwidth();
    void ShowErrrorMessage_General();
    void ShowErrrorMessage_TimedOut();
    void ShowError_NoConnection(bool show);
    void WarnNoConnection();
    Engine::Coroutine NoConnection();

    void Start() override;

protected:
    void Teardown() override;

private:
    void OnFeaturesReady(const std::shared_ptr<Features::Ready>& ready);
    void OnFeaturesUpdated(const void* sender, Features::Updated& updated);
    void OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened);
    void SubscribeFeatures();
    void UnsubscribeFeatures();
    void ResetTheatreInfo() { Theatres.clear(); }
    void AddToTheatreInfo(const std::string& theatre, bool unwatched, bool isnew);

    std::vector<std::pair<const void*, MovieCountEvent>> m_onCountChanged;
    bool m_featuresSubscribed = false;
    bool m_databaseSubscribed = false;
    bool m_feedSubscribed = false;
};

}  // namespace Zorvik
