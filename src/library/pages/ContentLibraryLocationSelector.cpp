/*
 * Builds a pane of experience bubbles and loads the experience the user picks. SelectExperience
 * stores the candidates and parameters, makes or empties one grid, fills it through the Select and
 * Decorate callbacks, then activates the pane and pushes it on the UI stack. Decorate sets names
 * and thumbnails partly from load callbacks, which test their engine references before touching a
 * bubble. The view mode decides the pane's height, and the view handler stays subscribed just
 * while the pane is enabled.
 */
#include "library/pages/ContentLibraryLocationSelector.h"

#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "foundation/SceneObjectExt.h"
#include "foundation/TextureLoader.h"
#include "library/pages/ContentLibraryBase.h"
#include "library/pages/ContentLibraryDemoVideos.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/Grid.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/UIStack.h"
#include "xr/placement/MagicWindowSwitch.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryLocationSelector, "Zorvik.ContentLibraryLocationSelector");

namespace Zorvik {

namespace {
// The texture is dereferenced at once, so callers test it for null first. A 512 by 256 texture
// gives a sprite over the whole 512 by 256 area with its pivot in the centre.
std::shared_ptr<Engine::Sprite> SpriteOf(const std::shared_ptr<Engine::Texture2D>& texture) {
    return Engine::Sprite::Create(
        texture, Engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        Engine::Vector2(0.5f, 0.5f));
}

// The installed mark is the bubble's label icon.
void ShowInstalledMark(BubbleNode2* bubble, bool installed) {
    if (bubble && bubble->labelIcon) bubble->labelIcon->gameObject()->SetActive(installed);
}
}  // namespace

void ContentLibraryLocationSelector::RegisterFields(Engine::ComponentFields<ContentLibraryLocationSelector>& f) {
    f.Add("bubbles2", &ContentLibraryLocationSelector::bubbles2);
    f.Add("m_gridTemplate", &ContentLibraryLocationSelector::m_gridTemplate);
    f.Add("m_collider", &ContentLibraryLocationSelector::m_collider);
}

float ContentLibraryLocationSelector::PaneY() {
    return ZorvikDynamicReality::isMagicWindow() ? kMagicWindowY : kStereoY;
}

void ContentLibraryLocationSelector::SelectExperience(ContentLibraryBase* page,
                                                      const std::vector<std::string>& experiences,
                                                      const ExperienceLibrary::ParamList& parameters) {
    m_page = Engine::Ref<ContentLibraryBase>(page);
    // Copies are kept because Select runs later, when a bubble is chosen, and reads them then.
    m_experiences = experiences;
    m_parameters = parameters;
    // Set on every call, since the view may have changed while the pane was disabled and its
    // handler removed.
    if (auto* animator = gameObject()->GetComponent<UIPaneAnimator>())
        animator->m_endPosition = Engine::Vector3(0, PaneY(), 0);
    // A grid from an earlier call is emptied and reused, so old candidates do not mix with the new
    // ones.
    Grid* grid = experienceGrid.get();
    if (grid) {
        grid->DestroyItems();
    } else if (NodeUI* ui = bubbles2.get()) {
        grid = ui->CreateGrid("SelectExperience");
        experienceGrid = Engine::Ref<Grid>(grid);
    }
    // Without a grid the pane is neither activated nor pushed on the stack.
    if (!grid) {
        Engine::Debug::LogError("CLUI: no grid for the location selector");
        return;
    }
    auto* viewSwitch = gameObject()->GetComponent<MagicWindowSwitch>();
    Engine::Transform* parent = viewSwitch && viewSwitch->m_scaler ? viewSwitch->m_scaler.get() : transform();
    grid->transform()->SetParent(parent, false);
    grid->SetBubbleType(BubbleType::SelectMajor);
    grid->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    // The callbacks hold an engine reference and test it, so a bubble that outlives the pane does
    // nothing.
    Engine::Ref<ContentLibraryLocationSelector> self(this);
    // Two columns of one row: five candidates make pages of 2, 2 and 1.
    grid->Build<std::string>(
        experiences, 2, 1, 240, 140, 40,
        [self](const std::string& id, BubbleNode2*) {
            if (self) self->Select(id);
        },
        Engine::Vector2(0, -10),
        [self](const std::string& id, BubbleNode2* bubble) {
            if (self) self->Decorate(id, bubble);
        });
    gameObject()->SetActive(true);
    if (UIStack::exists()) UIStack::instance()->Push(gameObject());
}

void ContentLibraryLocationSelector::Decorate(const std::string& experienceID, BubbleNode2* bubble) {
    if (!bubble || !ExperienceLibrary::exists()) return;
    ExperienceLibrary* library = ExperienceLibrary::instance();
    Engine::Ref<BubbleNode2> node(bubble);
    if (library->IsDynamic(experienceID)) {
        bubble->ui = bubbles2;
        // Id "abc" looks up "Experiences_abc_name"; with no such string the bubble shows "abc"
        // itself.
        bubble->SetLabelText(LocalString::Get("Experiences_" + experienceID + "_name").value_or(experienceID), true);
        Engine::Ref<Engine::GameObject> loading;
        if (NodeUI* ui = bubbles2.get()) {
            if (Engine::GameObject* indicator = ui->CreateLoadingIndicator(bubble->transform())) {
                indicator->SetActive(true);
                loading = Engine::Ref<Engine::GameObject>(indicator);
            }
        }
        const std::string thumbnail = library->GetFeatureSet(experienceID).GetThumbnailID().value_or("");
        if (TextureLoader::exists()) {
            TextureLoader::instance()->FromFileCache(
                this, thumbnail,
                [node, loading, thumbnail](const FileData*, std::shared_ptr<Engine::Texture2D> texture) {
                    // A null texture means the load failed: the bubble keeps its background and a
                    // warning is logged. A texture that arrives for a destroyed bubble is dropped
                    // silently.
                    if (texture && node)
                        node->SetIconBG(SpriteOf(texture));
                    else if (!texture)
                        Engine::Debug::LogWarning("Failed to load texture: " + thumbnail);
                    // Runs after success and failure alike. The indicator was created under the
                    // bubble and may have gone with it, hence the test.
                    if (loading) Engine::Object::Destroy(loading.get());
                });
        } else if (loading) {
            // With no loader there is no callback to remove the indicator, so it goes here.
            Engine::Object::Destroy(loading.get());
        }
    } else {
        Engine::Ref<ContentLibraryLocationSelector> self(this);
        library->AsyncLoadData(experienceID, [self, node, experienceID](const nlohmann::json& data) {
            if (!self || !node) return;
            // The const operator[] of nlohmann::json needs an existing key, so contains is asked
            // first. A record without names passes null, with the experience id as fallback.
            const nlohmann::json names = data.is_object() && data.contains("name") ? data["name"] : nlohmann::json();
            node->SetLabelText(LocalString::GetJSON(names, experienceID), true);
            // A record with "id": "moon" loads "moon_thumbnail"; if the id is missing or not a
            // string, such as 7, the experience id is used.
            const std::string id =
                data.is_object() && data.contains("id") && data["id"].is_string() ? data["id"].get<std::string>()
                                                                                   : experienceID;
            SceneObjectExt::LoadAsync(self->gameObject(), id + "_thumbnail",
                                      [node](std::shared_ptr<Engine::Asset> asset) {
                                          if (!node || !asset) return;
                                          // The resource may be a sprite, used as it is, or a
                                          // texture, which is wrapped in one. Another asset type
                                          // leaves the background alone.
                                          if (auto sprite = std::dynamic_pointer_cast<Engine::Sprite>(asset))
                                              node->SetIconBG(sprite);
                                          else if (auto texture = std::dynamic_pointer_cast<Engine::Texture2D>(asset))
                                              node->SetIconBG(SpriteOf(texture));
                                      });
        });
    }
    ShowInstalledMark(bubble, library->IsInstalled(experienceID));
}

void ContentLibraryLocationSelector::Select(const std::string& experienceID) {
    if (ExperienceLibrary::exists())
        ExperienceLibrary::instance()->Load(experienceID, m_parameters, {}, false, false);
    if (!m_experiences.empty() && ContentLibraryDemoVideos::ShouldEnterSkippableDemoVideoState())
        ContentLibraryDemoVideos::instance()->setRunningSkippableDemoVideo();
}

void ContentLibraryLocationSelector::OnEnable() {
    if (NodeUI* ui = bubbles2.get(); ui && m_collider) ui->mesh = m_collider;
    if (BackAndClose::exists()) BackAndClose::instance()->ShowControls(true);
    // The flag keeps a repeated enable from adding the handler twice.
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &ContentLibraryLocationSelector::OnViewModeChanged));
        m_subscribed = true;
    }
}

void ContentLibraryLocationSelector::OnDisable() {
    // Removal passes a newly made handler, so it must name the same object and method as the one
    // added in OnEnable.
    if (m_subscribed) EventHandlers::Remove(MakeHandler(this, &ContentLibraryLocationSelector::OnViewModeChanged));
    m_subscribed = false;
}

// The event's content is not read; PaneY asks for the current view. Going from stereo to magic
// window moves y from 100 to 115.
void ContentLibraryLocationSelector::OnViewModeChanged(const void*, ViewModeChanged&) {
    transform()->SetLocalPosition(Engine::Vector3(0, PaneY(), 0));
}

}  // namespace Zorvik
