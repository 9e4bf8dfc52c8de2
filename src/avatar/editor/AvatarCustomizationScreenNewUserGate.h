#pragma once
// The new-user gate ("NewUserArchetypeGate"), after a first-time user has
// confirmed an archetype: keep this avatar (the selfie step, whose OK
// stores it) or go on to edit it. Back removes the editable avatar and
// returns to the parent screen.

#include <memory>
#include <string>
#include <vector>

#include "avatar/editor/AvatarCustomizationScreen.h"

namespace Zorvik {

class Grid;

class AvatarCustomizationScreenNewUserGate : public AvatarCustomizationScreen {
public:
    enum class Decision { Exit = 0, Edit = 1 };
    struct NewUserGateDecorator {
        std::shared_ptr<Engine::Sprite> m_sprite;
        std::string m_text;
        Decision m_decision = Decision::Exit;
        friend bool operator==(const NewUserGateDecorator&, const NewUserGateDecorator&) = default;
    };
    static constexpr const char* kGridName = "New Gate Grid";

    // --- Scene data ---
    std::shared_ptr<Engine::Sprite> m_thin_frame;
    std::shared_ptr<Engine::Sprite> m_fake_thumbs_up_bubble;
    std::shared_ptr<Engine::Sprite> m_fake_edit_bubble;

    // --- State ---
    Engine::Ref<Zorvik::Grid> m_grid;
    std::vector<NewUserGateDecorator> m_list;
    float m_back_pos_y = 0;

    void prepareForShow() override;
    void onShow() override;
    void onHide() override;

    void gridDecorator(const NewUserGateDecorator& row, BubbleNode2* bubble);
    void gridSelector(const NewUserGateDecorator& row, BubbleNode2* bubble);
    void onBackToArchetypes(BubbleNode2* bubble);

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationScreenNewUserGate>& f);

protected:
    void Wake() override;
};

}  // namespace Zorvik
