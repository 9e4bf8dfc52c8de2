/*
 * Keeps the avatar item packages, answers look-ups over them, counts the items that are still new
 * to the player and loads queued resources in the background. Start instantiates the stock
 * templates and turns them into packages through loadPackage; further ones join through
 * addPackageFromObj. The new-item counts combine package contents with flags in Profile, so they
 * are redone once the profile is ready and when onboarding ends. Wake installs the prefetcher that
 * feeds prefetchResource, and Update works that queue off from the front, one step per call.
 */
#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"

#include <algorithm>

#include "avatar/assembly/catalogue/AvatarCustomizationPackage.h"
#include "avatar/assembly/catalogue/AvatarCustomizationPackageItemList.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/colour/ColorWheelColorSetList.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "facts/BodySources.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/ObjectSync.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/render/Texture2D.h"

using Db = Zorvik::AvatarCustomizationDatabase;
ZORVIK_REGISTER_COMPONENT(Db, "Zorvik.AvatarCustomizationDatabase",
                          Engine::Field("m_stock_templates", &Db::m_stock_templates),
                          Engine::Field("m_age_list", &Db::m_age_list), Engine::Field("m_body_types", &Db::m_body_types),
                          Engine::Field("m_archetype_list", &Db::m_archetype_list),
                          Engine::Field("m_default_top", &Db::m_default_top),
                          Engine::Field("m_default_top_pattern", &Db::m_default_top_pattern),
                          Engine::Field("m_default_bottoms", &Db::m_default_bottoms),
                          Engine::Field("m_default_bottoms_pattern", &Db::m_default_bottoms_pattern),
                          Engine::Field("m_default_footwear", &Db::m_default_footwear),
                          Engine::Field("m_default_footwear_pattern", &Db::m_default_footwear_pattern),
                          Engine::Field("m_default_scalp_texture", &Db::m_default_scalp_texture),
                          Engine::Field("m_merged_avatar_shader", &Db::m_merged_avatar_shader));

namespace Zorvik {

namespace {
// The order must match the ItemType values: ItemTypeName indexes this table by type, and
// loadPackage uses a name's position as the index into m_lists. A child object named "Bottoms",
// for example, fills m_lists[3].
constexpr const char* kItemTypeNames[AvatarCustomizationDatabase::kItemTypes] = {
    "Hair", "FacialHair", "Footwear", "Bottoms", "Undertop", "Overtop", "Headwear", "Glasses", "Other"};

// Package::items returns a reference, so an invalid type or a missing list needs an empty vector
// that outlives the call.
const std::vector<std::shared_ptr<AvatarPackageItem>> kNoItems;

// Does no range check, so callers test Valid first.
std::size_t Index(AvatarCustomizationDatabase::ItemType type) { return static_cast<std::size_t>(type); }
bool Valid(AvatarCustomizationDatabase::ItemType type) {
    return static_cast<int>(type) >= 0 && static_cast<int>(type) < static_cast<int>(AvatarCustomizationDatabase::kItemTypes);
}

// Null while no profile exists, and HasFlag then reports a flag as not set. Items can therefore
// look new until the profile is there, which is why a count taken early has to be repeated.
Profile* Flags() { return Profile::exists() ? Profile::instance() : nullptr; }
bool HasFlag(const std::string& flag) {
    Profile* p = Flags();
    return p && p->HasCompleted(flag);
}
}  // namespace

const char* AvatarCustomizationDatabase::ItemTypeName(ItemType type) {
    return Valid(type) ? kItemTypeNames[Index(type)] : "INVALID";
}

// Starts each item type with an empty list, so a type without a matching child object still has
// one. loadPackage replaces the lists it finds.
AvatarCustomizationDatabase::Package::Package() {
    for (auto& list : m_lists) list = std::make_shared<AvatarPackageItemList>();
}

const std::vector<std::shared_ptr<AvatarPackageItem>>& AvatarCustomizationDatabase::Package::items(ItemType type) const {
    if (!Valid(type) || !m_lists[Index(type)]) return kNoItems;
    return m_lists[Index(type)]->m_items;
}

// The weak slot tells whether the resource still exists, while the address is kept only for
// comparison in the duplicate test.
AvatarCustomizationDatabase::PrefetchSet::PrefetchSet(DynamicResource& res, DynamicResource::PrefetchLoad type)
    : m_res(res.Slot()), m_identity(&res), m_type(std::move(type)) {}

// Start-up ------------------------------------------------------------------

void AvatarCustomizationDatabase::Wake() {
    Singleton<AvatarCustomizationDatabase>::Wake();
    // The base Wake has to run first because it settles which object is the instance. A duplicate
    // stops here and leaves the prefetcher as it is.
    if (instance() != this) return;
    // The callback captures nothing and asks for the instance on each call, so it holds no pointer
    // to a destroyed database. A request made while none exists is dropped.
    DynamicResource::SetPrefetcher([](DynamicResource& resource, DynamicResource::PrefetchLoad load) {
        if (exists()) instance()->prefetchResource(resource, std::move(load));
    });
}

void AvatarCustomizationDatabase::Teardown() {
    // Must be read before the base Teardown, after which the instance may no longer be this
    // object.
    const bool registered = exists() && instance() == this;
    Singleton<AvatarCustomizationDatabase>::Teardown();
    if (!registered) return;
    DynamicResource::SetPrefetcher({});
    if (m_subscribed) {
        m_subscribed = false;
        // A std::exception from UnSubscribe is logged here, so that the onboarding handler is
        // still removed and the loading priority still restored.
        try {
            ObjectSync::UnSubscribe(MakeHandler(this, &AvatarCustomizationDatabase::onProfileLoaded));
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
        EventHandlers::Remove(MakeHandler(this, &AvatarCustomizationDatabase::onOnboardingFinished));
    }
    // A front entry with a request means that Update has lowered the application's loading
    // priority and has not raised it again. No further Update will do so, so it is put back here.
    if (!m_prefetching_resources.empty() && m_prefetching_resources.front().m_request)
        Engine::Application::SetBackgroundLoadingPriority(Engine::ThreadPriority::Normal);
}

void AvatarCustomizationDatabase::Start() {
    // The order of the steps below matters: the new-item count and the hair band look-up read the
    // packages, so the templates are loaded before them, and the subscriptions come last so that a
    // handler finds the packages in place. A duplicate database does none of this.
    if (!exists() || instance() != this) return;
    gestureList = Engine::Ref<AvatarGestureList>(gameObject()->GetComponent<AvatarGestureList>());
    m_color_list = Engine::Ref<ColorWheelColorSetList>(gameObject()->GetComponent<ColorWheelColorSetList>());
    if (ColorWheelColorSetList* list = m_color_list.get()) {
        for (const auto& set : list->m_color_sets) {
            if (!set) continue;
            // A mismatch between the base size and the number of options is only logged; the set
            // stays in the list and can still be looked up.
            if (static_cast<std::size_t>(ColorWheelColorSet::Count(set->m_base_size)) != set->m_color_options.size())
                Engine::Debug::LogError("Color Set: " + set->m_name + " - base size and color list size don't match!");
            if (set->m_base_size == ColorWheelColorSet::Size::None)
                Engine::Debug::LogError("Color Set: " + set->m_name + " base wheel must have a size!");
            // An option may refer to another colour set by name. When no set has that name the
            // target becomes null.
            for (auto& option : set->m_color_options)
                if (!option.m_target_name.empty()) option.m_target_colorset = getColorSet(option.m_target_name);
        }
    }
    for (const auto& tmpl : m_stock_templates) {
        if (!tmpl) continue;
        Engine::GameObject* copy = Engine::Instantiate(tmpl, transform());
        // A copy without an AvatarCustomizationPackage component gives no package, so it is
        // destroyed instead of being left under this object.
        if (auto package = loadPackage(copy))
            m_stock_packages.push_back(std::move(package));
        else
            Engine::Object::Destroy(copy);
    }
    // Null asks for a full recount, which replaces the cached total.
    updateNewCustomizablesCount(nullptr);
    // When no package contains the hair band this hands over an empty item, not null.
    DefaultHairBandCover(getPackageItem(ItemType::Other, c_default_hair_band_item_id));
    static constexpr const char* kCorners[4] = {
        "Avatar_2_0_Textures/AvatarBody_TL", "Avatar_2_0_Textures/AvatarBody_TR", "Avatar_2_0_Textures/AvatarBody_BL",
        "Avatar_2_0_Textures/AvatarBody_BR"};
    // The resource is placed in the member array before it is queued, because the queue remembers
    // its slot and address and later writes the loaded texture there.
    for (std::size_t i = 0; i < 4; ++i) {
        m_stitching_body_corners[i] = DynamicResource(kCorners[i], false);
        prefetchResource<Engine::Texture2D>(m_stitching_body_corners[i]);
    }
    // Set before the two calls below, so that Teardown attempts the removal even if one of them
    // throws.
    m_subscribed = true;
    ObjectSync::Subscribe(MakeHandler(this, &AvatarCustomizationDatabase::onProfileLoaded));
    EventHandlers::Add(MakeHandler(this, &AvatarCustomizationDatabase::onOnboardingFinished));
}

std::shared_ptr<AvatarCustomizationDatabase::Package> AvatarCustomizationDatabase::loadPackage(Engine::GameObject* obj) {
    // Without an object or its package component the result is null and the object is left
    // untouched, so the caller decides what becomes of it.
    if (!obj) return nullptr;
    auto* info = obj->GetComponent<AvatarCustomizationPackage>();
    if (!info) return nullptr;
    auto package = std::make_shared<Package>();
    package->m_package_info = Engine::Ref<AvatarCustomizationPackage>(info);
    package->m_object = Engine::Ref<Engine::GameObject>(obj);
    obj->SetActive(false);
    package->m_package_name = info->m_package_name;
    obj->transform()->SetParent(transform(), false);
    const Engine::Ref<AvatarCustomizationPackage> owner(info);
    for (Engine::Transform* child : obj->transform()->children()) {
        const std::string& name = child->gameObject()->name();
        // Children are matched by exact name. Other names are skipped, and when two children with
        // a list share a name, the later one's list replaces the earlier.
        const auto* found = std::find(std::begin(kItemTypeNames), std::end(kItemTypeNames), name);
        if (found == std::end(kItemTypeNames)) continue;
        auto* list = child->gameObject()->GetComponent<AvatarCustomizationPackageItemList>();
        if (!list || !list->m_list) continue;
        list->m_list->setPrimary(true);
        package->m_lists[static_cast<std::size_t>(found - std::begin(kItemTypeNames))] = list->m_list;
        // The owner set here is what isPackageItemNew uses to find the package's complete flag.
        // Without it an item would be judged by its own flag alone and would look new again once
        // that flag has been folded into the package's.
        for (auto& item : list->m_list->m_items) {
            if (!item) continue;
            item->m_package_group = list->m_list;
            item->m_owner = owner;
        }
    }
    // Patterns and blend shape sets get the same back references as items, since the new-item test
    // treats all three alike.
    for (auto& group : info->m_pattern_groups) {
        if (!group) continue;
        for (auto& p : group->m_patterns)
            if (p) {
                p->m_package_group = group;
                p->m_owner = owner;
            }
    }
    for (auto& group : info->m_blend_shape_groups) {
        if (!group) continue;
        for (auto& b : group->m_blend_groups)
            if (b) {
                b->m_package_group = group;
                b->m_owner = owner;
            }
    }
    return package;
}

bool AvatarCustomizationDatabase::addPackageFromTemplate(const std::shared_ptr<Engine::Template>& package_template) {
    if (!package_template) return false;
    // No parent is given because loadPackage moves the copy under this object.
    return addPackageFromObj(Engine::Instantiate(package_template));
}

bool AvatarCustomizationDatabase::addPackageFromObj(Engine::GameObject* package_obj) {
    // On failure nothing is stored and false is returned. On success the cached new-item total
    // stays as it was until updateNewCustomizablesCount is called.
    auto package = loadPackage(package_obj);
    if (!package) return false;
    m_additional_packages.push_back(std::move(package));
    return true;
}

// Look-ups ------------------------------------------------------------------

std::shared_ptr<AvatarPackageItem> AvatarCustomizationDatabase::getPackageItem(ItemType type, const std::string& id) const {
    std::shared_ptr<AvatarPackageItem> found;
    EachPackage([&](const Package& p) {
        // The walk over the packages cannot be stopped from inside the callback, so this test
        // makes the remaining visits do nothing. The first package holding the id wins.
        if (found) return;
        for (const auto& item : p.items(type))
            if (item && item->m_id == id) {
                found = item;
                return;
            }
    });
    // Returning an empty item in place of null lets callers such as setDefaultAvatar use the
    // result without a check.
    return found ? found : std::make_shared<AvatarPackageItem>();
}

std::vector<std::shared_ptr<AvatarPackageItem>> AvatarCustomizationDatabase::getAllCustomizationElements(ItemType type) const {
    std::vector<std::shared_ptr<AvatarPackageItem>> out;
    EachPackage([&](const Package& p) {
        const auto& items = p.items(type);
        // Lists are copied whole, so null entries and ids that occur in several packages stay in
        // the result.
        out.insert(out.end(), items.begin(), items.end());
    });
    return out;
}

std::shared_ptr<AvatarPackageItem> AvatarCustomizationDatabase::getFirstPackageItem(ItemType type) const {
    std::shared_ptr<AvatarPackageItem> found;
    EachPackage([&](const Package& p) {
        // Only the front entry of each list is considered. If it is null, found stays null and the
        // next package gets its turn.
        if (!found && !p.items(type).empty()) found = p.items(type).front();
    });
    return found ? found : std::make_shared<AvatarPackageItem>();
}

namespace {
// Returns a bare pointer that is good only while the package holds the group. Among groups of one
// package with the same name the first non-null one is taken.
template <class Group>
const Group* FirstGroup(const std::vector<std::shared_ptr<Group>>& groups, const std::string& name) {
    for (const auto& g : groups)
        if (g && g->m_name == name) return g.get();
    return nullptr;
}
}  // namespace

std::vector<std::shared_ptr<Pattern>> AvatarCustomizationDatabase::getAllPatterns(const std::string& group_name,
                                                                                   bool primary_only) const {
    std::vector<std::shared_ptr<Pattern>> out;
    EachPackage([&](const Package& p) {
        if (!p.m_package_info) return;
        // A package contributes at most one group. With primary_only set, the test is applied to
        // that first match alone.
        const PatternGroup* g = FirstGroup(p.m_package_info->m_pattern_groups, group_name);
        if (!g || (primary_only && !g->isPrimaryGroup())) return;
        g->appendToList(&out);
    });
    return out;
}

std::shared_ptr<Pattern> AvatarCustomizationDatabase::getPattern(const std::string& group_name, const std::string& name) const {
    // A null id for either name means no pattern, so an empty Pattern is returned without a
    // search.
    if (group_name == PackageItem::C_NULL_ID || name == PackageItem::C_NULL_ID) return std::make_shared<Pattern>();
    std::shared_ptr<Pattern> found;
    EachPackage([&](const Package& p) {
        if (found || !p.m_package_info) return;
        // A matching group that lacks the pattern does not end the search; the next package may
        // have a group of the same name that contains it.
        if (const PatternGroup* g = FirstGroup(p.m_package_info->m_pattern_groups, group_name))
            for (const auto& pattern : g->m_patterns)
                if (pattern && pattern->m_name == name) {
                    found = pattern;
                    return;
                }
    });
    return found ? found : std::make_shared<Pattern>();
}

std::shared_ptr<Pattern> AvatarCustomizationDatabase::getFirstPatternInGroup(const std::string& group_name) const {
    // The early return keeps an empty name from matching a group that has no name itself.
    if (group_name.empty()) return std::make_shared<Pattern>();
    std::shared_ptr<Pattern> found;
    EachPackage([&](const Package& p) {
        if (found || !p.m_package_info) return;
        if (const PatternGroup* g = FirstGroup(p.m_package_info->m_pattern_groups, group_name); g && !g->m_patterns.empty())
            found = g->m_patterns.front();
    });
    return found ? found : std::make_shared<Pattern>();
}

std::vector<std::shared_ptr<BlendShapeSet>> AvatarCustomizationDatabase::getAllBlendShapeSets(const std::string& name,
                                                                                             bool primary_only) const {
    std::vector<std::shared_ptr<BlendShapeSet>> out;
    EachPackage([&](const Package& p) {
        if (!p.m_package_info) return;
        // Follows the same rule as getAllPatterns: the first group of that name in each package,
        // subject to primary_only.
        const BlendShapeSetGroup* g = FirstGroup(p.m_package_info->m_blend_shape_groups, name);
        if (!g || (primary_only && !g->isPrimaryGroup())) return;
        g->appendToList(&out);
    });
    return out;
}

std::shared_ptr<BlendShapeSet> AvatarCustomizationDatabase::getBlendShapeSet(const std::string& blend_group_name,
                                                                             const std::string& blend_id) const {
    std::shared_ptr<BlendShapeSet> found;
    EachPackage([&](const Package& p) {
        if (found || !p.m_package_info) return;
        if (const BlendShapeSetGroup* g = FirstGroup(p.m_package_info->m_blend_shape_groups, blend_group_name))
            for (const auto& set : g->m_blend_groups)
                if (set && set->m_id == blend_id) {
                    found = set;
                    return;
                }
    });
    // The result is not null even for an unknown group or id, so a caller has to look at the set's
    // contents to notice a miss.
    return found ? found : std::make_shared<BlendShapeSet>();
}

std::shared_ptr<ColorWheelColorSet> AvatarCustomizationDatabase::getColorSet(const std::string& name) const {
    // Unlike the item and pattern look-ups, this one returns null when the name or the whole list
    // is missing, so callers must check.
    ColorWheelColorSetList* list = m_color_list.get();
    if (!list) {
        // Before start-up the list is on this object already.
        if (!gameObject()) return nullptr;
        list = gameObject()->GetComponent<ColorWheelColorSetList>();
        if (!list) return nullptr;
    }
    // Links between colour sets are made once, on the first call that finds a list, whichever set
    // was asked for. A target name without a matching set leaves the option's target as it was.
    if (!m_color_targets_resolved) {
        m_color_targets_resolved = true;
        for (const auto& set : list->m_color_sets)
            if (set)
                for (auto& option : set->m_color_options)
                    if (!option.m_target_name.empty())
                        for (const auto& target : list->m_color_sets)
                            if (target && target->m_name == option.m_target_name) {
                                option.m_target_colorset = target;
                                break;
                            }
    }
    for (const auto& set : list->m_color_sets)
        if (set && set->m_name == name) return set;
    return nullptr;
}

const std::vector<AvatarGestureList::GestureDeco>& AvatarCustomizationDatabase::GetAvatarGesturesList() const {
    // Being static, the empty list can be returned by reference when there is no gesture
    // component.
    static const std::vector<AvatarGestureList::GestureDeco> none;
    AvatarGestureList* list = gestureList.get();
    return list ? list->m_gesture_list : none;
}

// Default avatar --------------------------------------------------------------

void AvatarCustomizationDatabase::setDefaultAvatar(ChangeClothes* c) const {
    if (!c) return;
    // The item has to be set before the pattern, because the pattern is searched in the group that
    // the new item names. Entry 0 is created first when the part has no patterns, so the
    // assignment has a place to go.
    auto dress = [this](OutfitSingle& part, ItemType type, const std::string& id, const std::string& pattern) {
        if (part.m_patterns.empty()) part.m_patterns.emplace_back();
        part.m_item = getPackageItem(type, id);
        part.m_patterns[0] = getPattern(part.m_item->getPatternGroup(0), pattern);
    };
    dress(c->m_undertop, ItemType::Undertop, m_default_top, m_default_top_pattern);
    dress(c->m_bottoms, ItemType::Bottoms, m_default_bottoms, m_default_bottoms_pattern);
    dress(c->m_footwear, ItemType::Footwear, m_default_footwear, m_default_footwear_pattern);
    // These parts get an empty item and an empty pattern instead of null, so the default avatar
    // has nothing chosen for them.
    for (OutfitSingle* part : {static_cast<OutfitSingle*>(&c->m_overtop), static_cast<OutfitSingle*>(&c->m_headwear)}) {
        part->m_item = std::make_shared<AvatarPackageItem>();
        if (part->m_patterns.empty()) part->m_patterns.emplace_back();
        part->m_patterns[0] = std::make_shared<Pattern>();
    }
    c->m_glasses.m_item = std::make_shared<AvatarPackageItem>();
    for (ItemCustomizable* part : std::initializer_list<ItemCustomizable*>{
             &c->m_overtop, &c->m_undertop, &c->m_bottoms, &c->m_footwear, &c->m_headwear, &c->m_glasses, &c->m_hair,
             &c->m_facial_hair}) {
        // Entry 0 must exist before its colour codes are addressed. A code with a colour set
        // returns to that set's default, and a code without one is left unchanged. Hair and facial
        // hair take part here although their items are kept.
        if (part->m_colors.empty()) part->m_colors.emplace_back();
        for (ColorCode* code : {&part->m_colors[0].m_main, &part->m_colors[0].m_accent1, &part->m_colors[0].m_accent2})
            if (code->m_color_set) *code = code->m_color_set->getDefaultColor();
    }
    c->m_has_lashes = false;
}

// New-item state --------------------------------------------------------------

bool AvatarCustomizationDatabase::isPackageItemNew(const PackageItem& item, bool owner_only) const {
    if (!item.isPrimaryItem() || PackageItem::isDefaultID(item.m_short_ID)) return false;
    // The package flag must be tested before the item's own. verifyPackageNewState removes the
    // item flags when it sets the package flag, so an item of a finished package would otherwise
    // count as new again.
    if (const AvatarCustomizationPackage* owner = item.m_owner.get();
        owner && HasFlag(Package::C_COMPLETE_PREFIX + owner->m_package_name))
        return false;
    // With owner_only the item's own flag is ignored: an item already flagged in an unfinished
    // package gives true here, but false when owner_only is off.
    if (owner_only) return true;
    return !HasFlag(item.m_short_ID);
}

std::int32_t AvatarCustomizationDatabase::getNewCustomizablesForItemType(ItemType type) const {
    std::int32_t n = 0;
    EachPackage([&](const Package& p) {
        // A package without package info is still counted here, while the pattern and blend group
        // counts leave it out because their groups are stored in that info.
        if (p.m_package_info && p.m_package_info->m_is_default_package) return;
        for (const auto& item : p.items(type))
            if (item && isPackageItemNew(*item, false)) ++n;
    });
    return n;
}

std::int32_t AvatarCustomizationDatabase::getNewCustomizablesCountForPatternGroup(const std::string& name) const {
    std::int32_t n = 0;
    EachPackage([&](const Package& p) {
        if (!p.m_package_info || p.m_package_info->m_is_default_package) return;
        // Goes through every primary group of that name, not just the first as the look-ups do.
        for (const auto& g : p.m_package_info->m_pattern_groups)
            if (g && g->isPrimaryGroup() && g->m_name == name)
                for (const auto& pattern : g->m_patterns)
                    if (pattern && isPackageItemNew(*pattern, false)) ++n;
    });
    return n;
}

std::int32_t AvatarCustomizationDatabase::getNewCustomizablesCountForBlendGroup(const std::string& name) const {
    std::int32_t n = 0;
    EachPackage([&](const Package& p) {
        if (!p.m_package_info || p.m_package_info->m_is_default_package) return;
        // As with patterns, several primary groups of one name in a package add up.
        for (const auto& g : p.m_package_info->m_blend_shape_groups)
            if (g && g->isPrimaryGroup() && g->m_name == name)
                for (const auto& set : g->m_blend_groups)
                    if (set && isPackageItemNew(*set, false)) ++n;
    });
    return n;
}

std::int32_t AvatarCustomizationDatabase::getNewCustomizableCountFromPackage(const Package& package) const {
    // One flag settles a finished package without a walk through its contents. Default packages
    // are not filtered out here; the full recount and verifyPackageNewState do that themselves.
    if (HasFlag(package.completeFlag())) return 0;
    std::int32_t n = 0;
    if (const AvatarCustomizationPackage* info = package.m_package_info.get()) {
        for (const auto& g : info->m_pattern_groups)
            if (g && g->isPrimaryGroup())
                for (const auto& p : g->m_patterns)
                    if (p && isPackageItemNew(*p, false)) ++n;
        for (const auto& g : info->m_blend_shape_groups)
            if (g && g->isPrimaryGroup())
                for (const auto& s : g->m_blend_groups)
                    if (s && isPackageItemNew(*s, false)) ++n;
    }
    for (const auto& list : package.m_lists)
        if (list)
            for (const auto& item : list->m_items)
                if (item && isPackageItemNew(*item, false)) ++n;
    return n;
}

void AvatarCustomizationDatabase::updateNewCustomizablesCount(const Package* this_package_only) {
    if (this_package_only) {
        // Adds to the cached total, so call this once for each added package. With a total of 5
        // and 3 new items in the package the result is 8; a second call would make it 11.
        m_cached_new_customizables_remaining += getNewCustomizableCountFromPackage(*this_package_only);
        return;
    }
    std::int32_t n = 0;
    EachPackage([&](const Package& p) {
        if (p.m_package_info && p.m_package_info->m_is_default_package) return;
        n += getNewCustomizableCountFromPackage(p);
    });
    m_cached_new_customizables_remaining = n;
}

void AvatarCustomizationDatabase::verifyAllPackagesNewState() {
    for (const auto& p : m_stock_packages)
        if (p) verifyPackageNewState(*p);
    for (const auto& p : m_additional_packages)
        if (p) verifyPackageNewState(*p);
}

void AvatarCustomizationDatabase::verifyPackageNewState(const Package& package) {
    const AvatarCustomizationPackage* info = package.m_package_info.get();
    // Only a package with nothing new left goes on. One that already has its complete flag also
    // counts 0, and simply repeats the steps below with the same outcome.
    if (!info || info->m_is_default_package || getNewCustomizableCountFromPackage(package) != 0) return;
    // A package with nothing to count can get this far without a profile, so the pointer still
    // needs the check.
    Profile* profile = Flags();
    if (!profile) return;
    // The flags of the single entries are replaced by one flag for the package: 12 flagged
    // patterns become one entry in the profile. Between these removals and SetCompleted the
    // entries would look new, so nothing should count them in between. Groups that are not primary
    // are left out, as in the count.
    for (const auto& g : info->m_pattern_groups)
        if (g && g->isPrimaryGroup())
            for (const auto& p : g->m_patterns)
                if (p) profile->RemoveCompleted(p->m_short_ID);
    for (const auto& g : info->m_blend_shape_groups)
        if (g && g->isPrimaryGroup())
            for (const auto& s : g->m_blend_groups)
                if (s) profile->RemoveCompleted(s->m_short_ID);
    for (const auto& list : package.m_lists)
        if (list)
            for (const auto& item : list->m_items)
                if (item) profile->RemoveCompleted(item->m_short_ID);
    profile->SetCompleted(package.completeFlag());
}

void AvatarCustomizationDatabase::onProfileLoaded(const std::shared_ptr<Profile::Loaded>& loaded) {
    // One waiting task is enough, since it polls until the profile is ready and then counts
    // everything. Another load arriving meanwhile is covered by it.
    if (!loaded || m_new_customizable_count_wait_task) return;
    m_new_customizable_count_wait_task = StartCoroutine(updateNewCustomizablesCountWhenReady());
}

Engine::Coroutine AvatarCustomizationDatabase::updateNewCustomizablesCountWhenReady() {
    for (;;) {
        // Tested before the first wait, so a profile that is ready already causes no delay;
        // otherwise it is tested again every quarter of a second.
        if (Profile::exists() && Profile::instance()->IsReady()) {
            updateNewCustomizablesCount(nullptr);
            // Runs after the count without making it stale, because it changes flags only for
            // packages that contributed 0.
            verifyAllPackagesNewState();
            // onProfileLoaded turns away new work while this handle is set, so it is cleared when
            // the task ends.
            m_new_customizable_count_wait_task = {};
            co_return;
        }
        co_await Engine::WaitForSeconds(0.25f);
    }
}

void AvatarCustomizationDatabase::onOnboardingFinished(const void*, OnboardingStateChange& change) {
    if (change.state != OnboardingState::EndOnboarding || !HasFlag("connection_tutorial")) return;
    // The recount is done right below, so a task still waiting to do the same is stopped and its
    // handle cleared for later profile loads.
    if (m_new_customizable_count_wait_task) {
        StopCoroutine(m_new_customizable_count_wait_task);
        m_new_customizable_count_wait_task = {};
    }
    updateNewCustomizablesCount(nullptr);
    verifyAllPackagesNewState();
}

// Prefetch queue --------------------------------------------------------------

void AvatarCustomizationDatabase::prefetchResource(DynamicResource& resource, DynamicResource::PrefetchLoad type) {
    if (resource.empty()) {
        Engine::Debug::LogError("Trying to prefetch an empty resource! LoadAsync on \"\" loads ALL resources! Ignoring...");
        return;
    }
    const void* identity = &resource;
    // Both the address and the live slot must match. If a queued resource is destroyed and a new
    // one is created at the same address, the old entry's slot no longer leads to it, and the new
    // resource is queued as it should be.
    if (std::any_of(m_prefetching_resources.begin(), m_prefetching_resources.end(), [&](const PrefetchSet& p) {
            auto slot = p.m_res.lock();
            return p.m_identity == identity && slot && *slot == &resource;
        }))
        return;
    m_prefetching_resources.emplace_back(resource, std::move(type));
}

void AvatarCustomizationDatabase::Update() {
    if (m_prefetching_resources.empty()) return;
    // Only the front entry is worked on, so one load runs at a time: one call starts the request,
    // later calls poll it, and the call that finds it done stores the asset and removes the entry.
    PrefetchSet& head = m_prefetching_resources.front();
    if (!head.m_request) {
        // Checked before anything is started, so no load is spent on a resource that is gone. The
        // loading priority has not been lowered yet at this point, so this return has nothing to
        // restore.
        auto slot = head.m_res.lock();
        if (!slot || !*slot) {  // gone before its turn
            m_prefetching_resources.pop_front();
            return;
        }
        const DynamicResource& res = **slot;
        // This setting belongs to the whole application, not to one request. It stays lowered
        // while the request runs and is raised when the entry is removed, or by Teardown if that
        // comes first.
        Engine::Application::SetBackgroundLoadingPriority(Engine::ThreadPriority::BelowNormal);
        // A resource without a name is loaded directly from its path. A named one is loaded as a
        // stub template, from which the real asset is read once the request is done.
        head.m_request = res.m_name.empty()
                             ? head.m_type.load(res.m_path)
                             : Engine::Resources::LoadAsync<Engine::Template>(DynamicResource::StubPath(res.m_path, res.m_name));
        head.m_request->priority = kPrefetchRequestPriority;
        return;
    }
    if (!head.m_request->isDone()) return;
    // The resource may have disappeared while loading. The result is then dropped, but the entry
    // is still removed and the priority restored below.
    if (auto slot = head.m_res.lock(); slot && *slot) {
        DynamicResource& resource = **slot;
        std::shared_ptr<Engine::Asset> asset = head.m_request->asset();
        if (!resource.m_name.empty()) asset = BodySources::ReadAssetStub(std::dynamic_pointer_cast<Engine::Template>(asset));
        // The conversion comes before the null test, so a failed load and an asset that cannot be
        // converted are handled alike.
        asset = head.m_type.convert(std::move(asset));
        // A load that found nothing leaves what the resource already holds.
        if (asset)
            (resource.m_is_weak ? resource.m_prefetched : resource.m_resource) = std::move(asset);
        else
            Engine::Debug::LogError("Avatar resource " + resource.m_path +
                                    (resource.m_name.empty() ? "" : " (" + resource.m_name + ")") + " did not load");
    }
    // This destroys the entry that head refers to, so head must not be used afterwards. The next
    // entry starts in a later call and lowers the priority again.
    m_prefetching_resources.pop_front();
    Engine::Application::SetBackgroundLoadingPriority(Engine::ThreadPriority::Normal);
}

}  // namespace Zorvik
