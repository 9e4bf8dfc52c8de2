/*
 * Gives the library pages their shared behaviour: tile geometry, grid building, selection and the
 * showing of a file in an experience. Init and Start may come in either order, and the second to
 * arrive calls the page's ShowLibraryFileGrid. A selected tile goes to SelectImage, which opens
 * the preview with choices from the page that owns the file's kind, or calls ViewFile when the
 * user is picking a file. For pictures and demo movies, ViewInExperience sends parameters to the
 * current experience if it can show them, and otherwise goes through SelectAndLoadExperience.
 */
#include "library/pages/ContentLibraryBase.h"
#include "library/pages/ContentLibraryDemoVideos.h"

#include <cmath>
#include <filesystem>

#include "backend/Profile.h"
#include "foundation/Describe.h"
#include "foundation/EventHandlers.h"
#include "foundation/TextureLoader.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryDisclaimer.h"
#include "library/ContentLibraryFeatured.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryLocationSelector.h"
#include "library/pages/ContentLibraryPreview.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "recording/RelayRecord.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/UIStack.h"

namespace Zorvik {

namespace {
// The profile flag set whenever a file is shown in an experience.
constexpr const char* kScreeningRoomTutorial = "FileShareScreeningRoomTutorial";

void CloseSystemMenu() {
    if (UIStack::exists()) UIStack::instance()->SystemMenuClose();
}

void SetScreeningRoomTutorialDone() {
    if (Profile::exists()) Profile::instance()->SetCompleted(kScreeningRoomTutorial);
}

// The current experience can show 2D (flat, side-by-side) or 3D content.
bool CurrentExperienceCan(bool view3D) {
    // Without an experience library the answer is no and CandidatesFor returns an empty list, so
    // the request ends at the error line in SelectAndLoadExperience.
    if (!ExperienceLibrary::exists()) return false;
    const ExperienceFeatures features = ExperienceLibrary::instance()->GetFeatureSet();
    return view3D ? features.CanView3d() : features.CanView2d();
}

std::vector<std::string> CandidatesFor(bool view3D) {
    if (!ExperienceLibrary::exists()) return {};
    return view3D ? ExperienceLibrary::instance()->Available3DExperiences()
                  : ExperienceLibrary::instance()->Available2DExperiences();
}

// Every type but these two counts as 3D, so a new ImageType value asks for a 3D experience unless
// it is added here.
bool Needs3D(ImageType type) { return !(type == ImageType::Simple || type == ImageType::StereoSBS); }
}  // namespace

// --- Geometry ---

std::int32_t ContentLibraryBase::totalSpacing() const {
    // With the constants of the class this is 900 * 0.01 = 9.
    return static_cast<std::int32_t>(static_cast<float>(panelWidth) * pcntSpacing);
}

std::int32_t ContentLibraryBase::itemSpacing() const {
    // Negative counts stop here, which keeps the divisor at 1 or more. Four columns have five
    // gaps, counting both edges, and 9 / 5 = 1.8 is cut to 1.
    if (numColumns < 0) return 0;
    return static_cast<std::int32_t>(static_cast<float>(totalSpacing()) / static_cast<float>(numColumns + 1));
}

std::int32_t ContentLibraryBase::itemWidth() const {
    // A template with no columns gets no tiles rather than a division by zero.
    if (numColumns <= 0) return 0;
    // For four columns (900 - 9) / 4 = 222.75 is cut to 222. Four tiles and five gaps of 1 take
    // 893 units, so the cutting leaves a little room and does not overfill the panel.
    return static_cast<std::int32_t>(static_cast<float>(panelWidth - totalSpacing()) / static_cast<float>(numColumns));
}

std::int32_t ContentLibraryBase::itemHeight() const {
    // Works from the width already cut: 222 * 0.75 = 166.5 becomes 166.
    return static_cast<std::int32_t>(static_cast<float>(itemWidth()) * aspectRatio);
}

// --- The eight operations: what the base does ---

void ContentLibraryBase::OnStart() {}

std::string ContentLibraryBase::GetMemoryUsed() {
    if (!ContentLibrary::exists()) return {};
    const ContentLibrary* library = ContentLibrary::instance();
    // The shift divides by 1,048,576 and drops the remainder before formatting, so 5.5 MB of files
    // count as 5. The maximum is already in megabytes.
    const double usedMB = static_cast<double>(library->libraryUsedSizeBytes >> 20);
    return Describe::odp2(usedMB) + " / " + Describe::odp2(static_cast<double>(library->libraryMaxSizeMB)) + "MB";
}

void ContentLibraryBase::ViewFile(const std::shared_ptr<LibraryFile>&) {}
void ContentLibraryBase::ShowLocalFileGrid() {}
void ContentLibraryBase::ShowLibraryFileGrid() {}
void ContentLibraryBase::DoDecorate(BubbleNode2*, const std::shared_ptr<LibraryFile>&) {}
void ContentLibraryBase::ShowSubMenu() {}

std::optional<std::vector<MenuChoice>> ContentLibraryBase::GetPreviewOptions(BubbleNode2*,
                                                                             const std::shared_ptr<LibraryFile>&) {
    // SelectImage turns this into an empty list, so the preview still opens, only without choices.
    return std::nullopt;
}

void ContentLibraryBase::InitForDemoVideo() {
    Engine::Debug::LogWarning("CLUI: " + QualifiedName() + " has no demo-video selection");
}

// --- Start-up protocol ---

void ContentLibraryBase::Init(bool asFileSelector, const std::string& userID) {
    m_initCalled = true;
    // The mode and the user id are stored before the grid is shown, because the page's override
    // runs inside this call and can read them.
    m_selectingImage = asFileSelector;
    m_userID = userID;
    // Before Start the page's OnStart has not run, so the grid waits and Start shows it.
    if (m_hasStarted) ShowLibraryFileGrid();
}

void ContentLibraryBase::Start() {
    m_hasStarted = true;
    OnStart();
    if (m_initCalled) ShowLibraryFileGrid();
}

void ContentLibraryBase::OnEnable() {
    // A page whose template names no pointer surface leaves the menu's own.
    if (NodeUI* ui = bubbles2.get(); ui && m_collider) ui->mesh = m_collider;
    OpenedClosed opened;
    opened.opened = true;
    EventHandlers::Send(static_cast<const void*>(this), opened);
    // OnDisable leaves the grid in place, so its bounds are handed to the menu again at each
    // enable. Before the first build there is no grid to take them from.
    if (Grid* grid = contentGrid.get(); grid && bubbles2) bubbles2->SetBoundsToGrid(grid);
    if (Engine::MeshCollider* collider = m_collider.get())
        collider->transform()->SetLocalPosition(Engine::Vector3(0, gridYOffset, 0));
}

void ContentLibraryBase::OnDisable() {
    OpenedClosed closed;
    closed.opened = false;
    EventHandlers::Send(static_cast<const void*>(this), closed);
}

// --- The grid ---

Grid* ContentLibraryBase::PrepareGrid() {
    if (verbose) Engine::Debug::Log("CLUI: BuildGrid");
    // Later builds take this path: the tiles go but the grid object stays. The template, parent,
    // rotation and position set below therefore apply only when the grid is created, and changing
    // gridParent afterwards does not move it.
    if (Grid* grid = contentGrid.get()) {
        grid->DestroyItems();
        return grid;
    }
    NodeUI* ui = bubbles2.get();
    if (!ui) {
        Engine::Debug::LogError("CLUI: " + QualifiedName() + " has no bubble menu for its grid");
        return nullptr;
    }
    Grid* grid = ui->CreateGrid("ContentLib");
    if (!grid) {
        Engine::Debug::LogError("CLUI: no grid template for " + QualifiedName());
        return nullptr;
    }
    // The page's own tile when the template names one, else the grid's.
    if (m_gridTemplate) grid->itemTemplate = m_gridTemplate;
    Engine::Transform* t = grid->transform();
    // The parent is set first because the rotation and position that follow are local to it.
    if (gridParent) t->SetParent(gridParent.get(), false);
    t->SetLocalRotation(Engine::Quaternion::identity);
    t->SetLocalPosition(Engine::Vector3(0, 0, 0));
    // Stored only after both failure exits, so a failed attempt leaves contentGrid empty and the
    // next build tries again.
    contentGrid = Engine::Ref<Grid>(grid);
    return grid;
}

void ContentLibraryBase::FinishGrid() {
    Grid* grid = contentGrid.get();
    if (!grid) return;
    grid->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    grid->SetBubbleType(BubbleType::Select);
    grid->scrollSpeed = 800;
    grid->scrollSpeedZone = 100;
    // This is the offset BuildGrid passes to the grid, so tiles and pointer surface stay aligned
    // even if gridYOffset has changed since OnEnable.
    if (Engine::MeshCollider* collider = m_collider.get())
        collider->transform()->SetLocalPosition(Engine::Vector3(0, gridYOffset, 0));
}

// --- Selection ---

ContentLibraryBase* ContentLibraryBase::PageFor(const LibraryFile& file) {
    // The result is the page itself, which SelectImage then asks for choices. It is null without
    // an open screen, and also when the root has no page set for the kind.
    ContentLibraryUI* root = ContentLibraryUI::m_contentLibraryUI();
    if (!root) return nullptr;
    if (file.mediaType == ContentLibrary::ReplayMediaType) return root->m_replayUI.get();
    if (file.mediaType == LibraryFile::ASSET_BUNDLE) return root->m_packagesUI.get();
    return root->m_imagesUI.get();
}

void ContentLibraryBase::SelectImage(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) {
    if (!file) return;
    // Recordings go on to the preview even in this mode; other kinds are handed to this page's own
    // ViewFile.
    if (m_selectingImage && file->mediaType != ContentLibrary::ReplayMediaType) {
        ViewFile(file);
        return;
    }
    // The owner can be another page than this one, for example when a featured frame shows a
    // recording. Only the choices come from the owner; the preview panel and the bubble menu are
    // this page's.
    ContentLibraryBase* owner = PageFor(*file);
    if (!owner) {
        Engine::Debug::LogError("CLUI: no open library page for " + file->mediaType + " files");
        return;
    }
    std::optional<std::vector<MenuChoice>> choices = owner->GetPreviewOptions(tile, file);
    if (ContentLibraryPreview* preview = m_preview.get())
        preview->SetPreview(bubbles2.get(), choices.value_or(std::vector<MenuChoice>{}), file);
    else
        Engine::Debug::LogError("CLUI: " + QualifiedName() + " has no preview panel");
}

// --- Showing a file ---

void ContentLibraryBase::ViewInExperience(const std::shared_ptr<LibraryFile>& file) {
    // Demo movies and recordings leave before any gallery parameters are built. Both tests check
    // the pointer, so a null file falls through to the empty request below.
    if (file && file->mediaType == "zorvik/demovideo") {
        PlayDemoMovieInExperience(file);
        return;
    }
    if (file && file->mediaType == ContentLibrary::ReplayMediaType) {
        RelayRecord::PlayFileID(file->id);
        CloseSystemMenu();
        return;
    }
    ExperienceLibrary::ParamList parameters;
    if (!file) {
        parameters[ExperienceLibrary::ShowImageInExperience] = "";
        SendParameters(parameters);
        return;
    }
    if (ContentLibrary::exists()) ContentLibrary::instance()->MakeShareable(file);
    // The id of the optimised form is preferred, with the file's own id when there is none.
    parameters[ExperienceLibrary::ShowImageInExperience] = file->GetOptimised().value_or(file->id);
    parameters[ExperienceLibrary::Thumbnail] = file->thumbnailID().value_or("");
    parameters[ExperienceLibrary::ImageWidth] = std::to_string(static_cast<std::uint32_t>(file->imageWidth()));
    parameters[ExperienceLibrary::ImageHeight] = std::to_string(file->imageHeight());
    const ImageType type = file->GetImageType();
    parameters[ExperienceLibrary::ImageType] = std::string(ImageTypeName(type));
    parameters[ExperienceLibrary::ImageVisibility] = std::string(VisibilityName(file->visibility));
    parameters[ExperienceLibrary::Filename] = file->filename;
    // Set before the capability test, so the tutorial counts as done even if no experience can
    // show the file.
    SetScreeningRoomTutorialDone();
    const bool view3D = Needs3D(type);
    // The same parameters are used either way. A StereoSBS picture, for example, asks for
    // CanView2d and, if that is false, for the 2D candidates.
    if (!CurrentExperienceCan(view3D)) {
        SelectAndLoadExperience(CandidatesFor(view3D), parameters);
        return;
    }
    SendParameters(parameters);
}

void ContentLibraryBase::SendParameters(const ExperienceLibrary::ParamList& parameters) {
    ExperienceLibrary::ExperienceParms parms;
    parms.m_experienceParams = parameters;
    EventHandlers::Send(static_cast<const void*>(this), parms);
    CloseSystemMenu();
}

void ContentLibraryBase::PlayDemoMovieInExperience(const std::shared_ptr<LibraryFile>& file) {
    // The file must not be null here; ViewInExperience tests it before calling. The request
    // carries only the movie's id, without size or type.
    ExperienceLibrary::ParamList parameters;
    parameters[ExperienceLibrary::PlayMovieInExperience] = file->id;
    SetScreeningRoomTutorialDone();
    // The demo-video list's own record of the movie decides its projection
    // (every demo video's library record says Video360).
    const auto info = ContentLibraryDemoVideos::exists()
                          ? ContentLibraryDemoVideos::instance()->GetVideoInfo(file->id)
                          : nullptr;
    const bool view3D = info ? info->type == ContentLibraryDemoVideos::VideoType::Video360
                             : file->GetImageType() == ImageType::Video360;
    if (view3D) Engine::Debug::Log("Trying to view in 3D experience");
    if (!CurrentExperienceCan(view3D)) {
        SelectAndLoadExperience(CandidatesFor(view3D), parameters);
        return;
    }
    SendParameters(parameters);
}

void ContentLibraryBase::SelectAndLoadExperience(const std::vector<std::string>& experiences,
                                                 const ExperienceLibrary::ParamList& parameters) {
    // With several candidates the system menu stays open, since the user still has to choose.
    if (experiences.size() > 1) {
        if (ContentLibraryLocationSelector* selector = m_locationSelector.get())
            selector->SelectExperience(this, experiences, parameters);
        else
            Engine::Debug::LogError("CLUI: " + QualifiedName() + " has no location selector");
        return;
    }
    if (experiences.size() == 1) {
        if (ExperienceLibrary::exists())
            ExperienceLibrary::instance()->Load(experiences.front(), parameters, {}, false, false);
    } else {
        Engine::Debug::LogError("No experiences available that can handle content");
    }
    CloseSystemMenu();
    // An empty list also reaches this line, so the size is tested again and the state is set only
    // for a single candidate.
    if (experiences.size() == 1 && ContentLibraryDemoVideos::ShouldEnterSkippableDemoVideoState())
        ContentLibraryDemoVideos::instance()->setRunningSkippableDemoVideo();
}

void ContentLibraryBase::SignDisclaimerAndView(const std::shared_ptr<LibraryFile>& file) {
    if (!file) return;
    // The page is activated before the task starts, because the task stops with its page.
    gameObject()->SetActive(true);
    StartCoroutine(SignDisclaimer(file));
}

// The file is taken by value so that the coroutine keeps the record alive across its waits; a
// reference could dangle after the first one.
Engine::Coroutine ContentLibraryBase::SignDisclaimer(std::shared_ptr<LibraryFile> file) {
    // The back and close bubbles come back however the task ends (viewed,
    // declined, or stopped with its page), so the user is never left
    // without controls.
    struct ShowControlsAtEnd {
        ~ShowControlsAtEnd() {
            if (BackAndClose::exists()) BackAndClose::instance()->ShowControls(true);
        }
    } showAtEnd;
    if (BackAndClose::exists()) BackAndClose::instance()->ShowControls(false);
    if (!ContentLibraryDisclaimer::exists()) {
        Engine::Debug::LogError("CLUI: no content disclaimer to ask");
        co_return;
    }
    const std::string owner = file->accountID;
    ContentLibraryDisclaimer::instance()->RemoveDeniedHost(owner);
    ContentLibraryDisclaimer::instance()->ClientHasSignedLegalGuff(owner);
    // HasSigned only ends the wait; whether the owner was accepted is tested after the pause. The
    // disclaimer can disappear between frames, so its existence is checked on each pass, and
    // without it the file is not viewed.
    while (ContentLibraryDisclaimer::exists() && !ContentLibraryDisclaimer::instance()->HasSigned())
        co_await Engine::NextFrame();
    co_await Engine::WaitForSeconds(0.5);
    if (ContentLibraryDisclaimer::exists() && ContentLibraryDisclaimer::instance()->AcceptedHostOrIsMe(owner))
        ViewInExperience(file);
}

// --- Featured frames ---

void ContentLibraryBase::ShowFeatured(const std::vector<Engine::Ref<BubbleNode2>>& frames) {
    // The frames are set up before the library is looked for, so this happens even when there is
    // nothing to put in them.
    for (const auto& frame : frames)
        if (frame) frame->InitIsolateAtCurrent(BubbleType::Select);
    if (!ContentLibrary::exists()) return;
    const auto featured = ContentLibrary::instance()->GetFeaturedFiles();
    // The smallest of the three keeps both index reads in range: five featured files and one frame
    // give 1.
    const std::size_t count = std::min<std::size_t>({featured.size(), std::size_t{2}, frames.size()});
    Engine::Ref<ContentLibraryBase> self(this);
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<LibraryFile> file = featured[i];
        // A skipped file leaves its frame without a picture; the files after it keep their own
        // index and do not move up.
        if (!file) continue;
        // The first id present wins, in the order featured, preview, image.
        std::optional<std::string> picture = file->featuredID();
        if (!picture) picture = file->previewID();
        if (!picture) picture = file->imageID();
        if (!picture || !TextureLoader::exists()) continue;
        Engine::Ref<BubbleNode2> frame = frames[i];
        TextureLoader::instance()->FromFileCache(
            this, *picture, [self, frame, file](const FileData*, std::shared_ptr<Engine::Texture2D> texture) {
                // The picture may arrive after the page or the frame is gone, or not at all; the
                // frame then gets neither icon nor action.
                if (!self || !frame || !texture) return;
                frame->SetIcon(Engine::Sprite::Create(
                    texture,
                    Engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                    Engine::Vector2(0.5f, 0.5f)));
                Engine::Ref<ContentLibraryBase> page = self;
                // The action is set together with the picture, so it is not there while the
                // picture is loading. It holds a Ref, because the page may be gone by the time of
                // the click.
                frame->SetAction([page, file](BubbleNode2* node) {
                    if (page) page->SelectImage(node, file);
                });
                if (auto* featured = frame->gameObject()->GetComponent<ContentLibraryFeatured>())
                    featured->Set(*file);
            });
    }
}

std::string ContentLibraryBase::LocalDirectory() {
    // The closing separator lets a caller append a file name directly.
    return Engine::Application::persistentDataPath() + std::string(1, std::filesystem::path::preferred_separator);
}

}  // namespace Zorvik
