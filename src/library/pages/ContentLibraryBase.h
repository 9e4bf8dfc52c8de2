#pragma once
// The base of every page of the content-library screen (images, packages,
// published files, replays). It gives each page the same skeleton:
//
// - the geometry of the page's file grid in the 900-wide panel, and the
//   building of that grid from a list of files (BuildGrid);
// - a start-up protocol: the page's grid (ShowLibraryFileGrid) appears once
//   the page has both started (its first activation) and been initialised by
//   the screen root (Init), whichever comes second, and again on every later
//   Init;
// - eight page operations in a fixed slot order (OnStart ... GetPreviewOptions)
//   that each page overrides as far as it needs;
// - what a selected tile does (SelectImage): the preview panel with the
//   choices of the page that owns the file's kind, or, when the screen was
//   opened to pick a file, the page's own ViewFile;
// - the one path by which a file is shown in an experience (ViewInExperience):
//   gallery parameters for the current experience, or a load of an
//   experience that can show it (the location selector when there are
//   several), recordings through the recording player and demo movies as a
//   "PlayMovie" request; SignDisclaimerAndView asks the sharing consent for
//   the file's owner first;
// - the two featured frames of the main page (ShowFeatured).
//
// The screen root reaches its pages only through this class, so that pages
// are added without changing the root. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "experiences/ExperienceLibrary.h"
#include "foundation/BaseComponent.h"
#include "foundation/EventArgs.h"
#include "library/records/LibraryFile.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/MenuChoice.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"

namespace Engine {
class Canvas;
class MeshCollider;
class RectTransform;
class Sprite;
class Template;
class Text;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class ContentLibraryPreview;
class ContentLibraryLocationSelector;

class ContentLibraryBase : public BaseComponent {
public:
    // Sent each time a page is enabled (opened true) or disabled (false).
    struct OpenedClosed : EventArgs {
        bool opened = false;
    };

    static constexpr std::int32_t panelWidth = 900;
    static constexpr float aspectRatio = 0.75f;
    static constexpr float pcntSpacing = 0.01f;

    // --- Scene data (set in the screen's template) ---
    Engine::Ref<Engine::Canvas> m_localCanvas;
    // The library's memory line, written by the pages.
    Engine::Ref<Engine::Text> m_cloudMemory;
    // One grid tile.
    std::shared_ptr<Engine::Template> m_gridTemplate;
    // The file preview panel of this page.
    Engine::Ref<ContentLibraryPreview> m_preview;
    // The pane that lets the user choose an experience.
    Engine::Ref<ContentLibraryLocationSelector> m_locationSelector;
    std::shared_ptr<Engine::Sprite> m_gridItemFrame;
    // Icons and colours the pages put on tiles and menu choices.
    std::shared_ptr<Engine::Sprite> iconDelete;
    Engine::Color bgColDelete;
    std::shared_ptr<Engine::Sprite> iconAdd;
    Engine::Color bgColAdd;
    std::shared_ptr<Engine::Sprite> iconZorvik;
    Engine::Color bgColZorvik;
    std::shared_ptr<Engine::Sprite> iconPanorama;
    std::shared_ptr<Engine::Sprite> icon360;
    std::shared_ptr<Engine::Sprite> iconStereo;
    std::shared_ptr<Engine::Sprite> iconReplay;
    Engine::Color bgColType;
    std::shared_ptr<Engine::Sprite> iconUpload;
    std::shared_ptr<Engine::Sprite> iconShowMore;
    std::shared_ptr<Engine::Sprite> iconReturnToGallery;
    std::shared_ptr<Engine::Sprite> iconFolder;
    std::shared_ptr<Engine::Sprite> iconBackFolder;
    std::shared_ptr<Engine::Sprite> iconDrive;
    std::shared_ptr<Engine::Sprite> iconRename;
    std::shared_ptr<Engine::Sprite> iconView;
    std::shared_ptr<Engine::Sprite> iconInfo;
    std::shared_ptr<Engine::Sprite> iconDownload;
    std::shared_ptr<Engine::Sprite> iconClose;
    std::shared_ptr<Engine::Sprite> iconPublish;
    std::shared_ptr<Engine::Sprite> iconUnpublish;
    // The panel behind the grid.
    Engine::Ref<Engine::RectTransform> contentPanel;
    // The screen's bubble menu, which owns the grid and the bubbles.
    Engine::Ref<NodeUI> bubbles2;

protected:
    // The page's file grid: made by the first BuildGrid, kept afterwards.
    Engine::Ref<Grid> contentGrid;

public:
    Engine::Ref<Engine::Text> imagesHeader;

protected:
    Engine::Ref<Grid> m_subMenu;

public:
    // The grid's visible columns and rows.
    std::int32_t numColumns = 4;
    std::int32_t numRows = 3;
    Engine::Ref<Engine::Transform> gridParent;
    // Vertical offset of the grid and of the page's pointer surface.
    float gridYOffset = 27;

protected:
    // The screen was opened to pick a file for an experience.
    bool m_selectingImage = false;
    // Trace lines "CLUI: ...".
    bool verbose = false;
    // Whose files the page shows; empty for the user's own.
    std::string m_userID;
    Engine::Ref<Grid> experienceGrid;

public:
    // The page's pointer surface, handed to the bubble menu while it is enabled.
    Engine::Ref<Engine::MeshCollider> m_collider;

    // --- Grid geometry (float divisions truncated toward zero) ---
    std::int32_t totalSpacing() const;
    // The gap between tiles.
    std::int32_t itemSpacing() const;
    std::int32_t itemWidth() const;
    std::int32_t itemHeight() const;

    // --- The eight page operations, in slot order ---
protected:
    // 1: prepares the page's own bubbles once, at the first start, before the grid.
    virtual void OnStart();

public:
    // 2: the memory line of the page's kind of content; here the library
    // quota line "<used> / <max>MB".
    virtual std::string GetMemoryUsed();

protected:
    // 3: shows one file (file-selector mode).
    virtual void ViewFile(const std::shared_ptr<LibraryFile>& file);
    // 4: lists the page's device files.
    virtual void ShowLocalFileGrid();
    // 5: lists the page's backend files and builds the grid.
    virtual void ShowLibraryFileGrid();
    // 6: fills one tile for one file.
    virtual void DoDecorate(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file);
    // 7: sets the page's tab buttons.
    virtual void ShowSubMenu();
    // 8: the preview panel's choices for one file of the page's kind, in the
    // order shown; none here.
    virtual std::optional<std::vector<MenuChoice>> GetPreviewOptions(BubbleNode2* tile,
                                                                     const std::shared_ptr<LibraryFile>& file);

public:
    // Opening the page for the screen's demo-video mode (only the images page
    // offers it; the others log and do nothing). Not one of the slots.
    virtual void InitForDemoVideo();

    // Called by the screen root each time it opens the page.
    void Init(bool asFileSelector, const std::string& userID);
    bool initCalled() const noexcept { return m_initCalled; }
    bool hasStarted() const noexcept { return m_hasStarted; }
    bool selectingImage() const noexcept { return m_selectingImage; }
    const std::string& userID() const noexcept { return m_userID; }
    Grid* grid() const { return contentGrid.get(); }

    // Fills up to two featured frames with the library's featured files.
    void ShowFeatured(const std::vector<Engine::Ref<BubbleNode2>>& frames);
    // The app's persistent data folder followed by the directory separator.
    static std::string LocalDirectory();

    // The preview choices of whichever page owns the file's kind on the open
    // screen (replays for recordings, packages for content packages, images
    // otherwise); none without a screen or that page.
    static ContentLibraryBase* PageFor(const LibraryFile& file);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // The base's template fields, for a page's own RegisterFields (defined in
    // library/pages/ContentLibraryBaseFields.h, which the page's .cpp includes).
    template <class Page>
    static void AddBaseFields(Engine::ComponentFields<Page>& f);

protected:
    // Builds the page's grid for the items (LibraryFile records or records
    // of a derived type such as package files).
    template <class T>
    void BuildGrid(const std::vector<std::shared_ptr<T>>& items);

    // What a selected tile does.
    void SelectImage(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file);
    // Shows a file in an experience; with none, returns the current gallery
    // to its browsing state.
    void ViewInExperience(const std::shared_ptr<LibraryFile>& file);
    // Has the sharing disclaimer accepted for the file's owner, then views it.
    void SignDisclaimerAndView(const std::shared_ptr<LibraryFile>& file);
    void PlayDemoMovieInExperience(const std::shared_ptr<LibraryFile>& file);
    void SelectAndLoadExperience(const std::vector<std::string>& experiences,
                                 const ExperienceLibrary::ParamList& parameters);

private:
    Engine::Coroutine SignDisclaimer(std::shared_ptr<LibraryFile> file);
    // Creates or empties the grid before a build (steps 1-2).
    Grid* PrepareGrid();
    // After Grid.Build: scale, bubble type, scroll speeds, collider (steps 4-5).
    void FinishGrid();
    void SendParameters(const ExperienceLibrary::ParamList& parameters);

    bool m_hasStarted = false;
    bool m_initCalled = false;
};

template <class T>
void ContentLibraryBase::BuildGrid(const std::vector<std::shared_ptr<T>>& items) {
    Grid* grid = PrepareGrid();
    if (!grid) return;
    using Item = std::shared_ptr<T>;
    grid->Build<Item>(
        items, numColumns, numRows, itemWidth(), itemHeight(), itemSpacing(),
        [this](const Item& item, BubbleNode2* tile) { SelectImage(tile, item); },
        Engine::Vector2(0, gridYOffset), [this](const Item& item, BubbleNode2* tile) { DoDecorate(tile, item); });
    FinishGrid();
}

}  // namespace Zorvik
