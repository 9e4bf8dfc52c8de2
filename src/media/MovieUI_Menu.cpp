/*
 * Builds a grid of movie bubbles, fills each with title, thumbnail and badges, and gives way to
 * the content info screen on a pick. ShowMovies creates the grid, whose callbacks lead to Decorate
 * for filling and to OnPicked for picks. Movie data is looked up in MovieStreams by title or URL,
 * while the nodes map records which title a bubble shows, so that late thumbnails can be
 * recognised. Update hides or shows the grid according to what covers it, and DestroyMovieGrid
 * stops loads and requests before the objects go.
 */
#include "media/MovieUI_Menu.h"

#include "media/MovieImageDownload.h"
#include "media/MovieStreams.h"
#include "media/SceneVideoPlayer.h"
#include "media/VideoPlayerAnalytics.h"
#include "media/ZorvikVimeoPlayerMod.h"
#include "foundation/TextureExt.h"
#include "facts/MediaSources.h"
#include "facts/MenuSources.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"
#include "ui/panes/ProgressBar.h"
#include "platform/ui/RichTextLabel.h"
#include "xr/placement/MagicWindowSwitch.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "platform/ui/RichTextBase.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieUI_Menu, "Zorvik.MovieUI_Menu");

namespace Zorvik {

using Engine::Debug::Log;
using Engine::Debug::LogError;
using Engine::Debug::LogWarning;

namespace {

MovieStreams* Feed() { return MovieStreams::exists() ? MovieStreams::instance() : nullptr; }

// The title lookup gives a const entry, so its URL is used for a second lookup that gives a
// mutable one. Null when there is no feed or either lookup fails.
MovieEntry* EntryByTitle(const std::string& title) {
    MovieStreams* feed = Feed();
    if (!feed) return nullptr;
    const MovieEntry* entry = feed->GetEntryFromTitle(title);
    return entry ? feed->GetEntryFromUrl(entry->url) : nullptr;
}

const Engine::Color kPipRed{1, 0, 0, 1};

}  // namespace

void MovieUI_Menu::RegisterFields(Engine::ComponentFields<MovieUI_Menu>& f) {
    f.Add("badge_360_offset", &MovieUI_Menu::badge_360_offset);
    f.Add("Menu_Offset_Y", &MovieUI_Menu::Menu_Offset_Y);
}

// For example "cover_s.jpg" gives "cover_m.jpg"; a link without "_s." comes back unchanged.
std::string MovieUI_Menu::MediumThumbnailLink(const std::string& link) {
    std::string out = link;
    if (const auto at = out.find("_s."); at != std::string::npos) out.replace(at, 3, "_m.");
    return out;
}

// Resolves both players and shares the scene player with the feed. The component search runs only
// while videoPlayer is unset. The result is null when this object has no SceneVideoPlayer, but the
// Vimeo player is still resolved in that case.
SceneVideoPlayer* MovieUI_Menu::FindPlayer() {
    if (!videoPlayer) {
        if (auto* found = gameObject()->GetComponent<SceneVideoPlayer>()) videoPlayer = Engine::Ref<SceneVideoPlayer>(found);
    }
    MovieStreams* feed = Feed();
    if (videoPlayer) {
        if (feed) feed->videoPlayer = videoPlayer;
    } else {
        LogError("Could not find SceneVideoPlayer component");
    }
    // The feed's Vimeo player comes first; failing that, one on this object is reused before a new
    // one is added, so repeated calls do not pile up components.
    if (feed && feed->vimeoPlayer) {
        vimeoPlayer = feed->vimeoPlayer;
    } else {
        auto* mod = gameObject()->GetComponent<ZorvikVimeoPlayerMod>();
        if (!mod) mod = gameObject()->AddComponent<ZorvikVimeoPlayerMod>();
        vimeoPlayer = Engine::Ref<ZorvikVimeoPlayerMod>(mod);
    }
    return videoPlayer.get();
}

void MovieUI_Menu::ShowMovies(const std::vector<std::string>& titles) {
    Log("MovieUI_Menu.ShowMovies");
    // A root that exists means the menu is up, and the new titles are ignored. HideMovieChoices
    // clears the grid but not the root, so it takes DestroyMovieGrid to get past this test.
    if (MenuRootObject) {
        LogWarning("MovieUI_Menu.ShowMovies - Menu already exists");
        return;
    }
    nodes.clear();
    MovieStreams* feed = Feed();
    if (feed) feed->ClearNewMovieCount();

    const auto menuTemplate = NodeUI::GlobalTemplate("MovieMenuTemplate");
    Engine::GameObject* root = menuTemplate ? Engine::Instantiate(menuTemplate) : nullptr;
    if (!root) {
        LogError("MovieUI_Menu.ShowMovies - no movie menu template");
        return;
    }
    MenuRootObject = Engine::Ref<Engine::GameObject>(root);
    Menu_Offset_Y = 0;
    BubbleNode2* close = root->GetComponentInChildren<BubbleNode2>(true);
    gridCloseOption = Engine::Ref<BubbleNode2>(close);
    if (close && MovieStreams::DisableMenuButton) close->gameObject()->SetActive(false);
    root->SetName(kRootName);

    if (auto* place = root->GetComponent<PositionInFrontOfAvatar>()) {
        place->controlZOffset = 2;
        place->controlYOffset = Menu_Offset_Y;
        place->stereoScale = 0.005f;
    }
    MagicWindowSwitch* view = root->GetComponent<MagicWindowSwitch>();
    if (view) {
        view->dontgrabvalues = true;
        view->SetRootScale(1, 0.005f);
        view->SetScale(1, 1);
        view->SetCanvasScale(1, 1);
    }
    NodeUI* ui = root->GetComponent<NodeUI>();
    nodeUI = Engine::Ref<NodeUI>(ui);
    if (ui) ui->SetCanvasOrder(8);
    root->SetActive(true);
    if (!ui) {
        LogError("MovieUI_Menu.ShowMovies - the movie menu has no bubble UI");
        return;
    }

    Grid* created = ui->CreateGrid(kGridName);
    if (!created) return;
    grid = Engine::Ref<Grid>(created);
    created->SetBubbleType(BubbleType::Select);
    created->transform()->SetLocalRotation(Engine::Quaternion::identity);
    created->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
    // Set before Build, so that the template is in place when the bubbles are made. A failed load
    // is logged and the build still goes ahead.
    if (auto item = Engine::Resources::Load<Engine::Template>(kItemTemplate))
        created->itemTemplate = item;
    else
        LogError("could not load MovieTemplateGridItem");

    // The callbacks hold a Ref and test it, because the grid keeps them and could call them after
    // this component has gone.
    Engine::Ref<MovieUI_Menu> self(this);
    // Three columns of 240 with two gaps of 40 span 800, and two rows of 140 with one gap span
    // 320.
    created->Build<std::string>(
        titles, kColumns, kRows, kNodeWidth, kNodeHeight, kGap,
        [self](const std::string& title, BubbleNode2* bubble) {
            if (self) self->OnPicked(title, bubble);
        },
        Engine::Vector2(0, 0),
        [self](const std::string& title, BubbleNode2* bubble) {
            if (self) self->Decorate(title, bubble);
        });
    created->scrollSpeedZone = 1;
    created->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    created->SetBubbleType(BubbleType::Silent);
    created->enableGazeBasedScrolling(false);
    created->enableScrolling(true);
    created->RestorePosition(created->gameObject()->name());

    root->transform()->SetLocalRotation(Engine::Quaternion::identity);
    if (view) view->SetViewMode();
    if (ZorvikDynamicReality::isMagicWindow()) root->transform()->SetLocalRotation(Engine::Quaternion::identity);
}

// A bubble may have shown another movie before, so badge, label icon, icon, pip and progress bar
// are cleared here and then set again only where this movie needs them.
void MovieUI_Menu::Decorate(const std::string& title, BubbleNode2* bubble) {
    if (!bubble) return;
    bubble->skipFocussing = false;
    bubble->fastSelect = false;
    LoadAndSetThumbnail(title, bubble);
    if (bubble->badge) bubble->badge->gameObject()->SetActive(false);
    if (bubble->labelIcon) bubble->DisableLabelIcon();
    bubble->RemoveIcon();
    // The match goes by the bubble object's name, as it does in OnPicked and GetNodeFromTitle, so
    // that name has to equal the movie title. A match runs SelectNode, which shows the info screen
    // again.
    if (SelectedEntry && bubble->gameObject()->name() == SelectedEntry->title)
        SelectNode(bubble);
    else
        DeselectNode(bubble);

    bubble->ClearPip();
    if (const MovieEntry* entry = Feed() ? Feed()->GetEntryFromTitle(bubble->gameObject()->name()) : nullptr) {
        if (entry->unwatched) bubble->SetPip(kPipRed, std::string());
        // Both 360 layouts get the same icon, sized 32 x 32 and placed at badge_360_offset, by
        // default (80, -40).
        if ((entry->layoutType == "3D360" || entry->layoutType == "2D360") && bubble->icon) {
            bubble->SetIcon(NodeUI::GlobalSprite("Movie360Icon"));
            if (auto* rect = bubble->icon->gameObject()->GetComponent<Engine::RectTransform>()) {
                rect->SetSizeDelta(Engine::Vector2(32, 32));
                rect->SetAnchoredPosition(badge_360_offset);
            }
        }
    }
    if (bubble->progress) bubble->progress->gameObject()->SetActive(false);
}

// Writes the title at once and leaves the picture to a coroutine. A title without a feed entry
// still gets its text, but no load is started.
void MovieUI_Menu::LoadAndSetThumbnail(const std::string& title, BubbleNode2* bubble) {
    if (!bubble) return;
    const MovieEntry* entry = EntryByTitle(title);
    if (bubble->iconBG) {
        if (auto* rect = bubble->iconBG->gameObject()->GetComponent<Engine::RectTransform>()) {
            // Insets the picture by 8 on each side: the minimum corner moves in by 8, the maximum
            // corner by -8.
            rect->SetOffsetMin(Engine::Vector2(8, 8));
            rect->SetOffsetMax(Engine::Vector2(-8, -8));
        }
    }
    // A bubble scrolled in from another grid may still carry its library thumbnail.
    MediaSources::DropGalleryThumbnail(*bubble->gameObject());

    // Escaped so that markup characters in a title are shown as text and not read as formatting.
    bubble->SetTitleText(Engine::RichTextBase::EscapeRichText(title));
    // Recorded before the load starts: LoadThumbnail gives a cached picture without waiting, and
    // the callback below accepts it only if this record already holds the title.
    nodes[bubble] = title;
    // White leaves a sprite's own colours unchanged; grey fills the space while there is no
    // sprite.
    if (bubble->iconBG) bubble->iconBG->color = bubble->iconBG->sprite ? Engine::Color(1, 1, 1, 1) : Engine::Color(0.5f, 0.5f, 0.5f, 1);
    if (!entry) return;

    Engine::Ref<MovieUI_Menu> self(this);
    Engine::Ref<BubbleNode2> target(bubble);
    m_loads.push_back(StartCoroutine(LoadThumbnail(entry->url, [self, target, title](std::shared_ptr<Engine::Sprite> sprite) {
        if (!self || !target) return;
        const auto shown = self->nodes.find(target.get());
        // If the bubble asked for movie A and now shows B, nodes holds B when A's picture arrives,
        // so the picture is not applied. The same goes for a grid that has gone or has no items.
        const bool current = self->grid && self->grid->HasItems() && shown != self->nodes.end() && shown->second == title;
        if (current) {
            target->SetIconBG(sprite);
            if (target->iconBG) target->iconBG->color = Engine::Color(1, 1, 1, 1);
            target->SetTitleText(Engine::RichTextBase::EscapeRichText(title));
        } else {
            // The bubble shows another movie now.
            target->SetTitleText(std::string());
            if (auto* label = target->title()) label->gameObject()->SetActive(false);
        }
    })));
    // Finished loads leave their handles behind.
    std::erase_if(m_loads, [](const Engine::CoroutineHandle& h) { return !h.IsRunning(); });
}

// The URL and callback are taken by value, since the coroutine suspends and the caller's own
// objects may be gone when it resumes.
Engine::Coroutine MovieUI_Menu::LoadThumbnail(std::string entryUrl, ThumbnailCallback callback) {
    MovieStreams* feed = Feed();
    MovieEntry* entry = feed ? feed->GetEntryFromUrl(entryUrl) : nullptr;
    if (!entry) co_return;
    if (entry->cachedThumb) {
        // The placeholder for a failed load is 1 x 1, so the width tells it from a picture: the
        // task then ends with no callback and no new request.
        if (entry->cachedThumb->width() >= 2 && callback) callback(TextureExt::ToSprite(entry->cachedThumb));
        co_return;
    }
    if (entry->thumb.empty()) co_return;
    const std::string link = MediumThumbnailLink(entry->thumb);
    Engine::HttpOperationPtr op = MovieImageDownload::Request(link, kMaxThumbnailBytes);
    std::shared_ptr<Engine::Texture2D> texture;
    if (op) {
        // Listed only while in flight, so that DestroyMovieGrid can abort it; it is taken out as
        // soon as the wait ends.
        m_requests.push_back(op);
        co_await op;
        std::erase(m_requests, op);
        texture = MovieImageDownload::Result(*op, link);
    }
    // Kept whatever it is, so a failed thumbnail is not asked for again.
    if (!texture) texture = std::make_shared<Engine::Texture2D>(1, 1, Engine::TextureFormat::RGBA32, false);
    // Feed and entry are looked up again because the entries may have changed during the wait,
    // which would leave the earlier pointer dangling.
    feed = Feed();
    entry = feed ? feed->GetEntryFromUrl(entryUrl) : nullptr;
    if (entry) entry->cachedThumb = texture;
    if (texture->width() >= 2) {
        if (callback) callback(TextureExt::ToSprite(texture));
    } else {
        Log("MovieUI_Menu - Thumbnail Texture not returned");
    }
}

// Picking the movie that is already selected does nothing. Otherwise ClearSelection has to run
// first, as it resets SelectedEntry and would wipe the new choice if it came second.
void MovieUI_Menu::OnPicked(const std::string&, BubbleNode2* bubble) {
    if (!bubble) return;
    if (SelectedEntry && bubble->gameObject()->name() == SelectedEntry->title) return;
    ClearSelection();
    HighlightSelection(bubble);
}

// Keeps a copy of the entry, so the selection does not depend on the feed's storage. For a bubble
// without an entry the selection is emptied, and SelectNode then opens no info screen.
void MovieUI_Menu::HighlightSelection(BubbleNode2* bubble) {
    if (!bubble) {
        LogWarning("MovieUI_Menu.HighlightSelection - node is null");
        return;
    }
    if (const MovieEntry* entry = Feed() ? Feed()->GetEntryFromTitle(bubble->gameObject()->name()) : nullptr)
        SelectedEntry = *entry;
    else
        SelectedEntry.reset();
    SelectNode(bubble);
}

// Works from SelectedEntry and not from its argument, so the caller has to set the selection
// first.
void MovieUI_Menu::SelectNode(BubbleNode2*) {
    MovieStreams* feed = Feed();
    if (feed && SelectedEntry) {
        Engine::Transform* parent = nullptr;
        // The info screen goes two levels above the grid, outside the object that Update
        // deactivates while the screen is showing.
        if (grid && grid->transform()->parent()) parent = grid->transform()->parent()->parent();
        feed->AddContentInfoScreen(parent);
        // The feed's own entry is preferred, as it carries later changes such as cachedThumb; the
        // copy serves when the feed no longer has it.
        const MovieEntry* stored = feed->GetEntryFromUrl(SelectedEntry->url);
        feed->ShowContentInfoScreen(true, stored ? stored : &*SelectedEntry);
    }
    DeselectAllNodes();
}

void MovieUI_Menu::DeselectNode(BubbleNode2* bubble) {
    if (!bubble) return;
    if (ZorvikDynamicReality::isMagicWindow()) bubble->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    bubble->SetEnabled(true);
}

void MovieUI_Menu::DeselectAllNodes() {
    if (!grid) return;
    for (BubbleNode2* bubble : grid->GetNodes()) DeselectNode(bubble);
}

void MovieUI_Menu::ClearSelection() {
    // Looked up before the reset, because the search needs the selected title.
    BubbleNode2* bubble = SelectedEntry ? GetNodeFromTitle(SelectedEntry->title) : nullptr;
    SelectedEntry.reset();
    if (bubble) DeselectNode(bubble);
}

BubbleNode2* MovieUI_Menu::GetNodeFromEntry(const MovieEntry* entry) const {
    return entry ? GetNodeFromTitle(entry->title) : nullptr;
}

// Goes through the grid's bubbles in order, so with duplicate titles the first one wins. An empty
// title gives null.
BubbleNode2* MovieUI_Menu::GetNodeFromTitle(const std::string& title) const {
    if (!grid || title.empty()) return nullptr;
    for (BubbleNode2* bubble : grid->GetNodes())
        if (bubble && bubble->gameObject()->name() == title) return bubble;
    return nullptr;
}

bool MovieUI_Menu::MovieGridVisible() const { return grid && grid->gameObject()->activeSelf(); }

bool MovieUI_Menu::ContentInfoVisible() const {
    const MovieStreams* feed = MovieStreams::exists() ? MovieStreams::instance() : nullptr;
    return feed && feed->IsContentInfoShowing();
}

// Removes the grid alone; the root, running loads and selection stay until DestroyMovieGrid.
void MovieUI_Menu::HideMovieChoices() {
    if (grid) Engine::Object::Destroy(grid->gameObject());
    grid = {};
}

// Can be called with no menu up, as OnDisable does: the references are tested and the lists may be
// empty.
void MovieUI_Menu::DestroyMovieGrid() {
    Log("MovieUI_Menu.DestroyMovieGrid");
    MenuSources::Close();
    // Loads are stopped before their requests are aborted. A load that resumed on an aborted
    // request would erase it from m_requests while the loop below walks that list.
    for (const Engine::CoroutineHandle& load : m_loads) StopCoroutine(load);
    m_loads.clear();
    for (const Engine::HttpOperationPtr& request : m_requests) request->Abort();
    m_requests.clear();
    if (grid) {
        grid->DestroyItems();
        grid->DestroyGrid();
        nodes.clear();
    }
    if (MenuRootObject) Engine::Object::Destroy(MenuRootObject.get());
    // Clearing the references lets ShowMovies past its test on MenuRootObject, so that a new menu
    // can be built.
    grid = {};
    MenuRootObject = {};
    nodeUI = {};
    gridCloseOption = {};
    SelectedEntry.reset();
    MenuSources::Close();
}

void MovieUI_Menu::Update() {
    if (!grid) return;
    Engine::GameObject* gridObject = grid->gameObject();
    const bool covered = ContentInfoVisible() || MovieStreams::otherMenuIsActive();
    // Covering the grid also drops the selection. Otherwise OnPicked would take the same movie for
    // already selected once the grid is back, and ignore the pick.
    if (gridObject->activeSelf() && covered) {
        ClearSelection();
        gridObject->SetActive(false);
    } else if (!gridObject->activeSelf() && !covered) {
        gridObject->SetActive(true);
    }
    // The close option follows the grid, except under DisableMenuButton, where ShowMovies has
    // switched it off and it must stay so.
    if (gridCloseOption && !MovieStreams::DisableMenuButton)
        gridCloseOption->gameObject()->SetActive(gridObject->activeSelf());
}

// Analytics is added only beside a SceneVideoPlayer and only if absent, so enabling again adds no
// second one.
void MovieUI_Menu::OnEnable() {
    if (gameObject()->GetComponent<SceneVideoPlayer>() && !gameObject()->GetComponent<VideoPlayerAnalytics>())
        gameObject()->AddComponent<VideoPlayerAnalytics>();
}

// Disabling is final: the whole object is destroyed, and with it the other components it holds,
// such as the player.
void MovieUI_Menu::OnDisable() {
    DestroyMovieGrid();
    nodes.clear();
    Engine::Object::Destroy(gameObject());
}

}  // namespace Zorvik
