/*
 * Shows the experiences in a scrolling grid and loads the one picked. Create instantiates the
 * selector, records it in the shared ClassState, pushes it on the pane stack and has BuildGrid
 * fill it. The grid calls back into Decorate to dress a bubble for an id, and into Select when one
 * is pressed. Bubbles are reused while scrolling, so `nodes` records which id a bubble shows now,
 * and thumbnails that arrive late are checked against it. OnDisable tears the grid down and clears
 * the shared record, which lets Create run again.
 */
#include "menus/ExperiencesMenu.h"

#include <algorithm>
#include <cctype>
#include <typeinfo>

#include "backend/ServerStatus.h"
#include "experiences/ExperienceFeatures.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "foundation/SceneObjectExt.h"
#include "foundation/TextureExt.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryFeatured.h"
#include "library/galleries/GalleryUI_Thumbnail.h"
#include "library/records/LibraryFile.h"
#include "media/MovieStreams.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/TypeName.h"
#include "platform/math/Color.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextBase.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ExperiencesMenu, "Zorvik.ExperiencesMenu");

namespace Zorvik {

namespace {
std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void Notice(const std::string& text) {
    if (Notifications::exists()) Notifications::instance()->Show(text);
}

const Engine::Color kPipRed{1, 0, 0, 1};
}  // namespace

// Fetched from the runtime rather than kept in a static variable, so the record of the open menu
// belongs to that runtime.
ExperiencesMenu::ClassState& ExperiencesMenu::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

void ExperiencesMenu::RegisterFields(Engine::ComponentFields<ExperiencesMenu>& f) {
    f.Add("m_bubbles", &ExperiencesMenu::m_bubbles);
    f.Add("m_gridItem", &ExperiencesMenu::m_gridItem);
}

Engine::GameObject* ExperiencesMenu::MenuObject() { return Class().m_experienceMenuObj.get(); }
ExperiencesMenu* ExperiencesMenu::MenuUI() { return Class().m_experienceMenuUI.get(); }

void ExperiencesMenu::Create(bool onlyTheatres) {
    ClassState& state = Class();
    // One menu at a time: a second call does nothing, even if it asks for the other kind of list.
    if (state.m_experienceMenuObj) return;
    const auto tmpl = NodeUI::GlobalTemplate("ExperienceSelectorTemplate");
    Engine::GameObject* obj = tmpl ? Engine::Instantiate(tmpl) : nullptr;
    ExperiencesMenu* menu = obj ? obj->GetComponentInChildren<ExperiencesMenu>(true) : nullptr;
    if (!menu) {
        // The instance exists but can't be used, so it is destroyed rather than left in the scene.
        if (obj) Engine::Object::Destroy(obj);
        Engine::Debug::LogError("The experience selector template has no experiences menu");
        return;
    }
    Engine::Object::DontDestroyOnLoad(obj);
    state.m_experienceMenuObj = Engine::Ref<Engine::GameObject>(obj);
    state.m_experienceMenuUI = Engine::Ref<ExperiencesMenu>(menu);
    if (UIStack::exists()) UIStack::instance()->Push(obj);
    // Must be set before BuildGrid, which picks the heading, the item list and the row count by
    // it.
    menu->showingTheatres = onlyTheatres;
    // Requested ahead of BuildGrid because Decorate reads the unwatched numbers for the pips.
    if (onlyTheatres && MovieStreams::exists()) MovieStreams::instance()->UpdateNewMovieCount();
    menu->BuildGrid();
}

bool ExperiencesMenu::GetIsFeatured(const std::string& experienceID) const {
    // Until BuildGrid has read the list, nothing counts as featured.
    if (!featuredRead) return false;
    const std::string id = Lower(experienceID);
    for (const auto& file : featuredFiles) {
        if (!file || file->GetFileType() != LibraryFileType::AssetBundle) continue;
        // The last dot counts: "pack.v2.Moon" gives "moon", which matches the id "MOON". A name
        // without a dot can't match and is skipped.
        const std::size_t dot = file->filename.rfind('.');
        if (dot == std::string::npos) continue;
        if (Lower(file->filename.substr(dot + 1)) == id) return true;
    }
    return false;
}

void ExperiencesMenu::BuildGrid() {
    if (!m_bubbles) {
        Engine::Debug::LogError("The experiences menu has no bubble UI");
        return;
    }
    // The heading is optional. If no bubble comes back, the grid is still built and the later
    // steps that use `top` are skipped.
    BubbleNode2* top = m_bubbles->CreateBubble("EXPERIENCES");
    if (top) {
        if (showingTheatres) {
            top->SetIcon(NodeUI::GlobalSprite("IconTheatres"));
            if (auto colour = NodeUI::GlobalColour("BgColTheatres")) top->SetIconBG(*colour);
            top->SetLabelText("Theatres");
        } else {
            top->SetIcon(NodeUI::GlobalSprite("IconExperiences"));
            if (auto colour = NodeUI::GlobalColour("BgColExperiences")) top->SetIconBG(*colour);
            top->SetLabelText(LocalString::Get(LocalizedStrings::Menu_DestinBubble).value_or(std::string()), true);
        }
    }

    // Read before the grid is built, because Decorate asks GetIsFeatured while dressing bubbles.
    featuredFiles = ContentLibrary::exists() ? ContentLibrary::instance()->GetFeaturedFiles()
                                             : std::vector<std::shared_ptr<LibraryFile>>{};
    featuredRead = true;

    Grid* created = m_bubbles->CreateGrid(kGridName);
    if (!created) {
        Engine::Debug::LogError("The experiences menu could not make its grid");
        return;
    }
    grid = Engine::Ref<Grid>(created);
    // Has to be in place before Build, which makes the bubbles from the template.
    if (m_gridItem) created->itemTemplate = m_gridItem;
    if (top) {
        created->TransitionToTop(top);
        top->MoveIsolatedTo(Engine::Vector2(0, -30));
    }
    created->SetBubbleType(BubbleType::SelectMajor);

    // Stays empty without a library; the grid is then built with no items.
    std::vector<std::string> items;
    int rows = kRows;
    if (ExperienceLibrary::exists()) {
        ExperienceLibrary* library = ExperienceLibrary::instance();
        items = showingTheatres ? library->AvailableTheatreExperiences() : library->AvailableExperiencesSorted();
    }
    if (showingTheatres) rows = kTheatreRows;
    // The grid keeps both callbacks, so they hold a Ref and do nothing once the menu is gone.
    Engine::Ref<ExperiencesMenu> self(this);
    created->Build<std::string>(
        items, kColumns, rows, kNodeWidth, kNodeHeight, kGap,
        [self](const std::string& id, BubbleNode2*) {
            if (self) self->Select(id);
        },
        Engine::Vector2(0, 0),
        [self](const std::string& id, BubbleNode2* bubble) {
            if (self) self->Decorate(id, bubble);
        });
    created->scrollSpeedZone = 1;
    if (top) top->SetScale(1);
    created->RestorePosition(created->gameObject()->name());

    BubbleNode2::UIEvent layout(BubbleNode2::UIEvent::UIEventType::Layout,
                                showingTheatres ? "MENU_THEATRES" : "MENU_DESTINATIONS");
    EventHandlers::Send(layout);
}

// Runs for new bubbles and for ones that showed another item before, so what depends on the id has
// to be set or cleared again here.
void ExperiencesMenu::Decorate(const std::string& experienceID, BubbleNode2* bubble) {
    if (!bubble) return;
    if (Bubble2* image = bubble->bubble.get()) {
        const auto frame = NodeUI::GlobalSprite("DestinationFrame");
        image->cutoutChild = frame;
        image->cutoutParent = frame;
    }
    bubble->SetIconBGCorners(Engine::Vector2(kFrameInset, kFrameInset));

    // A bubble scrolled in from another item may still carry its thumbnail.
    if (auto* old = bubble->gameObject()->GetComponent<GalleryUI_Thumbnail>()) Engine::Object::DestroyImmediate(old);
    // Must come before LoadThumbnail, whose callback accepts a picture only if this entry still
    // names the same experience.
    nodes[bubble] = experienceID;

    ExperienceLibrary* library = ExperienceLibrary::exists() ? ExperienceLibrary::instance() : nullptr;
    const ExperienceFeatures features = library ? library->GetFeatureSet(experienceID) : ExperienceFeatures{};
    // The name is escaped so that markup characters in it appear as plain text. Without a name the
    // id itself is shown.
    bubble->SetLabelText(Engine::RichTextBase::EscapeRichText(features.GetName().value_or(experienceID)), true);
    // Dynamic experiences name their thumbnail by a library file id; the others, and any shown
    // while there is no library, go through LoadThumbnail.
    if (library && library->IsDynamic(experienceID)) {
        if (const auto& thumbnail = features.GetThumbnailID()) {
            if (auto* shower = bubble->gameObject()->AddComponent<GalleryUI_Thumbnail>()) shower->ShowForFileID(*thumbnail);
        }
        if (auto* marker = bubble->gameObject()->GetComponentInChildren<ContentLibraryFeatured>(true)) {
            if (marker->m_featured) marker->m_featured->SetActive(GetIsFeatured(experienceID));
        }
    } else {
        LoadThumbnail(experienceID, bubble);
    }

    bubble->SetLabelAlwaysVisible(true);
    if (bubble->labelIcon) bubble->labelIcon->gameObject()->SetActive(library && library->IsInstalled(experienceID));

    if (showingTheatres) {
        // Cleared first, since a reused bubble may still carry another theatre's number. With 3
        // unwatched movies the pip reads "3"; with 0 it stays off.
        bubble->ClearPip();
        MovieStreams::TheatreInfo info;
        if (MovieStreams::exists() && MovieStreams::instance()->GetTheatreInfo(experienceID, info) &&
            info.NumUnwatched > 0)
            bubble->SetPip(kPipRed, std::to_string(info.NumUnwatched));
    }
}

void ExperiencesMenu::LoadThumbnail(const std::string& experienceID, BubbleNode2* bubble) {
    // Loading may finish after the menu or the bubble is gone, so the callback keeps Refs to both
    // and tests them before touching either.
    Engine::Ref<ExperiencesMenu> self(this);
    Engine::Ref<BubbleNode2> target(bubble);
    SceneObjectExt::LoadAsync(
        gameObject(), experienceID + kThumbnailSuffix,
        [self, target, experienceID](std::shared_ptr<Engine::Asset> asset) {
            if (!asset) {
                Engine::Debug::LogWarning("No thumbnail for " + experienceID);
                return;
            }
            // The asset may be a sprite already or a plain texture, which is converted. The casts
            // give null for other kinds, and those are logged and dropped.
            std::shared_ptr<Engine::Sprite> sprite = std::dynamic_pointer_cast<Engine::Sprite>(asset);
            auto texture = std::dynamic_pointer_cast<Engine::Texture2D>(asset);
            if (!sprite && texture) sprite = TextureExt::ToSprite(texture);
            if (!sprite) {
                // Going through a reference to the object makes typeid report the asset's actual
                // class instead of the declared base.
                const Engine::Asset& held = *asset;
                Engine::Debug::LogWarning("Cannot use thumbnail for " + experienceID + ": " + asset->name() + " is " +
                                          Engine::StripNamespaces(Engine::DottedTypeName(typeid(held))));
                return;
            }
            if (!self || !target) return;
            // DestroyGrid empties `nodes`, so a picture that arrives after the grid has gone finds
            // no entry and is dropped as well.
            const auto shown = self->nodes.find(target.get());
            // The bubble scrolled on to another experience meanwhile.
            if (shown == self->nodes.end() || shown->second != experienceID) return;
            target->SetIconBG(sprite);
        });
}

void ExperiencesMenu::Select(const std::string& experienceID) {
    ExperienceLibrary* library = ExperienceLibrary::exists() ? ExperienceLibrary::instance() : nullptr;
    if (!library) return;
    // With no ServerStatus the user counts as offline, so experiences that need a download are
    // refused with a notice.
    const bool online = ServerStatus::exists() && ServerStatus::instance()->online;
    if (!online && library->NeedsDownload(experienceID)) {
        Notice(LocalString::Get(LocalizedStrings::Menu_OfflineExperience).value_or(std::string()));
        return;
    }
    // Already there: the menu just closes and nothing is reloaded.
    if (experienceID == library->currentExperienceID) {
        DestroyGrid();
        SystemMenu::Close();
        return;
    }
    Engine::Ref<ExperiencesMenu> self(this);
    // The answer comes through a callback. On refusal the menu stays open behind the notice, so
    // another item can be picked.
    library->CouldLoad(experienceID, [self, experienceID](bool could, const std::string& reason) {
        if (!could) {
            Notice(reason);
            return;
        }
        // The menu may be gone by now, but loading doesn't depend on it; the library is looked up
        // again for the same reason instead of keeping the earlier pointer.
        if (self) self->DestroyGrid();
        SystemMenu::Close();
        if (ExperienceLibrary::exists()) ExperienceLibrary::instance()->Load(experienceID);
    });
}

// Select and OnDisable both call this, so it may run twice for one closing. The second run finds
// `grid` reset and `nodes` empty and changes nothing.
void ExperiencesMenu::DestroyGrid() {
    if (grid) grid->DestroyGrid();
    grid.reset();
    nodes.clear();
}

void ExperiencesMenu::OnDisable() {
    DestroyGrid();
    ClassState& state = Class();
    // Clears the shared record only if it names this instance, so disabling some other instance
    // can't make an open menu look closed to Create.
    if (state.m_experienceMenuUI.get() == this) {
        state.m_experienceMenuUI.reset();
        state.m_experienceMenuObj.reset();
    }
    if (gameObject()) Engine::Object::Destroy(gameObject());
}

}  // namespace Zorvik
