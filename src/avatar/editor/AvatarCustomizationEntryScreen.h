#pragma once
// The entry screen ("EntryPoint"), the first screen of a user who has edited
// an avatar before: edit a copy of the current avatar (its bubble shows the
// profile picture when there is one) or start again from an archetype. A
// first-time edit passes straight on to the archetype screen. While the
// screen is up its back bubble stands in stereo where the info bubble
// normally stands.

#include <memory>

#include "avatar/editor/AvatarCustomizationScreen.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class VRBox;

class AvatarCustomizationEntryScreen : public AvatarCustomizationScreen {
public:
    static constexpr std::int32_t kBubbles = Back | Info | Recenter | TiltDrag;

    // --- Scene data ---
    std::shared_ptr<Engine::Sprite> m_create_new_avatar_sprite;

    // --- State ---
    Engine::Ref<BubbleNode2> m_edit_current_bubble;
    Engine::Ref<BubbleNode2> m_create_new_bubble;
    Engine::Ref<VRBox> m_text_box;
    Engine::Vector3 m_back_pos;

    void prepareForShow() override;
    void onShow() override;
    void onHide() override;

    // The two choices and the text box.
    void runscreen();
    void cloneFromExisting(BubbleNode2* bubble);
    void startFromScratch(BubbleNode2* bubble);
    void HideControls();

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationEntryScreen>& f);

protected:
    void Wake() override;
};

}  // namespace Zorvik
