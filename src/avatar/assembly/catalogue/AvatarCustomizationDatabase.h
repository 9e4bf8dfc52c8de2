#pragma once
// The one registry of everything an avatar can wear or be shaped into: the
// customisation packages (templates loaded at start-up, kept deactivated
// under this object), the colour sets, gestures, ages, body types,
// archetypes and the default outfit. Look-ups are linear scans in first-match
// order (stock packages in template order, then added ones; inside a package
// its list order) and never return none: a miss gives a new placeholder
// (id or name "NULL"); only getColorSet can return none.
//
// It also keeps the new-item state in the profile's completion flags (an
// item's flag is its short id, a package's "a2p_" + its name) and runs the
// background prefetch of every dynamic resource: one load in flight, at the
// engine's below-normal background priority while it loads.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/AvatarPackageItem.h"
#include "avatar/assembly/catalogue/AvatarPackageItemList.h"
#include "avatar/assembly/catalogue/BlendShapeSet.h"
#include "avatar/assembly/catalogue/BodyType.h"
#include "avatar/assembly/catalogue/Pattern.h"
#include "avatar/assembly/definition/ArchetypeBase.h"
#include "avatar/live/AvatarGestureList.h"
#include "backend/Profile.h"
#include "facts/OnboardingState.h"
#include "foundation/DynamicResource.h"
#include "foundation/Singleton.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ResourceRequest.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"

namespace Zorvik {

class AvatarCustomizationPackage;
class ChangeClothes;
class ColorWheelColorSet;
class ColorWheelColorSetList;

class AvatarCustomizationDatabase : public Singleton<AvatarCustomizationDatabase> {
public:
    enum class ItemType : std::int32_t {
        INVALID = -1,
        Hair = 0,
        FacialHair = 1,
        Footwear = 2,
        Bottoms = 3,
        Undertop = 4,
        Overtop = 5,
        Headwear = 6,
        Glasses = 7,
        Other = 8,
        COUNT = 9
    };
    static constexpr std::size_t kItemTypes = 9;
    // The item-list children of a package are named after these.
    static const char* ItemTypeName(ItemType type);

    struct Package {
        static constexpr const char* C_COMPLETE_PREFIX = "a2p_";
        Engine::Ref<AvatarCustomizationPackage> m_package_info;
        Engine::Ref<Engine::GameObject> m_object;
        std::string m_package_name;
        // One list per ItemType, Hair to Other; each the loaded child's own list.
        std::array<std::shared_ptr<AvatarPackageItemList>, kItemTypes> m_lists;

        Package();
        const std::vector<std::shared_ptr<AvatarPackageItem>>& items(ItemType type) const;
        std::string completeFlag() const { return C_COMPLETE_PREFIX + m_package_name; }
    };

    // One queued prefetch; the request is none until issued.
    struct PrefetchSet {
        PrefetchSet(DynamicResource& res, DynamicResource::PrefetchLoad type);
        std::weak_ptr<DynamicResource*> m_res;
        const void* m_identity = nullptr;
        DynamicResource::PrefetchLoad m_type;
        Engine::ResourceRequestPtr m_request;
    };

    struct ArchetypeList {
        std::vector<ArchetypeBase> m_list;
    };

    // Prefetch requests complete after the app's own loads of a frame.
    static constexpr int kPrefetchRequestPriority = -1;
    static constexpr const char* c_default_hair_band_item_id = "Base_Package_Hair_ShortPartR_Band";

    // Set in data.
    std::vector<std::shared_ptr<Engine::Template>> m_stock_templates;
    std::vector<std::int32_t> m_age_list;
    std::vector<BodyType> m_body_types;
    std::vector<ArchetypeList> m_archetype_list;
    std::string m_default_top, m_default_top_pattern;
    std::string m_default_bottoms, m_default_bottoms_pattern;
    std::string m_default_footwear, m_default_footwear_pattern;
    DynamicResource m_default_scalp_texture;
    std::string m_merged_avatar_shader;  // a render-side shader, named until shaders load

    // Made at start-up.
    std::vector<std::shared_ptr<Package>> m_stock_packages;
    std::vector<std::shared_ptr<Package>> m_additional_packages;
    Engine::Ref<ColorWheelColorSetList> m_color_list;
    mutable bool m_color_targets_resolved = false;
    Engine::Ref<AvatarGestureList> gestureList;

    std::array<DynamicResource, 4>& StitchingBodyCorners() { return m_stitching_body_corners; }
    void StitchingBodyCorners(std::array<DynamicResource, 4> corners) { m_stitching_body_corners = std::move(corners); }
    const std::shared_ptr<AvatarPackageItem>& DefaultHairBandCover() const { return m_default_hair_band_cover; }
    void DefaultHairBandCover(std::shared_ptr<AvatarPackageItem> item) { m_default_hair_band_cover = std::move(item); }
    std::int32_t CachedNewCustomizablesRemaining() const { return m_cached_new_customizables_remaining; }
    void CachedNewCustomizablesRemaining(std::int32_t n) { m_cached_new_customizables_remaining = n; }

    // Look-ups.
    std::shared_ptr<AvatarPackageItem> getPackageItem(ItemType type, const std::string& id) const;
    std::vector<std::shared_ptr<AvatarPackageItem>> getAllCustomizationElements(ItemType type) const;
    std::shared_ptr<AvatarPackageItem> getFirstPackageItem(ItemType type) const;
    std::vector<std::shared_ptr<Pattern>> getAllPatterns(const std::string& group_name, bool primary_only) const;
    std::shared_ptr<Pattern> getPattern(const std::string& group_name, const std::string& name) const;
    std::shared_ptr<Pattern> getFirstPatternInGroup(const std::string& group_name) const;
    std::vector<std::shared_ptr<BlendShapeSet>> getAllBlendShapeSets(const std::string& name, bool primary_only) const;
    std::shared_ptr<BlendShapeSet> getBlendShapeSet(const std::string& blend_group_name, const std::string& blend_id) const;
    // The first set of that name. The sets' redirect targets are resolved
    // with the first look-up (codes may be resolved before start-up) and
    // again at start-up.
    std::shared_ptr<ColorWheelColorSet> getColorSet(const std::string& name) const;
    // The gesture wheel's entries (empty without a gesture list).
    const std::vector<AvatarGestureList::GestureDeco>& GetAvatarGesturesList() const;

    // Dresses the avatar in the default outfit (no rebuild); nothing for none.
    void setDefaultAvatar(ChangeClothes* avatar_clothes) const;

    // Packages added at run time.
    bool addPackageFromTemplate(const std::shared_ptr<Engine::Template>& package_template);
    bool addPackageFromObj(Engine::GameObject* package_obj);

    // New-item state.
    bool isPackageItemNew(const PackageItem& item, bool owner_only) const;
    std::int32_t getNewCustomizablesForItemType(ItemType type) const;
    std::int32_t getNewCustomizablesCountForPatternGroup(const std::string& name) const;
    std::int32_t getNewCustomizablesCountForBlendGroup(const std::string& name) const;
    std::int32_t getNewCustomizableCountFromPackage(const Package& package) const;
    void updateNewCustomizablesCount(const Package* this_package_only);
    void verifyAllPackagesNewState();
    void verifyPackageNewState(const Package& package);
    bool newCountWaitRunning() const { return static_cast<bool>(m_new_customizable_count_wait_task); }

    // Prefetch queue.
    template <class T = Engine::Asset>
    void prefetchResource(DynamicResource& resource);
    void prefetchResource(DynamicResource& resource, DynamicResource::PrefetchLoad type);
    std::size_t prefetchQueueLength() const noexcept { return m_prefetching_resources.size(); }

    void Start() override;
    void Update() override;

protected:
    void Wake() override;
    void Teardown() override;

private:
    std::shared_ptr<Package> loadPackage(Engine::GameObject* obj);
    void onProfileLoaded(const std::shared_ptr<Profile::Loaded>& loaded);
    void onOnboardingFinished(const void* sender, OnboardingStateChange& change);
    Engine::Coroutine updateNewCustomizablesCountWhenReady();
    template <class F>
    void EachPackage(F&& f) const {
        for (const auto& p : m_stock_packages)
            if (p) f(*p);
        for (const auto& p : m_additional_packages)
            if (p) f(*p);
    }

    std::array<DynamicResource, 4> m_stitching_body_corners;
    std::shared_ptr<AvatarPackageItem> m_default_hair_band_cover = std::make_shared<AvatarPackageItem>();
    std::int32_t m_cached_new_customizables_remaining = 0;
    std::deque<PrefetchSet> m_prefetching_resources;
    Engine::CoroutineHandle m_new_customizable_count_wait_task;
    bool m_subscribed = false;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::AvatarCustomizationDatabase::ArchetypeList> {
    static constexpr auto members =
        std::tuple{RecordMember{"m_list", &Zorvik::AvatarCustomizationDatabase::ArchetypeList::m_list}};
};

namespace Zorvik {
template <class T>
void AvatarCustomizationDatabase::prefetchResource(DynamicResource& resource) {
    DynamicResource::PrefetchLoad type;
    type.load = [](const std::string& path) { return Engine::Resources::LoadAsync<T>(path); };
    type.convert = [](std::shared_ptr<Engine::Asset> a) -> std::shared_ptr<Engine::Asset> {
        return std::dynamic_pointer_cast<T>(a);
    };
    prefetchResource(resource, std::move(type));
}
}  // namespace Zorvik
