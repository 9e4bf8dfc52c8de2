#pragma once
// The library screen's pane that asks where to view a file when more than
// one available experience can show it: a grid of experience bubbles (two
// columns of one row, paging sideways), each with the experience's name, its
// thumbnail and a mark when it is installed. Selecting one loads that
// experience with the content's parameters, passed on unchanged.
//
// Names: a downloadable experience's localised "Experiences_<id>_name", a
// built-in one's "name"."en" of its JSON record (the id without one).
// Thumbnails: a downloadable experience's thumbnail file from the file
// cache, a built-in one's resource "<id>_thumbnail". Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "experiences/ExperienceLibrary.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class MeshCollider;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class ContentLibraryBase;
class Grid;
class NodeUI;
struct ViewModeChanged;

class ContentLibraryLocationSelector : public BaseComponent {
public:
    // The pane's height in the magic-window view and in the stereo view.
    static constexpr float kMagicWindowY = 115;
    static constexpr float kStereoY = 100;

    // --- Scene data ---
    // The library's bubble menu.
    Engine::Ref<NodeUI> bubbles2;
    Engine::Ref<Engine::GameObject> m_gridTemplate;
    // Made on first use and reused.
    Engine::Ref<Grid> experienceGrid;
    // Handed to the library's bubble menu when the pane is enabled.
    Engine::Ref<Engine::MeshCollider> m_collider;

    // Shows the pane with one bubble per candidate experience.
    void SelectExperience(ContentLibraryBase* page, const std::vector<std::string>& experiences,
                          const ExperienceLibrary::ParamList& parameters);
    // Moves the pane for the new view.
    void OnViewModeChanged(const void* sender, ViewModeChanged& e);

    // The candidates and parameters of the last SelectExperience.
    const std::vector<std::string>& candidates() const noexcept { return m_experiences; }
    const ExperienceLibrary::ParamList& parameters() const noexcept { return m_parameters; }

    void OnEnable() override;
    void OnDisable() override;

    static void RegisterFields(Engine::ComponentFields<ContentLibraryLocationSelector>& f);

private:
    void Decorate(const std::string& experienceID, BubbleNode2* bubble);
    void Select(const std::string& experienceID);
    // The height for the current view.
    static float PaneY();

    Engine::Ref<ContentLibraryBase> m_page;
    std::vector<std::string> m_experiences;
    ExperienceLibrary::ParamList m_parameters;
    bool m_subscribed = false;
};

}  // namespace Zorvik
