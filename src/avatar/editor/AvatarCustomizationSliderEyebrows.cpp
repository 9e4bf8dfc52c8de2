/*
 * Keeps a brow edit in three layers: current values, shown on the avatar as they change, the last
 * confirmed pattern and shape, and the revert values that a full cancel restores. Waking loads the
 * catalogue lists and binds the colour, pattern and prominence callbacks; opening then copies the
 * avatar's state into the slider. The pattern and colours live in m_eyebrows but the shape in
 * m_brows, so both parts of the clothes must be kept in step. Edits to the open avatar end with a
 * queued rejig.
 */
#include "avatar/editor/AvatarCustomizationSliderEyebrows.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationEditScreen.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/ComponentRegistry.h"
#include "ui/bubbles/BubbleNode2.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderEyebrows, "Zorvik.AvatarCustomizationSliderEyebrows");

namespace Zorvik {

namespace {

// Adds a first colour set when the avatar has none, so callers get a non-null pointer even for a
// bare avatar. It points into the vector, so don't hold it across anything that may grow m_colors.
Customizable::ColorSet* BrowColors(ChangeClothes& clothes) {
    auto& colors = clothes.m_eyebrows.m_colors;
    if (colors.empty()) colors.emplace_back();
    return &colors[0];
}

}  // namespace

void AvatarCustomizationSliderEyebrows::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderEyebrows>& f) {
    AddSliderSceneFields(f);
    f.Add("m_pattern_icon_override", &AvatarCustomizationSliderEyebrows::m_pattern_icon_override);
    f.Add("m_eyebrow_shape_icon", &AvatarCustomizationSliderEyebrows::m_eyebrow_shape_icon);
}

void AvatarCustomizationSliderEyebrows::Wake() {
    AvatarCustomizationSlider::Wake();
    m_slider_name = LocalString::Get(LocalizedStrings::AvatarCust_2_0_Opt_Eyebrows).value_or(std::string());
    m_current_pattern_group = kPatternGroup;
    m_blend_group_name = kBlendGroup;
    // With no database the lists are not filled here, and applyPattern() then falls back to its
    // own copy of a chosen pattern.
    if (AvatarCustomizationDatabase* db = database()) {
        m_blends = db->getAllBlendShapeSets(kBlendGroup, false);
        m_patterns = db->getAllPatterns(kPatternGroup, false);
    }
    bindColorAction(&AvatarCustomizationSliderEyebrows::setMainColor);
    bindPatternAction(&AvatarCustomizationSliderEyebrows::applyPattern);
    Engine::Ref<AvatarCustomizationSliderEyebrows> self(this);
    if (AvatarCustomizationMenu2::exists()) m_optional_color = AvatarCustomizationMenu2::instance()->m_square_bg_color;
    m_optional_icon = m_eyebrow_shape_icon;
    m_optional_iconIndex = kProminenceIconIndex;
    m_optional_action = [self](BubbleNode2* b) {
        if (self) self->onShowProminence(b);
    };
}

// Replaces slot 0 only and leaves further patterns alone. The avatar shares the pointer with the
// slider rather than getting a copy. No rejig is queued here, so each caller queues the one it
// needs.
void AvatarCustomizationSliderEyebrows::setAvatarPattern(const std::shared_ptr<Zorvik::Pattern>& pattern) {
    ChangeClothes* clothes = m_avatar_clothes.get();
    if (!clothes) return;
    auto& patterns = clothes->m_eyebrows.m_patterns;
    if (patterns.empty())
        patterns.push_back(pattern);
    else
        patterns[0] = pattern;
}

void AvatarCustomizationSliderEyebrows::onOpenSlider() {
    AvatarCustomizationSlider::onOpenSlider();
    ChangeClothes* clothes = m_avatar_clothes.get();
    if (!clothes) return;
    const auto& patterns = clothes->m_eyebrows.m_patterns;
    // An avatar without a pattern leaves these three fields as they were. Setting m_temp_pattern
    // too means that backing out before any confirmation returns to the pattern found at opening.
    if (!patterns.empty() && patterns[0]) m_revert_pattern = m_current_pattern = m_temp_pattern = patterns[0];
    m_current_pattern_group = kPatternGroup;
    m_current_blend = m_revert_blend = clothes->m_brows.m_blend_set;
    Customizable::ColorSet* colors = BrowColors(*clothes);
    for (int k = 0; k < 3; ++k) {
        m_revert_colors[static_cast<std::size_t>(k)].clone(colors->at(k));
        m_current_colors[static_cast<std::size_t>(k)].clone(colors->at(k));
    }
    // The arrow positions are worked out from the current blend and pattern, so both have to be
    // loaded first.
    refreshBlendIndex();
    refreshPatternIndex();
}

void AvatarCustomizationSliderEyebrows::setPatternIndex(std::int32_t index) {
    // The base call comes first because it picks m_current_pattern for the index, which the next
    // line puts on the avatar.
    AvatarCustomizationSlider::setPatternIndex(index);
    setAvatarPattern(m_current_pattern);
    if (ChangeClothes* clothes = m_avatar_clothes.get()) clothes->queueRejig(RejigMask::Eyebrows);
}

void AvatarCustomizationSliderEyebrows::setBlendIndex(std::int32_t index) {
    AvatarCustomizationSlider::setBlendIndex(index);
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        clothes->m_brows.m_blend_set = m_current_blend;
        clothes->queueRejig(RejigMask::Eyebrows);
    }
}

void AvatarCustomizationSliderEyebrows::setMainColor(ColorCode& code) {
    m_current_colors[0].clone(code);
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        BrowColors(*clothes)->m_main.clone(m_current_colors[0]);
        clothes->queueRejig(RejigMask::All);
    }
}

// Null entries are skipped and, should several match, the last one wins. A pattern missing from
// the catalogue is copied to the heap, so the slider and avatar don't depend on the caller's
// reference.
void AvatarCustomizationSliderEyebrows::applyPattern(const Zorvik::Pattern& pattern) {
    // The catalogue's own entry when it has it, so the arrows find it.
    std::shared_ptr<Zorvik::Pattern> chosen;
    for (const auto& p : m_patterns)
        if (p && p->isSameAs(pattern)) chosen = p;
    if (!chosen) chosen = std::make_shared<Zorvik::Pattern>(pattern);
    m_current_pattern = chosen;
    setAvatarPattern(chosen);
    if (ChangeClothes* clothes = m_avatar_clothes.get()) clothes->queueRejig(RejigMask::All);
}

void AvatarCustomizationSliderEyebrows::turnAvatar(float degrees) {
    if (ZorvikDynamicReality::isAR()) return;
    if (AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance())
        controls->m_target_rotation = degrees;
}

void AvatarCustomizationSliderEyebrows::onShowProminence(BubbleNode2*) {
    AvatarCustomizationEditScreen* screen = m_screen.get();
    if (!screen) return;
    // Opening does not set m_temp_blend, so it is taken here: leaving the arrows unconfirmed
    // returns to the shape they started from.
    m_temp_blend = m_current_blend;
    screen->m_current_arrows_type = BlendBased;
    screen->prepForEditArrows();
    screen->createEditArrowsArea(AvatarCustomizationEditScreen::EditTarget::Blend);
    turnAvatar(kProminenceAngle);
    // Both actions must be saved before the bubbles are replaced below. The wrappers read these
    // members when tapped, so saving afterwards could make a wrapper call itself.
    m_optional_back_action = screen->m_back_bubble ? screen->m_back_bubble->GetAction() : BubbleAction{};
    m_optional_save_action = screen->m_save_bubble ? screen->m_save_bubble->GetAction() : BubbleAction{};
    Engine::Ref<AvatarCustomizationSliderEyebrows> self(this);
    screen->createBackBubble(false, [self](BubbleNode2* b) {
        if (!self) return;
        turnAvatar(kFacingAngle);
        // The action is copied to a local before the call, so it stays alive even if running it
        // changes the member.
        if (BubbleAction back = self->m_optional_back_action) back(b);
    });
    screen->createSaveBubble(false, [self](BubbleNode2* b) {
        if (!self) return;
        turnAvatar(kFacingAngle);
        if (BubbleAction save = self->m_optional_save_action) save(b);
    });
}

void AvatarCustomizationSliderEyebrows::onConfirmSelection() {
    m_temp_blend = m_current_blend;
    m_temp_pattern = m_current_pattern;
}

// Undoes one tool's steps and leaves colours and the other tool alone. Open with pattern P1,
// confirm P2, step to P3: this returns to P2, while onRevertChanges() returns to P1. The slider's
// own fields are restored even when there are no clothes.
void AvatarCustomizationSliderEyebrows::revertSliderOnly(Type type) {
    ChangeClothes* clothes = m_avatar_clothes.get();
    if (type == BlendBased) {
        m_current_blend = m_temp_blend;
        if (clothes) clothes->m_brows.m_blend_set = m_temp_blend;
        refreshBlendIndex();
    } else if (type == PatternBased) {
        m_current_pattern = m_temp_pattern;
        setAvatarPattern(m_temp_pattern);
        refreshPatternIndex();
    }
    if ((type == BlendBased || type == PatternBased) && clothes) clothes->queueRejig(RejigMask::All);
}

// Commits by moving the revert point up to the current values, then running the revert path, which
// writes them to the avatar. With revert A and current B, both end as B. Calling onRevertChanges()
// before the copies would throw the edit away.
void AvatarCustomizationSliderEyebrows::onApplyChanges() {
    for (std::size_t k = 0; k < 3; ++k) m_revert_colors[k].clone(m_current_colors[k]);
    m_revert_pattern = m_current_pattern;
    m_revert_blend = m_current_blend;
    onRevertChanges();
}

void AvatarCustomizationSliderEyebrows::onRevertChanges() {
    AvatarCustomizationSlider::onRevertChanges();
    ChangeClothes* clothes = m_avatar_clothes.get();
    if (!clothes) return;
    Customizable::ColorSet* colors = BrowColors(*clothes);
    for (int k = 0; k < 3; ++k) colors->at(k).clone(m_revert_colors[static_cast<std::size_t>(k)]);
    setAvatarPattern(m_revert_pattern);
    clothes->m_brows.m_blend_set = m_revert_blend;
    clothes->queueRejig(RejigMask::Eyebrows);
}

void AvatarCustomizationSliderEyebrows::randomizeAvatar(ChangeClothes& target, const std::string&, const std::string&) {
    AvatarCustomizationDatabase* db = database();
    const auto blends = db ? db->getAllBlendShapeSets(kBlendGroup, false) : std::vector<std::shared_ptr<BlendShapeSet>>{};
    const auto patterns = db ? db->getAllPatterns(kPatternGroup, false) : std::vector<std::shared_ptr<Zorvik::Pattern>>{};
    // The index is used only when its draw succeeds, so a missing database or an empty list keeps
    // the target's shape or pattern. Shape and pattern are drawn separately.
    std::int32_t i = 0;
    if (drawRandomIndex(blends.size(), "the \"Brows\" shape", i)) target.m_brows.m_blend_set = blends[static_cast<std::size_t>(i)];
    if (drawRandomIndex(patterns.size(), "the \"Eyebrows\" pattern", i)) {
        auto& list = target.m_eyebrows.m_patterns;
        if (list.empty())
            list.push_back(patterns[static_cast<std::size_t>(i)]);
        else
            list[0] = patterns[static_cast<std::size_t>(i)];
    }
    // The brow main colour is not drawn but follows the hair's first colour set, so the hair
    // should already have its final colour. Without hair colours the brows keep theirs.
    if (!target.m_hair.m_colors.empty()) BrowColors(target)->m_main.clone(target.m_hair.m_colors[0].m_main);
}

}  // namespace Zorvik
