#pragma once
// The options screen ("EditOptionsScreen"): four square bubbles beside the
// avatar open the body edit screen, the outfit edit screen, or randomise
// the editable avatar's outfit or its hair and face. Red badges on the body
// and outfit bubbles count the catalogue items not seen yet (at most 99
// shown). A first-time edit gets an introduction of three tooltips; its back
// asks whether to discard the avatar and its save finishes the edit.
//
// Randomising asks first, once per visit, unless the avatar is unchanged
// since the screen's first show. The sliders randomised are chosen by their
// kind (their class), not by their display text, so randomising acts the
// same in every language:
//   outfit flag -> kind: Top -> Top, Jacket -> Jacket, Bottoms -> Bottoms,
//   Footwear -> Footwear, Headwear -> Headwear, Glasses -> Glasses;
//   body: Hair, Eyebrows (body types with a bust value above 0), FacialHair
//   (bust value 0), Ears, Eyes, FaceLength, Nose, Cheeks, Lips, Jaw.
//
// One outfit randomisation hands every slider the same colour list: eight
// decimal integers joined by "," (brightness index, then base indices; see
// drawColorList).

#include <cstdint>
#include <memory>
#include <string>

#include "avatar/editor/AvatarCustomizationScreen.h"
#include "avatar/editor/AvatarCustomizationSlider.h"
#include "avatar/editor/IsolatedBubbleSettings.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

struct ViewModeChanged;

class AvatarCustomizationScreenOptions : public AvatarCustomizationScreen {
public:
    enum RandomiseFlags : std::int32_t {
        RandomNone = 0,
        Glasses = 1,
        Jacket = 2,
        Top = 4,
        Bottoms = 8,
        Footwear = 16,
        Headwear = 32,
        AllOutfit = 63,
    };
    static constexpr std::int32_t kBubbles = Back | Save | Info | Recenter | TiltDrag | Rotate;
    static constexpr int kMaxBadge = 99;
    static constexpr const char* kBodyScreen = "BodyEditScreen";
    static constexpr const char* kOutfitScreen = "OutfitEditScreen";

    // --- Scene data ---
    std::shared_ptr<Engine::Sprite> m_options_body_sprite;
    std::shared_ptr<Engine::Sprite> m_options_outfit_sprite;
    std::shared_ptr<Engine::Sprite> m_outfit_randomize_sprite;
    std::shared_ptr<Engine::Sprite> m_body_randomize_sprite;
    IsolatedBubbleSettings m_random_outfit_settings;
    IsolatedBubbleSettings m_random_body_settings;

    // --- State ---
    Engine::Ref<BubbleNode2> m_body_bubble;
    Engine::Ref<BubbleNode2> m_outfit_bubble;
    Engine::Ref<BubbleNode2> m_randomize_outfit_bubble;
    Engine::Ref<BubbleNode2> m_randomize_body_bubble;
    Engine::Ref<BubbleNode2> m_body_new_indicator;
    Engine::Ref<BubbleNode2> m_outfit_new_indicator;
    bool m_intro_done = false;
    bool m_random_warned = false;
    std::string m_on_first_entry_avatar_definition;
    // The warning dialog while it is up.
    Engine::Ref<DialogBox> m_warn_dialog;

    // The outfit kind a flag covers (Other for none).
    static AvatarCustomizationSlider::Kind OutfitKind(RandomiseFlags flag);
    // Whether randomising the body touches a slider of this kind, for a body
    // type with this bust value.
    static bool RandomisesBodyKind(AvatarCustomizationSlider::Kind kind, float bust);
    // The colour list of one outfit randomisation.
    static std::string drawColorList();
    // The badge text for a count (none below 1).
    static std::string BadgeText(std::int32_t count);

    Engine::Coroutine onShutterClosed() override;
    void onShow() override;
    void onHide() override;

    void randomiseOutfit(std::int32_t flags);
    void randomiseBody();
    Engine::Coroutine randomiseOutfitTask();
    Engine::Coroutine randomiseBodyTask();
    void setNewCustomizableIndicators();
    std::int32_t getNewBodyCustomizables() const;
    std::int32_t getNewOutfitCustomizables() const;
    void onBackFromOptions(BubbleNode2* bubble);
    void onConfirmInOptions(BubbleNode2* bubble);
    void onOpenHelp();
    Engine::Coroutine spawnFirstTimerIntro();
    void OnViewModeChanged(const void* sender, ViewModeChanged& e);

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationScreenOptions>& f);

protected:
    void Wake() override;
    void OnDestroy() override;

private:
    Engine::Coroutine randomiseTask(bool outfit);
    Engine::Coroutine backFromOptionsTask();
    BubbleNode2* squareBubble(const std::string& name, const Engine::Vector2& at, const Engine::Vector2& size,
                              const std::shared_ptr<Engine::Sprite>& icon, BubbleAction action);
    void badge(Engine::Ref<BubbleNode2>& slot, BubbleNode2* on, const char* name, float angle, std::int32_t count);
    std::int32_t countNew(const char* screen) const;
    bool m_view_subscribed = false;
};

}  // namespace Zorvik
