#pragma once
// The base of the avatar editor's per-part editors ("sliders"): one component
// per editable part, on the object of an edit screen, which takes them in
// component order. A slider edits one part of the editor's editable avatar,
// writes each change into it at once and queues the part's rebuild, and keeps
// a revert snapshot so that the user can cancel. Its option bubble is made by
// createOptionBox under the editor's on-avatar layer; the screen lays it out.
//
// Calling order the edit screen keeps: Wake once (the editor controller
// exists); createOptionBox at show, setAlpha while scrolling, destroySlider at
// hide; onOpenSlider when the option expands, then getExpandRequirements; the
// ticks from the arrows (the screen wraps the index before ticking); apply,
// revert and the popup steps from the save and back flows.
//
// The kind of a slider (kind()) is its own class's answer, not its display
// text: the options screen's randomising matches sliders by kind, so it
// works in every language.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/catalogue/AvatarPackageItem.h"
#include "avatar/assembly/catalogue/BlendShapeSet.h"
#include "avatar/assembly/catalogue/Pattern.h"
#include "avatar/assembly/colour/ColorCode.h"
#include "avatar/assembly/definition/ItemCustomizable.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/Sprite.h"

namespace Engine {
class GameObject;
class RichTextLabel;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class AvatarCustomizationEditScreen;
class BubbleNode2;
class ChangeClothes;

class AvatarCustomizationSlider : public BaseComponent {
public:
    enum Type : std::int32_t { None = 0, ItemBased = 2, PatternBased = 4, BlendBased = 8, SingleValueBased = 16 };
    enum ColorMask : std::int32_t { NoColor = 0, Color1 = 2, Color2 = 4, Color3 = 8, AllColors = 14 };
    enum ExpandBubbleType : std::int32_t { NoBubble = 0, Style = 2, Pattern = 4, Color = 8, Optional = 16 };
    // What a slider edits, for the options screen's randomising and the help tips.
    enum class Kind {
        Other,
        BodyType,
        SkinColor,
        Age,
        Hair,
        Eyebrows,
        FacialHair,
        Ears,
        Eyes,
        Eyelids,
        FaceLength,
        Nose,
        Cheeks,
        Lips,
        Jaw,
        Top,
        Jacket,
        Bottoms,
        Footwear,
        Headwear,
        Glasses,
    };
    static constexpr const char* k_option_prefix = "Option: ";
    static constexpr std::uint32_t kRejigAll = 0x7ffff;
    // The draws a random choice makes before it stops redrawing "NRAND" items.
    static constexpr int kMaxRandomDraws = 16;
    using ColorAction = std::function<void(ColorCode&)>;
    using BubbleAction = std::function<void(BubbleNode2*)>;

    // --- Binding ---
    Engine::Ref<AvatarCustomizationEditScreen> m_screen;
    Engine::Ref<ChangeClothes> m_avatar_clothes;

    // --- Presentation (scene data where marked) ---
    std::string m_slider_name;
    std::string m_zoom_level_name;                            // scene data
    std::shared_ptr<Engine::Sprite> m_style_icon_override;    // scene data
    std::shared_ptr<Engine::Sprite> m_pattern_icon_override;  // scene data
    std::shared_ptr<Engine::Sprite> m_color_icon_override;    // scene data
    std::int32_t m_style_icon_UIIndex = 0;
    std::int32_t m_optional_iconIndex = -1;
    float m_color_wheel_stereo_y_offset = 0;  // scene data
    float m_edit_arrows_y_offset = 0;         // scene data
    std::shared_ptr<Engine::Sprite> m_optional_icon;
    Engine::Color m_optional_color{0.5f, 0.5f, 0.5f, 1};
    BubbleAction m_optional_action;

    // --- Choices ---
    std::vector<std::shared_ptr<AvatarPackageItem>> m_items;
    AvatarCustomizationDatabase::ItemType m_item_type = AvatarCustomizationDatabase::ItemType::INVALID;
    std::vector<std::shared_ptr<Zorvik::Pattern>> m_patterns;
    std::string m_current_pattern_group = "NULL";
    std::vector<std::shared_ptr<BlendShapeSet>> m_blends;
    std::string m_blend_group_name = "NULL";
    std::int32_t m_min_value_index = -1;
    std::int32_t m_max_value_index = -1;

    // --- Current and revert state ---
    std::shared_ptr<AvatarPackageItem> m_current_item = std::make_shared<AvatarPackageItem>();
    std::shared_ptr<AvatarPackageItem> m_revert_item = std::make_shared<AvatarPackageItem>();
    std::shared_ptr<Zorvik::Pattern> m_current_pattern = std::make_shared<Zorvik::Pattern>();
    std::shared_ptr<Zorvik::Pattern> m_revert_pattern = std::make_shared<Zorvik::Pattern>();
    std::shared_ptr<BlendShapeSet> m_current_blend = std::make_shared<BlendShapeSet>();
    std::shared_ptr<BlendShapeSet> m_revert_blend = std::make_shared<BlendShapeSet>();
    std::int32_t m_current_index = 0;
    std::int32_t m_revert_index = 0;
    std::array<ColorCode, 3> m_current_colors;
    std::array<ColorCode, 3> m_revert_colors;
    std::int32_t m_item_index = 0;
    std::int32_t m_pattern_index = 0;
    std::int32_t m_blend_index = 0;

    // --- Callbacks ---
    std::array<ColorAction, 3> m_color_actions;
    std::function<void(const Zorvik::Pattern&)> m_apply_pattern_action;
    std::function<void(const AvatarPackageItem&)> m_apply_item_action;

    // --- Option widget ---
    Engine::Ref<Engine::GameObject> m_option;
    Engine::Ref<BubbleNode2> m_option_bubble;
    Engine::Ref<Engine::RichTextLabel> m_new_counter_text;

    virtual Kind kind() const { return Kind::Other; }
    // Whether a draw over an empty list has been logged.
    bool m_logged_empty_draw = false;

    // --- Virtual operations ---
    virtual std::int32_t hasNewCustomizables();
    virtual void onOpenSlider();
    virtual void onCloseSlider() {}
    virtual void onConfirmSelection() {}
    virtual void onCancelSelection() {}
    virtual void onCleanupForPopup() {}
    virtual void onRecoverFromPopup() {}
    virtual void destroySlider();
    virtual Type getSliderType();
    virtual bool hasEditablePatterns();
    virtual bool hasChanges();
    virtual ColorMask getCombinedColorMask();
    virtual ColorMask getCustomColorMask() { return NoColor; }
    virtual void onApplyChanges() {}
    virtual void onRevertChanges();
    virtual void revertSliderOnly(Type type);
    virtual void styleDecorator(const AvatarPackageItem&, BubbleNode2*) {}
    virtual void patternDecorator(const Zorvik::Pattern&, BubbleNode2*) {}
    virtual void blendDecorator(const BlendShapeSet&, BubbleNode2*) {}
    virtual std::int32_t getExpandRequirements(std::int32_t& mask);
    virtual void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) {
        (void)target, (void)item, (void)colors;
    }
    virtual void setItemIndex(std::int32_t index);
    virtual void setPatternIndex(std::int32_t index);
    virtual void setBlendIndex(std::int32_t index);
    virtual void setValueIndex(std::int32_t index);

    // --- Non-virtual operations ---
    void setAlpha(float alpha);
    float getAlpha() const;
    void createOptionBox();
    void refreshPattern(const MeshBoneSet* mesh_set);
    void refreshItemIndex();
    void refreshPatternIndex();
    void refreshBlendIndex();
    void markAsSeen(const PackageItem& entry);
    void tickItemUp() { setItemIndex(m_item_index + 1); }
    void tickItemDown() { setItemIndex(m_item_index - 1); }
    void tickPatternUp() { setPatternIndex(m_pattern_index + 1); }
    void tickPatternDown() { setPatternIndex(m_pattern_index - 1); }
    void tickBlendUp() { setBlendIndex(m_blend_index + 1); }
    void tickBlendDown() { setBlendIndex(m_blend_index - 1); }
    void tickValueUp() { setValueIndex(m_current_index + 1); }
    void tickValueDown() { setValueIndex(m_current_index - 1); }
    ColorMask getMainMeshPatternCombinedColorMask() const;
    ColorMask getCurrentPatternColorMask() const;
    ColorMask getAdditionalMeshColorMask() const;
    ColorMask getCurrentItemColorMask() const;
    ColorMask getActionBasedColorMask() const;

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSlider>& f);

protected:
    void Awake() override { Wake(); }
    virtual void Wake();
    // Binds the first `count` colour bubbles to `set(k, code)` of this slider
    // (of type S), through a handle that goes empty with the slider, so a
    // bubble answered after it is gone does nothing.
    template <class S>
    void bindColorActions(std::size_t count, void (S::*set)(std::size_t, ColorCode&)) {
        Engine::Ref<S> self(static_cast<S*>(this));
        for (std::size_t k = 0; k < count; ++k)
            m_color_actions[k] = [self, set, k](ColorCode& c) {
                if (self) ((*self).*set)(k, c);
            };
    }
    // The same for a slider with one colour bubble.
    template <class S>
    void bindColorAction(void (S::*set)(ColorCode&)) {
        Engine::Ref<S> self(static_cast<S*>(this));
        m_color_actions[0] = [self, set](ColorCode& c) {
            if (self) ((*self).*set)(c);
        };
    }
    // Binds the pattern bubble to `apply(pattern)` of this slider.
    template <class S>
    void bindPatternAction(void (S::*apply)(const Zorvik::Pattern&)) {
        Engine::Ref<S> self(static_cast<S*>(this));
        m_apply_pattern_action = [self, apply](const Zorvik::Pattern& p) {
            if (self) ((*self).*apply)(p);
        };
    }
    // A uniform random index below count (StrongRandom). With nothing to draw
    // from (a package's catalogue may lack a group) it is false and the part
    // must stay as it was; the first such draw of a slider logs one line
    // naming `what`.
    bool drawRandomIndex(std::size_t count, const std::string& what, std::int32_t& index);
    // The catalogue the edit screen reads (the instance when no screen is bound).
    AvatarCustomizationDatabase* database() const;

    // An item of `items` for a random choice, drawn uniformly and drawn again
    // while it carries "NRAND". A list whose every item has the flag would
    // draw for ever, so after kMaxRandomDraws draws the first item without
    // the flag is taken, else the empty item (name "NONE", id "NULL"). None
    // for an empty list (logged once, as drawRandomIndex).
    // The catalogue's items of `type` in m_items, taken once. Random choice
    // calls it too: a screen never shown has sliders that have not woken.
    const std::vector<std::shared_ptr<AvatarPackageItem>>& ensureItems(AvatarCustomizationDatabase::ItemType type);
    std::shared_ptr<AvatarPackageItem> drawRandomItem(const std::vector<std::shared_ptr<AvatarPackageItem>>& items,
                                                      const std::string& what, bool skip_not_random = true);
    // A draw of StrongRandom over 100 that gives 50 or more.
    static bool halfTheTime();
    // The first colour set of a part (made when the part has none).
    template <class Part>
    static Customizable::ColorSet& partColors(Part& part) {
        if (part.m_colors.empty()) part.m_colors.emplace_back();
        return part.m_colors[0];
    }
    // Each of the set's three colours drawn from its main colour's wheel set
    // (nothing when the main colour has none).
    static void randomiseFromMainSet(Customizable::ColorSet& colors);
    // Puts `pattern` first in the part's patterns.
    static void setFirstPattern(ItemCustomizable& part, const std::shared_ptr<Zorvik::Pattern>& pattern);
    static std::shared_ptr<Zorvik::Pattern> firstPattern(const ItemCustomizable& part);
    // The catalogue's item standing for none of a part.
    static bool isEmptyItem(const AvatarPackageItem* item) { return !item || item->m_name == "NONE" || item->m_id == "NULL"; }
    static const MeshBoneSet* mainMesh(const AvatarPackageItem* item) {
        return item && !item->m_mesh_list.empty() ? &item->m_mesh_list[0] : nullptr;
    }
    // The catalogue's entry equal to `pattern` (so the arrows find it), else a copy.
    std::shared_ptr<Zorvik::Pattern> catalogueEntry(const Zorvik::Pattern& pattern) const;
    void queueBits(std::uint32_t bits) const;
    // A random item's pattern: with no unique texture on its first mesh, the
    // first pattern of that mesh's group (the empty pattern when the group
    // has none); with one, untouched, or the empty pattern when asked.
    void takeGroupsFirstPattern(ItemCustomizable& part, const AvatarPackageItem& item, bool empty_when_unique) const;
    // The options screen's colour list: eight integers (a brightness index,
    // then seven base indices); empty when the text is not such a list.
    static std::vector<int> colorFields(const std::string& colors);
    // The colour of `set` (or, with none, the set of `like`) at a base and brightness index.
    static ColorCode colorOf(ColorCode& like, int base, int brightness);
};

}  // namespace Zorvik
