/*
 * Gives one row of the avatar editor its behaviour: choosing among items, patterns, blend sets or
 * a plain number, with up to three colours, next to a revert copy of the same choices. Wake copies
 * the revert values into the current ones, the index setters move the current choice and mark
 * entries as seen, and the revert methods copy back. Which list counts is decided by
 * getSliderType, which the badge count and the colour and expand masks build on. Choices are found
 * in their lists by pointer, so the indices have to be refreshed whenever a choice or list is
 * replaced. Changes reach the avatar through queued rejigs or the pattern action.
 */
#include "avatar/editor/AvatarCustomizationSlider.h"

#include <algorithm>
#include <stdexcept>

#include "avatar/assembly/catalogue/MeshBoneSet.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/editor/AvatarCustomizationEditScreen.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "backend/Profile.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"

namespace Zorvik {

namespace {

// Translates the catalogue's text flags into the bits that the colour masks are built from. A set
// with C1 and C3 gives Color1 | Color3, and a set with none of the three gives 0.
std::int32_t FlagMask(const FlagSet& flags) {
    std::int32_t m = 0;
    if (flags.hasFlag("C1")) m |= AvatarCustomizationSlider::Color1;
    if (flags.hasFlag("C2")) m |= AvatarCustomizationSlider::Color2;
    if (flags.hasFlag("C3")) m |= AvatarCustomizationSlider::Color3;
    return m;
}

// Checked access for the index setters: a negative index, one past the end and a null entry all
// throw out_of_range. The setters call it before they write anything, so a bad index leaves the
// slider as it was.
template <class T>
T& At(std::vector<std::shared_ptr<T>>& list, std::int32_t index, const char* what) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() || !list[static_cast<std::size_t>(index)])
        throw std::out_of_range(std::string(what) + " index " + std::to_string(index) + " out of range");
    return *list[static_cast<std::size_t>(index)];
}

}  // namespace

void AvatarCustomizationSlider::RegisterFields(Engine::ComponentFields<AvatarCustomizationSlider>& f) {
    using S = AvatarCustomizationSlider;
    f.Add("m_zoom_level_name", &S::m_zoom_level_name);
    f.Add("m_style_icon_override", &S::m_style_icon_override);
    f.Add("m_pattern_icon_override", &S::m_pattern_icon_override);
    f.Add("m_color_icon_override", &S::m_color_icon_override);
    f.Add("m_color_wheel_stereo_y_offset", &S::m_color_wheel_stereo_y_offset);
    f.Add("m_edit_arrows_y_offset", &S::m_edit_arrows_y_offset);
}

// The edit screen's own database wins over the shared instance. The result is null when neither is
// there, so callers have to test it.
AvatarCustomizationDatabase* AvatarCustomizationSlider::database() const {
    if (AvatarCustomizationEditScreen* screen = m_screen.get())
        if (screen->m_database) return screen->m_database.get();
    return AvatarCustomizationDatabase::exists() ? AvatarCustomizationDatabase::instance() : nullptr;
}

// Returns false and leaves index untouched when there is nothing to draw from. The warning is
// logged once per slider, whatever list was empty. The count is capped at 2^30 so that the cast to
// a signed 32-bit value cannot turn negative.
bool AvatarCustomizationSlider::drawRandomIndex(std::size_t count, const std::string& what, std::int32_t& index) {
    if (count == 0) {
        if (!m_logged_empty_draw)
            Engine::Debug::LogWarning("Nothing to randomise " + what + " from: the catalogue has no entries; it stays as it was");
        m_logged_empty_draw = true;
        return false;
    }
    index = StrongRandom::GetInt(static_cast<std::int32_t>(std::min<std::size_t>(count, 1u << 30)));
    return true;
}

// Returns null only for an empty list; a null entry that gets chosen comes back as a blank item
// instead. With skip_not_random, null entries and items that opt out of randomising are drawn
// again.
std::shared_ptr<AvatarPackageItem> AvatarCustomizationSlider::drawRandomItem(
    const std::vector<std::shared_ptr<AvatarPackageItem>>& items, const std::string& what, bool skip_not_random) {
    std::int32_t i = 0;
    if (!drawRandomIndex(items.size(), what, i)) return nullptr;
    for (int draws = 1; skip_not_random; ++draws) {
        const auto& item = items[static_cast<std::size_t>(i)];
        if (item && !item->ignoreInRandomise()) break;
        // Bounds the redrawing, since a list in which no item may be randomised would otherwise
        // loop forever. After kMaxRandomDraws misses the first eligible item in list order is
        // taken, and a blank item if there is none.
        if (draws >= kMaxRandomDraws) {
            for (const auto& other : items)
                if (other && !other->ignoreInRandomise()) return other;
            return std::make_shared<AvatarPackageItem>();
        }
        i = StrongRandom::GetInt(static_cast<std::int32_t>(std::min<std::size_t>(items.size(), 1u << 30)));
    }
    const auto& chosen = items[static_cast<std::size_t>(i)];
    return chosen ? chosen : std::make_shared<AvatarPackageItem>();
}

// The list is fetched only while it is empty, but the type is stored on each call, so a slider has
// to keep asking for the same type. Without a database the list stays empty and the next call
// tries again.
const std::vector<std::shared_ptr<AvatarPackageItem>>& AvatarCustomizationSlider::ensureItems(AvatarCustomizationDatabase::ItemType type) {
    m_item_type = type;
    if (m_items.empty())
        if (AvatarCustomizationDatabase* db = database()) m_items = db->getAllCustomizationElements(type);
    return m_items;
}

// The draw is one of 0 to 99, so the 50 values from 50 to 99 give true.
bool AvatarCustomizationSlider::halfTheTime() { return StrongRandom::GetInt(100) >= 50; }

// Replaces only the first pattern and keeps any further ones; an empty list grows to one entry.
void AvatarCustomizationSlider::setFirstPattern(ItemCustomizable& part, const std::shared_ptr<Zorvik::Pattern>& pattern) {
    if (part.m_patterns.empty())
        part.m_patterns.push_back(pattern);
    else
        part.m_patterns[0] = pattern;
}

// Never null: a part with no pattern, or a null first one, yields a fresh blank pattern that is
// not stored in the part.
std::shared_ptr<Zorvik::Pattern> AvatarCustomizationSlider::firstPattern(const ItemCustomizable& part) {
    if (!part.m_patterns.empty() && part.m_patterns[0]) return part.m_patterns[0];
    return std::make_shared<Zorvik::Pattern>();
}

// Swaps a pattern for the equal entry of this slider's own list. refreshPatternIndex compares
// pointers, so an equal copy would not be found there. A pattern that is not in the list comes
// back as a new copy.
std::shared_ptr<Zorvik::Pattern> AvatarCustomizationSlider::catalogueEntry(const Zorvik::Pattern& pattern) const {
    for (const auto& p : m_patterns)
        if (p && p->isSameAs(pattern)) return p;
    return std::make_shared<Zorvik::Pattern>(pattern);
}

void AvatarCustomizationSlider::queueBits(std::uint32_t bits) const {
    if (ChangeClothes* clothes = m_avatar_clothes.get()) clothes->queueRejig(bits);
}

// Gives a part the default pattern for a newly chosen item. A mesh with a unique texture takes no
// pattern from a group: the part's first pattern is then blanked or left alone, as
// empty_when_unique says. Without a main mesh, a database or any pattern in the group, the first
// pattern becomes a blank one.
void AvatarCustomizationSlider::takeGroupsFirstPattern(ItemCustomizable& part, const AvatarPackageItem& item,
                                                       bool empty_when_unique) const {
    const MeshBoneSet* mesh = mainMesh(&item);
    if (mesh && mesh->hasUniqueTexture()) {
        if (empty_when_unique) setFirstPattern(part, std::make_shared<Zorvik::Pattern>());
        return;
    }
    AvatarCustomizationDatabase* db = database();
    const auto patterns = db && mesh ? db->getAllPatterns(mesh->m_pattern_group, false) : std::vector<std::shared_ptr<Zorvik::Pattern>>{};
    setFirstPattern(part, !patterns.empty() && patterns[0] ? patterns[0] : std::make_shared<Zorvik::Pattern>());
}

// Parses a colour list strictly: exactly eight decimal fields, or an empty vector for anything
// else. Signs, spaces and empty fields are refused, and the limit of four digits keeps stoi from
// overflowing.
std::vector<int> AvatarCustomizationSlider::colorFields(const std::string& colors) {
    std::vector<int> fields;
    std::size_t start = 0;
    // The test is <= so that an empty field after a trailing comma is still seen. For "1,2," start
    // reaches 4, the size of the string, the field there is empty and the list is refused. After a
    // proper last field start is size + 1 and the loop ends.
    while (start <= colors.size()) {
        const std::size_t comma = std::min(colors.find(',', start), colors.size());
        const std::string field = colors.substr(start, comma - start);
        if (field.empty() || field.size() > 4 || field.find_first_not_of("0123456789") != std::string::npos) return {};
        fields.push_back(std::stoi(field));
        start = comma + 1;
    }
    if (fields.size() != 8) return {};
    return fields;
}

// Looks the indices up in the colour set that the given colour belongs to, so one pair of indices
// can give different colours on different parts. A colour without a set is returned as a copy,
// unchanged.
ColorCode AvatarCustomizationSlider::colorOf(ColorCode& like, int base, int brightness) {
    if (!like.m_color_set) return like.clone();
    return like.m_color_set->getColor(base, brightness);
}

// The revert values must be in place before this runs, since the current ones are copied from them
// here. Items, patterns and blends are shared by pointer, but colours are cloned into the slider's
// own objects so that editing one does not alter its revert colour.
void AvatarCustomizationSlider::Wake() {
    m_screen = Engine::Ref<AvatarCustomizationEditScreen>(gameObject()->GetComponent<AvatarCustomizationEditScreen>());
    if (AvatarCustomizationMenu2::exists())
        m_avatar_clothes = AvatarCustomizationMenu2::instance()->m_editable_avatar;
    m_current_blend = m_revert_blend;
    m_current_item = m_revert_item;
    m_current_pattern = m_revert_pattern;
    m_current_index = m_revert_index;
    for (std::size_t k = 0; k < 3; ++k) m_current_colors[k].clone(m_revert_colors[k]);
}

// Returns a count, not a yes or no. It follows getSliderType, so a list with fewer than two
// entries reports 0 even if its entry is new.
std::int32_t AvatarCustomizationSlider::hasNewCustomizables() {
    AvatarCustomizationDatabase* db = database();
    if (!db) return 0;
    switch (getSliderType()) {
        case ItemBased: return db->getNewCustomizablesForItemType(m_item_type);
        case PatternBased: return db->getNewCustomizablesCountForPatternGroup(m_current_pattern_group);
        case BlendBased: return db->getNewCustomizablesCountForBlendGroup(m_blend_group_name);
        default: return 0;
    }
}

// Takes the menu's editable avatar afresh, so that rejigs queued from here on go to the present
// avatar and not to the one found in Wake.
void AvatarCustomizationSlider::onOpenSlider() {
    if (AvatarCustomizationMenu2::exists())
        m_avatar_clothes = AvatarCustomizationMenu2::instance()->m_editable_avatar;
}

// A visible option is told to go through its bubble; one that is inactive or has no bubble is
// destroyed directly. Clearing the references makes a second call return at once and stops
// markAsSeen from touching the old label.
void AvatarCustomizationSlider::destroySlider() {
    Engine::GameObject* option = m_option.get();
    if (!option) return;
    if (option->activeInHierarchy() && m_option_bubble)
        m_option_bubble->OnBecomeDestroyed();
    else
        Engine::Object::Destroy(option);
    m_option.reset();
    m_option_bubble.reset();
    m_new_counter_text.reset();
}

// The order of the tests decides, and a list counts only from two entries up, as one entry offers
// no choice. Items need a valid item type and patterns need INVALID: a slider with a valid type,
// one item and five patterns is therefore not pattern based, but blend or single value based.
AvatarCustomizationSlider::Type AvatarCustomizationSlider::getSliderType() {
    using IT = AvatarCustomizationDatabase::ItemType;
    if (m_items.size() >= 2 && m_item_type != IT::INVALID) return ItemBased;
    if (m_patterns.size() >= 2 && m_item_type == IT::INVALID) return PatternBased;
    if (m_blends.size() >= 2 && m_blend_group_name != "NULL") return BlendBased;
    return SingleValueBased;
}

// UNIQUE is the group name refreshPattern sets for a mesh with its own texture. Without an apply
// action a chosen pattern could not reach the avatar, so the slider then offers none.
bool AvatarCustomizationSlider::hasEditablePatterns() {
    return m_apply_pattern_action && m_patterns.size() >= 2 && m_current_pattern_group != "UNIQUE" &&
           m_current_pattern_group != "NULL" && !m_current_pattern_group.empty();
}

bool AvatarCustomizationSlider::hasChanges() {
    for (std::size_t k = 0; k < 3; ++k)
        if (m_current_colors[k] != m_revert_colors[k]) return true;
    // Blend sets and items are compared by pointer, while patterns are compared by content below,
    // so an equal copy of the revert pattern does not count as a change.
    if (m_current_blend != m_revert_blend || m_current_item != m_revert_item) return true;
    if (!m_current_pattern || !m_revert_pattern) return m_current_pattern != m_revert_pattern;
    if (!m_current_pattern->isSameAs(*m_revert_pattern)) return true;
    return m_current_index != m_revert_index;
}

AvatarCustomizationSlider::ColorMask AvatarCustomizationSlider::getCurrentItemColorMask() const {
    if (!m_current_item) return NoColor;
    std::int32_t m = 0;
    for (const MeshBoneSet& set : m_current_item->m_mesh_list) m |= FlagMask(set.m_flagset);
    return static_cast<ColorMask>(m);
}

// Starts at the second mesh, because the main mesh is also limited by its pattern and is handled
// by getMainMeshPatternCombinedColorMask.
AvatarCustomizationSlider::ColorMask AvatarCustomizationSlider::getAdditionalMeshColorMask() const {
    if (!m_current_item || m_current_item->m_mesh_list.size() < 2) return NoColor;
    std::int32_t m = 0;
    for (std::size_t i = 1; i < m_current_item->m_mesh_list.size(); ++i) m |= FlagMask(m_current_item->m_mesh_list[i].m_flagset);
    return static_cast<ColorMask>(m);
}

// A main mesh with a unique texture does not use the pattern, so the item's own flags stand in for
// the pattern's and the later intersection does not remove colours.
AvatarCustomizationSlider::ColorMask AvatarCustomizationSlider::getCurrentPatternColorMask() const {
    if (m_current_item && !m_current_item->m_mesh_list.empty() && m_current_item->m_mesh_list[0].hasUniqueTexture())
        return getCurrentItemColorMask();
    return m_current_pattern ? static_cast<ColorMask>(FlagMask(m_current_pattern->m_flagset)) : NoColor;
}

AvatarCustomizationSlider::ColorMask AvatarCustomizationSlider::getMainMeshPatternCombinedColorMask() const {
    if (!m_current_item || m_current_item->m_mesh_list.empty()) return NoColor;
    return static_cast<ColorMask>(FlagMask(m_current_item->m_mesh_list[0].m_flagset) & getCurrentPatternColorMask());
}

// 2 << k yields 2, 4 and 8 for the three actions. These must stay equal to Color1, Color2 and
// Color3, because the result is intersected with masks built from those names.
AvatarCustomizationSlider::ColorMask AvatarCustomizationSlider::getActionBasedColorMask() const {
    std::int32_t m = 0;
    for (int k = 0; k < 3; ++k)
        if (m_color_actions[static_cast<std::size_t>(k)]) m |= 2 << k;
    return static_cast<ColorMask>(m);
}

// Offers a colour only if an action can apply it and the look uses it. Example with all three
// actions set: the main mesh has C1 and C2, its pattern C1, and a second mesh C3. The main part
// gives Color1, the second adds Color3, so Color2 is not offered. With the main mesh alone only
// Color1 remains.
AvatarCustomizationSlider::ColorMask AvatarCustomizationSlider::getCombinedColorMask() {
    const Type type = getSliderType();
    std::int32_t m = 0;
    if ((type == ItemBased && m_current_item && m_current_item->m_id == "NULL") ||
        (type == PatternBased && m_current_pattern && m_current_pattern->m_name == "NULL")) {
        m = 0;
    } else if (m_current_item && m_current_item->m_mesh_list.size() >= 2) {
        m = getActionBasedColorMask() & (getMainMeshPatternCombinedColorMask() | getAdditionalMeshColorMask());
    } else {
        m = getActionBasedColorMask() & getCurrentItemColorMask() & getCurrentPatternColorMask();
    }
    // Custom colours are added last, so they stay available even when the choice is the "NULL"
    // entry and the rest of the mask is 0.
    return static_cast<ColorMask>(m | getCustomColorMask());
}

// Restores the whole slider but queues no rejig, unlike revertSliderOnly. The item comes first
// because its mesh decides the pattern group, and the indices come last because they are looked up
// from the restored choices.
void AvatarCustomizationSlider::onRevertChanges() {
    m_current_item = m_revert_item;
    if (m_revert_item && m_revert_item->m_id != "NULL") {
        refreshPattern(m_revert_item->m_mesh_list.empty() ? nullptr : &m_revert_item->m_mesh_list[0]);
        // The revert pattern is taken back only if it belongs to the group that the reverted item
        // uses; otherwise the current pattern stays as refreshPattern left it.
        if (m_revert_pattern && m_revert_pattern->m_group == m_current_pattern_group) m_current_pattern = m_revert_pattern;
    } else {
        m_current_pattern = m_revert_pattern;
    }
    for (std::size_t k = 0; k < 3; ++k) m_current_colors[k].clone(m_revert_colors[k]);
    m_current_blend = m_revert_blend;
    m_current_index = m_revert_index;
    refreshItemIndex();
    refreshPatternIndex();
    refreshBlendIndex();
}

// Restores just the one kind of value and leaves the colours and the other choices alone.
// Reverting an item can still change the pattern, as refreshPattern applies the first pattern of a
// new group.
void AvatarCustomizationSlider::revertSliderOnly(Type type) {
    switch (type) {
        case ItemBased:
            m_current_item = m_revert_item;
            refreshItemIndex();
            refreshPattern(m_current_item && !m_current_item->m_mesh_list.empty() ? &m_current_item->m_mesh_list[0] : nullptr);
            break;
        case PatternBased:
            m_current_pattern = m_revert_pattern;
            refreshPatternIndex();
            break;
        case BlendBased:
            m_current_blend = m_revert_blend;
            refreshBlendIndex();
            break;
        case SingleValueBased: m_current_index = m_revert_index; break;
        default: break;
    }
    if (ChangeClothes* clothes = m_avatar_clothes.get()) clothes->queueRejig(kRejigAll);
}

// The count is kept in step with the bits set in mask. An item slider with colours and editable
// patterns gives Style | Color | Pattern and 3. A pattern based slider already steps through its
// patterns with Style, so Pattern is not added for it.
std::int32_t AvatarCustomizationSlider::getExpandRequirements(std::int32_t& mask) {
    // Every kind of value has its arrows; a slider of no kind (a colour
    // only, like the skin) offers none.
    mask = NoBubble;
    std::int32_t count = 0;
    if (getSliderType() != None) {
        mask = Style;
        count = 1;
    }
    if (getCombinedColorMask() != NoColor) {
        mask |= Color;
        ++count;
    }
    if (hasEditablePatterns() && getSliderType() != PatternBased) {
        mask |= Pattern;
        ++count;
    }
    if (m_optional_action) {
        mask |= Optional;
        ++count;
    }
    return count;
}

// Only records the choice and marks it as seen. It neither refreshes the patterns for the new mesh
// nor queues a rejig, so the caller has to do both where needed.
void AvatarCustomizationSlider::setItemIndex(std::int32_t index) {
    AvatarPackageItem& item = At(m_items, index, "item");
    m_item_index = index;
    m_current_item = m_items[static_cast<std::size_t>(index)];
    markAsSeen(item);
}

void AvatarCustomizationSlider::setPatternIndex(std::int32_t index) {
    Zorvik::Pattern& pattern = At(m_patterns, index, "pattern");
    m_pattern_index = index;
    m_current_pattern = m_patterns[static_cast<std::size_t>(index)];
    markAsSeen(pattern);
}

void AvatarCustomizationSlider::setBlendIndex(std::int32_t index) {
    BlendShapeSet& blend = At(m_blends, index, "blend set");
    m_blend_index = index;
    m_current_blend = m_blends[static_cast<std::size_t>(index)];
    markAsSeen(blend);
}

// No list stands behind this value, so it is stored without a range check and nothing is marked as
// seen.
void AvatarCustomizationSlider::setValueIndex(std::int32_t index) { m_current_index = index; }

// At 0 or below the whole option is deactivated, not merely transparent, which also sends
// destroySlider down its direct path.
void AvatarCustomizationSlider::setAlpha(float alpha) {
    Engine::GameObject* option = m_option.get();
    if (!option) return;
    option->SetActive(alpha > 0);
    if (BubbleNode2* bubble = m_option_bubble.get()) bubble->SetAlpha(alpha);
}

float AvatarCustomizationSlider::getAlpha() const {
    const BubbleNode2* bubble = m_option_bubble.get();
    return bubble && bubble->canvasGroup ? bubble->canvasGroup->alpha : 0.0f;
}

// Builds the option from the menu's template and hangs it under the avatar's bubbles. A missing
// menu, bubble UI or template ends it before anything is instantiated. It does not look for an
// existing option, so call destroySlider first when building again.
void AvatarCustomizationSlider::createOptionBox() {
    AvatarCustomizationMenu2* menu = AvatarCustomizationMenu2::exists() ? AvatarCustomizationMenu2::instance() : nullptr;
    NodeUI* ui = menu ? menu->m_on_avatar_bubbles.get() : nullptr;
    if (!menu || !ui || !menu->m_customisation_option_template) return;
    Engine::GameObject* option = Engine::Instantiate(menu->m_customisation_option_template);
    if (!option) return;
    option->SetName(k_option_prefix + m_slider_name);
    Engine::Transform* container = ui->nodes ? ui->nodes->transform() : ui->transform();
    option->transform()->SetParent(container, false);
    if (auto* rect = option->GetComponent<Engine::RectTransform>()) rect->SetAnchoredPosition3D(Engine::Vector3(0, 0, 0));
    option->transform()->SetLocalRotation(Engine::Quaternion::identity);
    m_option = Engine::Ref<Engine::GameObject>(option);
    BubbleNode2* bubble = option->GetComponentInChildren<BubbleNode2>(true);
    m_option_bubble = Engine::Ref<BubbleNode2>(bubble);
    if (!bubble) return;
    // The bubble takes the option's name so that input finds it as an option.
    bubble->gameObject()->SetName(k_option_prefix + m_slider_name);
    bubble->SetUI(ui);
    const float centre = m_screen ? m_screen->m_offset_to_center : 85.0f;
    const float height = m_screen ? m_screen->m_slider_height : 85.0f;
    // The option starts two slider heights below the centre offset. With the fallback values that
    // is 85 - 2 * 85 = -85.
    bubble->InitIsolated(BubbleType::Select, Engine::Vector2(0, centre - 2 * height));
    bubble->SetTitleText(m_slider_name);
    bubble->SetIconBG(menu->m_option_inactive_color);
    bubble->selectedZShift = 0;
    bubble->selectedGrowFactor = 0.05f;
    bubble->SkipTransition(BubbleNode2::GraphState::Isolated);
    Engine::Image* badge = bubble->badge.get();
    m_new_counter_text = Engine::Ref<Engine::RichTextLabel>(badge ? badge->gameObject()->GetComponentInChildren<Engine::RichTextLabel>(true)
                                                                  : nullptr);
    // A first-time edit shows no badge, which matches markAsSeen, where nothing is recorded during
    // such an edit.
    const std::int32_t count = menu->FirstTimeEdit ? 0 : hasNewCustomizables();
    if (badge) {
        badge->gameObject()->SetActive(count >= 1);
        badge->SetEnabled(count >= 1);
    }
    if (count >= 1 && m_new_counter_text) m_new_counter_text->text = std::to_string(std::min(count, 99));
    // Starting from the revert pattern's group keeps refreshPattern from treating the same group
    // as new and replacing the avatar's pattern with the first one of that group.
    if (m_revert_pattern) m_current_pattern_group = m_revert_pattern->m_group;
}

// Brings the pattern list in line with a mesh. A unique texture empties the list, and a different
// group reloads it and applies its first pattern, or a blank one if the group is empty. With the
// same group or no mesh, list and pattern are kept. Going from a unique texture back to a group
// reloads too, since the stored name is then "UNIQUE".
void AvatarCustomizationSlider::refreshPattern(const MeshBoneSet* mesh_set) {
    if (mesh_set && mesh_set->hasUniqueTexture()) {
        m_current_pattern_group = "UNIQUE";
        m_patterns.clear();
    } else if (mesh_set && mesh_set->m_pattern_group != m_current_pattern_group) {
        m_current_pattern_group = mesh_set->m_pattern_group;
        AvatarCustomizationDatabase* db = database();
        m_patterns = db ? db->getAllPatterns(m_current_pattern_group, false) : std::vector<std::shared_ptr<Zorvik::Pattern>>{};
        if (m_apply_pattern_action) {
            if (!m_patterns.empty() && m_patterns.front())
                m_apply_pattern_action(*m_patterns.front());
            else
                m_apply_pattern_action(Zorvik::Pattern{});
        }
    }
    refreshPatternIndex();
}

// Matches by pointer. If the current item is not in the list, the old index stays, whereas
// refreshBlendIndex falls back to 0.
void AvatarCustomizationSlider::refreshItemIndex() {
    const auto it = std::find(m_items.begin(), m_items.end(), m_current_item);
    if (it != m_items.end()) m_item_index = static_cast<std::int32_t>(it - m_items.begin());
}

void AvatarCustomizationSlider::refreshPatternIndex() {
    if (!hasEditablePatterns()) return;
    const auto it = std::find(m_patterns.begin(), m_patterns.end(), m_current_pattern);
    if (it != m_patterns.end()) m_pattern_index = static_cast<std::int32_t>(it - m_patterns.begin());
}

void AvatarCustomizationSlider::refreshBlendIndex() {
    m_blend_index = 0;
    const auto it = std::find(m_blends.begin(), m_blends.end(), m_current_blend);
    if (it != m_blends.end()) m_blend_index = static_cast<std::int32_t>(it - m_blends.begin());
}

// Records an entry as seen and lowers the badge by one. The counter moves only if the entry was
// new and the profile accepted it, so stepping over the same entry again does not count twice.
void AvatarCustomizationSlider::markAsSeen(const PackageItem& entry) {
    const AvatarCustomizationMenu2* menu = AvatarCustomizationMenu2::exists() ? AvatarCustomizationMenu2::instance() : nullptr;
    if (menu && menu->FirstTimeEdit) return;
    AvatarCustomizationDatabase* db = database();
    if (!db || !db->isPackageItemNew(entry, true)) return;
    if (!Profile::exists() || !Profile::instance()->SetCompleted(entry.m_short_ID)) return;
    Engine::RichTextLabel* text = m_new_counter_text.get();
    if (!text) return;
    Engine::Image* badge = m_option_bubble ? m_option_bubble->badge.get() : nullptr;
    if (!text->text.empty()) {
        // The label's text is itself the counter, so it must hold nothing but a decimal number, as
        // createOptionBox writes it. "3" becomes "2"; at "1", or with no text, the badge is hidden
        // instead.
        const int n = std::stoi(text->text);
        if (n != 1) {
            text->text = std::to_string(n - 1);
            return;
        }
    }
    if (badge) badge->gameObject()->SetActive(false);
}

// Draws the three colours independently from the main colour's set, so the same colour can come up
// twice. The set is held in a local pointer so that writing a colour cannot swap or free it during
// the loop. Without a set the colours stay as they are.
void AvatarCustomizationSlider::randomiseFromMainSet(Customizable::ColorSet& colors) {
    std::shared_ptr<ColorWheelColorSet> set = colors.m_main.m_color_set;
    if (!set) return;
    for (int k = 0; k < 3; ++k) {
        ColorCode c = set->getRandomColor();
        colors.at(k).clone(c);
    }
}

}  // namespace Zorvik
