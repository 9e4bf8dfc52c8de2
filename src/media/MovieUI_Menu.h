#pragma once
// The theatre's grid of movies: on the scene object that also holds the
// theatre's SceneVideoPlayer. ShowMovies builds a 3 x 2 scrolling grid of
// 240 x 140 bubbles (gap 40) from the system globals' movie menu template
// and the item template "MovieTemplateGridItem"; each bubble shows the
// movie's title and thumbnail, a red pip while unwatched and the 360 icon
// for spherical movies. Picking a bubble opens the content info screen,
// which takes the grid's place until it closes; the grid also stands back
// while another menu is open.
//
// Thumbnails come from the entry's "thumb" link through the backend
// client's HTTP client (at most kMaxThumbnailBytes, http or https only) and
// are decoded with the native image codec; the result, usable or not, is
// kept as the entry's cachedThumb. A late thumbnail whose bubble meanwhile
// shows another title is dropped.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "media/MovieEntry.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/http/HttpOperation.h"
#include "platform/math/Vector2.h"

namespace Engine {
class GameObject;
class Sprite;
class Texture2D;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class Grid;
class NodeUI;
class SceneVideoPlayer;
class ZorvikVimeoPlayerMod;

class MovieUI_Menu : public Singleton<MovieUI_Menu> {
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 2;
    static constexpr int kNodeWidth = 240;
    static constexpr int kNodeHeight = 140;
    static constexpr int kGap = 40;
    static constexpr const char* kGridName = "ShowMovieList";
    static constexpr const char* kRootName = "VideoMenuGrid";
    static constexpr const char* kItemTemplate = "MovieTemplateGridItem";
    // Caps what a thumbnail link can make us hold: a grid thumbnail is a few
    // hundred kilobytes; anything far larger is not a thumbnail.
    static constexpr std::size_t kMaxThumbnailBytes = 4u * 1024u * 1024u;

    using ThumbnailCallback = std::function<void(std::shared_ptr<Engine::Sprite>)>;

    // --- scene data / state ---
    Engine::Vector2 badge_360_offset{80, -40};
    float Menu_Offset_Y = 0.3f;
    Engine::Ref<Grid> grid;
    Engine::Ref<Engine::GameObject> MenuRootObject;
    Engine::Ref<BubbleNode2> gridCloseOption;
    Engine::Ref<NodeUI> nodeUI;
    std::optional<MovieEntry> SelectedEntry;
    Engine::Ref<SceneVideoPlayer> videoPlayer;
    Engine::Ref<ZorvikVimeoPlayerMod> vimeoPlayer;
    // The title each bubble currently shows.
    std::map<const BubbleNode2*, std::string> nodes;

    SceneVideoPlayer* FindPlayer();
    void ShowMovies(const std::vector<std::string>& titles);
    void DestroyMovieGrid();
    bool MovieGridVisible() const;
    bool ContentInfoVisible() const;
    void HideMovieChoices();
    BubbleNode2* GetNodeFromEntry(const MovieEntry* entry) const;
    BubbleNode2* GetNodeFromTitle(const std::string& title) const;
    void HighlightSelection(BubbleNode2* bubble);
    void SelectNode(BubbleNode2* bubble);
    void DeselectNode(BubbleNode2* bubble);
    void DeselectAllNodes();
    void ClearSelection();
    // A task: the cached thumbnail at once, else the entry's link loaded,
    // cached and (when it is an image at least 2 pixels wide) given.
    Engine::Coroutine LoadThumbnail(std::string entryUrl, ThumbnailCallback callback);
    void LoadAndSetThumbnail(const std::string& title, BubbleNode2* bubble);
    // The larger image of a thumbnail link: the first "_s." becomes "_m.".
    static std::string MediumThumbnailLink(const std::string& link);

    // Grid callbacks, public for the tests that drive the grid.
    void Decorate(const std::string& title, BubbleNode2* bubble);
    void OnPicked(const std::string& title, BubbleNode2* bubble);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<MovieUI_Menu>& f);

private:
    std::vector<Engine::CoroutineHandle> m_loads;
    // Thumbnail requests in flight, given up when the grid goes.
    std::vector<Engine::HttpOperationPtr> m_requests;
    std::uint64_t m_loadGeneration = 0;
};

}  // namespace Zorvik
