#pragma once
// The archetype screen ("SelectArchetype"): the catalogue's archetypes as a
// 4 x 2 grid of tilted portraits on the on-avatar layer, a Continue bubble
// and the archetype help (opened by itself on the first show of a
// first-time edit). Continue builds the editable avatar from the default
// outfit, the chosen archetype and a random outfit, then goes on to the
// new-user gate (first-time edit) or the options screen.
//
// Grid order: the catalogue's lists are taken in pairs (0 and 1, 2 and 3,
// ...) and each pair interleaved element by element, the shorter list's
// missing elements skipped. With an odd number of lists the last one has
// no partner: it is taken as paired with an empty list, so each of its
// archetypes still appears once and nothing past the last list is read.

#include <memory>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ArchetypeBase.h"
#include "avatar/editor/AvatarCustomizationScreen.h"
#include "avatar/editor/IsolatedBubbleSettings.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class Grid;
struct ViewModeChanged;

class AvatarCustomizationScreenArchetypes : public AvatarCustomizationScreen {
public:
    static constexpr std::int32_t kFirstTimeBubbles = Info | Recenter | TiltDrag;
    static constexpr std::int32_t kBubbles = Back | Info | Recenter | TiltDrag;

    // --- Scene data ---
    std::shared_ptr<Engine::Sprite> m_arch_frame_cutout;
    std::shared_ptr<Engine::Sprite> m_arch_frame_solid;
    std::shared_ptr<Engine::Sprite> m_arch_frame_background;
    IsolatedBubbleSettings m_continue_settings;
    bool m_from_oculus_screen = false;

    // --- State ---
    Engine::Ref<AvatarCustomizationDatabase> m_database;
    // Built on the first show and kept.
    std::vector<ArchetypeBase> m_archetypes_1d;
    bool m_archetypes_built = false;
    // Points into m_archetypes_1d.
    const ArchetypeBase* m_selected_archetype = nullptr;
    Engine::Ref<BubbleNode2> m_selected_node;
    Engine::Ref<Zorvik::Grid> m_grid;
    Engine::Ref<BubbleNode2> m_continue_bubble;
    bool m_on_open_quad_state = false;
    Engine::Vector3 m_back_pos;
    bool m_first_archetype = true;

    // The lists in grid order (see the header comment).
    static std::vector<ArchetypeBase> populate1DArchetypeArray(
        const std::vector<AvatarCustomizationDatabase::ArchetypeList>& lists);
    void populate1DArchetypeArray();

    void prepareForShow() override;
    void onShow() override;
    void onHide() override;

    void showArchetypeGrid();
    void archetypeDecorator(const ArchetypeBase& archetype, BubbleNode2* bubble);
    void archetypeSelector(const ArchetypeBase& archetype, BubbleNode2* bubble);
    void showHelpBox();
    void onConfirmArchetype(BubbleNode2* bubble);
    void setupAvatarFromArchetype();
    void onOpenHelp();
    void showArchetypeHelp();
    void OnViewModeChanged(const void* sender, ViewModeChanged& e);
    void destroyGrid();

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationScreenArchetypes>& f);

protected:
    void Wake() override;
    void OnDestroy() override;

private:
    // The index in m_archetypes_1d of the item the grid shows on the bubble.
    int indexOf(BubbleNode2* bubble) const;
    bool m_view_subscribed = false;
};

}  // namespace Zorvik
