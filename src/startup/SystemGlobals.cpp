/*
 * Publishes the scene's templates, sprites, colours and objects to other subsystems and runs the
 * pools of slider pips. Wake installs callbacks that look assets up by name, Start builds the two
 * pip pools, and Teardown takes the callbacks back. Only the registered singleton instance
 * installs or removes them. The lookup and pool callbacks hold a Ref to the component and test it
 * on use, so a late call gets an empty result instead of a dead object.
 */
#include "startup/SystemGlobals.h"

#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/live/Fingers.h"
#include "avatar/live/PersonalShield.h"
#include "devtools/ProfilingMenu.h"
#include "facts/EarlyAccess.h"
#include "onboarding/Onboarding.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "ui/bubbles/NodeUI.h"
#include "platform/ui/Image.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/SliderPips.h"
#include "voice/MicrophoneProperties.h"
#include "startup/RealityFallbackBubble.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/tracking/TrackingSources.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SystemGlobals, "Zorvik.SystemGlobals");

namespace Zorvik {

void SystemGlobals::RegisterFields(Engine::ComponentFields<SystemGlobals>& f) {
// #n turns the member name into its data key, so SystemMenu gives f.Add("SystemMenu",
// &SystemGlobals::SystemMenu). Renaming a list entry therefore changes its key too.
#define ZORVIK_SG_FIELD(n) f.Add(#n, &SystemGlobals::n);
    ZORVIK_SYSTEM_GLOBALS_TEMPLATES(ZORVIK_SG_FIELD)
    ZORVIK_SYSTEM_GLOBALS_SPRITES(ZORVIK_SG_FIELD)
    ZORVIK_SYSTEM_GLOBALS_COLOURS(ZORVIK_SG_FIELD)
#undef ZORVIK_SG_FIELD
    f.Add("White", &SystemGlobals::White);
    f.Add("CommsIcon", &SystemGlobals::CommsIcon);
    f.Add("MicMute", &SystemGlobals::MicMute);
    f.Add("ObjectPool", &SystemGlobals::ObjectPool);
    f.Add("MicProperties", &SystemGlobals::MicProperties);
    f.Add("SelfieRenderTexture", &SystemGlobals::SelfieRenderTexture);
    f.Add("CachedPips", &SystemGlobals::CachedPips);
    f.Add("WhitePipsInstance", &SystemGlobals::WhitePipsInstance);
    f.Add("BlackPipsInstance", &SystemGlobals::BlackPipsInstance);
}

void SystemGlobals::Wake() {
    Singleton<SystemGlobals>::Wake();
    // A second instance stops here, so it can't replace the callbacks of the registered one.
    if (instance() != this) return;
    ZorvikDynamicReality::sides().buildFallbackBubble.Set(this, &RealityFallbackBubble::Build);
    Engine::Ref<SystemGlobals> self(this);
    NodeUI::GlobalsSource source;
    source.templateNamed = [self](const std::string& name) -> std::shared_ptr<Engine::Template> {
        if (!self) return nullptr;
// Expands to one comparison per list entry, such as if (name == "BubbleMenu") return
// self->BubbleMenu; a name outside the list falls through to nullptr.
#define ZORVIK_SG_LOOKUP(n) \
    if (name == #n) return self->n;
        ZORVIK_SYSTEM_GLOBALS_TEMPLATES(ZORVIK_SG_LOOKUP)
#undef ZORVIK_SG_LOOKUP
        return nullptr;
    };
    source.objectPool = [self]() -> Engine::Transform* {
        return self && self->ObjectPool ? self->ObjectPool->transform() : nullptr;
    };
    source.spriteNamed = [self](const std::string& name) -> std::shared_ptr<Engine::Sprite> {
        if (!self) return nullptr;
#define ZORVIK_SG_LOOKUP(n) \
    if (name == #n) return self->n;
        ZORVIK_SYSTEM_GLOBALS_SPRITES(ZORVIK_SG_LOOKUP)
#undef ZORVIK_SG_LOOKUP
        return nullptr;
    };
    // Colours are plain values with no null among them, so an empty optional marks an unknown
    // name. White is outside the list and gives nullopt.
    source.colourNamed = [self](const std::string& name) -> std::optional<Engine::Color> {
        if (!self) return std::nullopt;
#define ZORVIK_SG_LOOKUP(n) \
    if (name == #n) return self->n;
        ZORVIK_SYSTEM_GLOBALS_COLOURS(ZORVIK_SG_LOOKUP)
#undef ZORVIK_SG_LOOKUP
        return std::nullopt;
    };
    source.objectNamed = [self](const std::string& name) -> Engine::GameObject* {
        if (!self) return nullptr;
        if (name == "MicMute") return self->MicMute.get();
        if (name == "CommsIcon") return self->CommsIcon.get();
        return nullptr;
    };
    // Must come before source is moved below. SystemGlobals also has a sprite member called
    // PersonalShield, but a name before :: is looked up among types and namespaces only, so this
    // reaches the class.
    PersonalShield::SetColourSource(source.colourNamed);
    Fingers::SetGates({[] { return AvatarCustomizationMenu2::IsEditingAvatar(); }, [] { return Onboarding::IsCompleted(); }});
    TrackingSources::sides().earlyAccessComplete.Set(this, [] { return EarlyAccess::isComplete(); });
    TrackingSources::sides().openControllerTooltip.Set(this, []() -> Engine::Transform* {
        NodeUI* ui = DialogBox::ui();
        if (!ui) return nullptr;
        DialogBoxParams params;
        params.WithButtons(DialogButtons::OK).WithSizeAndPosition(Engine::Vector3(400, 300, 0), Engine::Vector3::zero);
        DialogBox* box = ui->Tooltip(params);
        return box && box->m_frame ? box->m_frame->transform() : nullptr;
    });
    NodeUI::SetGlobalsSource(std::move(source));
    // Benchmark runs started from the profiling menu outlive the menu here.
    ProfilingMenu::SetRunHost(this);
    // PipPool is created in Start, so a request made before that gets nullptr and a return is
    // ignored.
    SliderPips::SetPipPoolSource(
        {[self](const std::string& pool, Engine::Transform* parent) -> Engine::GameObject* {
             return self && self->PipPool ? self->PipPool->FromPool(pool, parent) : nullptr;
         },
         [self](const std::string& pool, Engine::GameObject* pip) {
             if (self && self->PipPool) self->PipPool->Return(pool, pip);
         }});
    // The field is a plain Asset; the cast yields null when it is unset or of another type.
    MicrophoneProperties::SetCurrent(std::dynamic_pointer_cast<MicrophoneProperties>(MicProperties));
}

void SystemGlobals::Teardown() {
    // Taken before the base Teardown, which may drop the registration that this test reads.
    const bool registered = exists() && instance() == this;
    Singleton<SystemGlobals>::Teardown();
    // An instance that never installed the callbacks must not clear those of the registered one.
    if (!registered) return;
    NodeUI::SetGlobalsSource({});
    ProfilingMenu::SetRunHost(nullptr);
    ZorvikDynamicReality::sides().buildFallbackBubble.Remove(this);
    PersonalShield::SetColourSource({});
    Fingers::SetGates({});
    TrackingSources::sides().earlyAccessComplete.Remove(this);
    TrackingSources::sides().openControllerTooltip.Remove(this);
    SliderPips::SetPipPoolSource({});
    MicrophoneProperties::SetCurrent(nullptr);
}

void SystemGlobals::Start() {
    Engine::Ref<Engine::Transform> home;
    if (ObjectPool) home = ObjectPool->transform();
    PipPool = std::make_unique<ClonePool>(home);
    // Integer division drops a remainder: 54 gives 27 clones of each colour, and 55 also gives 27
    // of each.
    PipPool->CreatePool(WHITE_PIPS, CachedPips / 2, WhitePipsInstance);
    PipPool->CreatePool(BLACK_PIPS, CachedPips / 2, BlackPipsInstance);
}

// --- ClonePool::Pool ---

Engine::GameObject* SystemGlobals::ClonePool::Pool::MakeClone() {
    if (!m_template) return nullptr;
    // Same name, parent and flag as in CreatePool, so clones added by growth match the first ones.
    return SceneObjectExt::CloneTemplate(m_template, m_home.get(), "Clone", false);
}

void SystemGlobals::ClonePool::Pool::Add(Engine::GameObject* clone) {
    if (!clone) return;
    m_clones.emplace_back(clone);
    m_inUse.push_back(false);
}

// Destroyed clones are not counted as free: 27 clones with 5 out and 1 destroyed in the pool give
// 21.
int SystemGlobals::ClonePool::Pool::freeCount() const {
    int n = 0;
    for (std::size_t i = 0; i < m_clones.size(); ++i)
        if (m_clones[i] && !m_inUse[i]) ++n;
    return n;
}

// Takes the lowest free slot. With slot 0 out, slot 1 destroyed and slot 2 free it returns slot 2,
// and the next call appends slot 3.
Engine::GameObject* SystemGlobals::ClonePool::Pool::Next() {
    for (std::size_t i = 0; i < m_clones.size(); ++i) {
        // A clone destroyed while out (or in the pool) is gone for good.
        if (!m_clones[i]) continue;
        if (!m_inUse[i]) {
            m_inUse[i] = true;
            return m_clones[i].get();
        }
    }
    Engine::GameObject* grown = MakeClone();
    if (!grown) return nullptr;
    m_clones.emplace_back(grown);
    m_inUse.push_back(true);
    return grown;
}

bool SystemGlobals::ClonePool::Pool::Release(Engine::GameObject* clone) {
    for (std::size_t i = 0; i < m_clones.size(); ++i)
        if (m_clones[i] && m_clones[i].get() == clone) {
            // Clearing an already free slot changes nothing, so a second release of a clone that
            // is still free also returns true.
            m_inUse[i] = false;
            return true;
        }
    return false;
}

// --- ClonePool ---

void SystemGlobals::ClonePool::CreatePool(const std::string& name, int count,
                                          const std::shared_ptr<Engine::Template>& tmpl) {
    if (m_pools.count(name)) return;
    Pool& pool = m_pools.emplace(name, Pool(tmpl, m_home)).first->second;
    // A pool without a template is kept but empty: FromPool yields nullptr, and a later CreatePool
    // of that name does nothing.
    if (!tmpl) return;
    for (int i = 0; i < count; ++i) pool.Add(SceneObjectExt::CloneTemplate(tmpl, m_home.get(), "Clone", false));
}

Engine::GameObject* SystemGlobals::ClonePool::FromPool(const std::string& name, Engine::Transform* parent) {
    auto it = m_pools.find(name);
    if (it == m_pools.end()) return nullptr;
    Engine::GameObject* clone = it->second.Next();
    if (clone) clone->transform()->SetParent(parent);
    return clone;
}

void SystemGlobals::ClonePool::Return(const std::string& name, Engine::GameObject* obj) {
    auto it = m_pools.find(name);
    if (it == m_pools.end() || !obj) return;
    // Release runs first so that a foreign object keeps its parent.
    if (!it->second.Release(obj)) {
        Engine::Debug::LogWarning("ClonePool: " + obj->name() + " is not a clone of the pool " + name);
        return;
    }
    obj->transform()->SetParent(m_home.get());
}

const SystemGlobals::ClonePool::Pool* SystemGlobals::ClonePool::Find(const std::string& name) const {
    auto it = m_pools.find(name);
    return it == m_pools.end() ? nullptr : &it->second;
}

}  // namespace Zorvik
