/*
 * Builds the table of callbacks through which network code reaches an avatar's customisation. The
 * callbacks that take an avatar look its components up again on every call and hold no pointer
 * between calls, so a missing avatar or component gives a neutral result or does nothing. The
 * exception is the rejig subscription, which returns a handle that owns the subscriber.
 * Prefetching and stitching runs as a coroutine that reports its progress through the given steps,
 * even when there is nothing to do.
 */
#include "avatar/assembly/definition/NetAvatarAssembly.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "avatar/assembly/definition/AvatarCustomisation.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/stitching/AvatarStitcher.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Profile.h"
#include "facts/BodySources.h"
#include "foundation/DynamicResource.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace Zorvik {

namespace {
// Null for a null avatar as well as for one without the component, so callers need a single check.
ChangeClothes* Clothes(Engine::GameObject* avatar) {
    return avatar ? avatar->GetComponentInChildren<ChangeClothes>(true) : nullptr;
}

// Hands the body's shape to a subscriber below this layer after each rebuild.
class RejigRefit : public IRejiggable {
public:
    explicit RejigRefit(std::function<void(float, float, float)> refit) : m_refit(std::move(refit)) {}
    void onRejig(ChangeClothes& c) override {
        if (m_refit) m_refit(c.m_body_info.m_body_size, c.m_body_info.m_male_female, c.m_body_info.m_boobies);
    }

private:
    std::function<void(float, float, float)> m_refit;
};

// Without an avatar root or customisation there is nothing to fetch or
// rebuild: the steps are told so at once.
Engine::Coroutine NothingToFetch(NetAvatarSources::Assembly::RezSteps steps) {
    if (steps.requested) steps.requested(0);
    if (steps.prefetched) steps.prefetched(0);
    co_await Engine::NextFrame();
    if (steps.rebuilt) steps.rebuilt();
}

Engine::Coroutine PrefetchAndStitch(ZorvikAvatar* avatar, NetAvatarSources::Assembly::RezSteps steps) {
    // This function is no coroutine itself; it picks one of two and hands the steps over by move.
    if (!avatar) return NothingToFetch(std::move(steps));
    // Steps is filled by position, so the order here must follow the order of its members.
    return AvatarStitcher::PrefetchAndStitchStaggered(
        *avatar, AvatarStitcher::Steps{std::move(steps.requested), std::move(steps.prefetched), std::move(steps.rebuilt),
                                       std::move(steps.mayStitch)},
        {});
}
}  // namespace

std::shared_ptr<const NetAvatarSources::Assembly> NetAvatarAssembly::Make() {
    auto a = std::make_shared<NetAvatarSources::Assembly>();
    a->hasClothes = [](Engine::GameObject* avatar) { return Clothes(avatar) != nullptr; };
    a->hasValidCustomisation = [](Engine::GameObject* avatar) {
        ChangeClothes* c = Clothes(avatar);
        return c && c->m_hasValidCustomisation;
    };
    a->setValidCustomisation = [](Engine::GameObject* avatar, bool valid) {
        if (ChangeClothes* c = Clothes(avatar)) c->m_hasValidCustomisation = valid;
    };
    a->getDefinition = [](Engine::GameObject* avatar) {
        ChangeClothes* c = Clothes(avatar);
        // An empty string stands for an avatar without customisation.
        return c ? c->getDefinition() : std::string();
    };
    a->setDefinition = [](Engine::GameObject* avatar, const std::string& definition) {
        if (ChangeClothes* c = Clothes(avatar)) c->setDefinition(definition, SetDefinitionType::NoRejig, true);
    };
    a->setHeadVisible = [](Engine::GameObject* avatar, bool visible) {
        if (ChangeClothes* c = Clothes(avatar)) c->setHeadVisible(visible);
    };
    a->setLightingAnchor = [](Engine::GameObject* avatar, Engine::Transform* anchor) {
        if (ChangeClothes* c = Clothes(avatar)) c->SetLightingAnchor(anchor);
    };
    a->clothesTransform = [](Engine::GameObject* avatar) -> Engine::Transform* {
        ChangeClothes* c = Clothes(avatar);
        return c ? c->transform() : nullptr;
    };
    a->applyProfileCustomisation = [](Engine::GameObject* avatar) {
        AvatarCustomisation* custom = avatar ? avatar->GetComponentInChildren<AvatarCustomisation>(true) : nullptr;
        if (!custom) return;
        try {
            // The profile is used only when it exists and is ready; otherwise the step is skipped
            // and the fallback below can still apply.
            if (Profile::exists() && Profile::instance()->IsReady()) custom->SetFromProfile();
            ChangeClothes* c = Clothes(avatar);
            // The flag is read after SetFromProfile() has run, so a customisation that is valid by
            // then is not applied over.
            if (c && !c->m_hasValidCustomisation) custom->ApplyCustomisation();
        } catch (const std::exception& e) {
            // A standard exception from either step is logged and goes no further, so the network
            // code calling this carries on.
            Engine::Debug::LogException(e);
        }
    };
    a->prefetchAndStitch = [](Engine::GameObject* avatar, NetAvatarSources::Assembly::RezSteps steps) {
        ZorvikAvatar* root = avatar ? avatar->GetComponent<ZorvikAvatar>() : nullptr;
        // The root component must sit on the avatar object itself, and its clothes must really be
        // a ChangeClothes. Failing either, a null root is passed on, which selects
        // NothingToFetch().
        const bool dressed = root && dynamic_cast<ChangeClothes*>(root->GetChangeClothes());
        return PrefetchAndStitch(dressed ? root : nullptr, std::move(steps));
    };
    a->editorExists = [] { return BodySources::EditorExists(); };
    a->arRecordingMenuOpen = [] { return BodySources::ARRecordingMenuOpen(); };
    a->arRecordedAvatarStream = [] { return BodySources::ARRecordedAvatarStream(); };
    a->subscribeRejig = [](Engine::GameObject* avatar,
                           std::function<void(float, float, float)> refit) -> std::shared_ptr<void> {
        ChangeClothes* c = Clothes(avatar);
        // A null handle tells the caller that nothing was subscribed.
        if (!c) return nullptr;
        auto link = std::make_shared<RejigRefit>(std::move(refit));
        // The holder is given a raw pointer, so the link has to outlive its registration.
        c->addOnRejig(link.get());
        // Dropping the link unsubscribes it, unless the customisation went first.
        Engine::Ref<ChangeClothes> clothes(c);
        // The handle points at the link, but what owns it is the copy captured in the deleter.
        // That copy keeps the RejigRefit alive until removeOnRejig() has been called with the same
        // address that was added. The caller must store the handle, as discarding the result
        // unsubscribes at once.
        return std::shared_ptr<void>(link.get(), [link, clothes](void*) {
            if (ChangeClothes* held = clothes.get()) held->removeOnRejig(link.get());
        });
    };
    return a;
}

}  // namespace Zorvik
