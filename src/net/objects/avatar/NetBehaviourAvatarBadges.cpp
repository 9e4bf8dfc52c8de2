// The floating name badge of NetBehaviourAvatar.

#include <algorithm>
#include <string>
#include <typeindex>

#include "backend/Features.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetAvatarSources.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector4.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Utf8.h"

namespace Zorvik {

namespace {
// Names of the delayed calls. ShowNameBadge queues and cancels the fade-out by the same name, so
// both uses must keep the one constant.
constexpr const char* kShowBadge = "ShowNameBadge";
constexpr const char* kFadeOutBadge = "FadeOutNameBadge";
// The billboard belongs to the UI toolkit; it is added by its registered name.
constexpr const char* kLookAtCameraType = "Zorvik.LookAtCamera";
// Badge text is never fully opaque, so it blends over what is behind it.
constexpr float kMaxTextAlpha = 0.98f;

// First material of the mesh's renderer. The result is null without a mesh, a renderer or
// materials, and each caller tests for that.
Engine::Material* BadgeMaterial(Engine::TextMesh* mesh) {
    auto* rend = mesh ? mesh->gameObject()->GetComponent<Engine::MeshRenderer>() : nullptr;
    if (!rend) return nullptr;
    const auto& mats = rend->materials();
    return mats.empty() ? nullptr : mats.front().get();
}

// Set-up runs again at every info change, so the node is first searched for a component of exactly
// this type and a second one is not added. If the name is not registered, the badge simply goes
// without a billboard.
void AddLookAtCamera(Engine::GameObject* node) {
    const Engine::ComponentType* type = Engine::ComponentRegistry::Find(kLookAtCameraType);
    if (!type) return;
    for (Engine::Component* c : node->GetComponents<Engine::Component>())
        if (std::type_index(typeid(*c)) == type->type) return;
    Engine::FieldReadContext ctx;
    Engine::ComponentRegistry::AddFromData(
        *node, {{"type", kLookAtCameraType}, {"fields", {{"overrideScaling", false}, {"lookAtAlways", true}}}}, ctx);
}
}  // namespace

// Asks quietly for what SetupNameBadge would otherwise log as missing, so callers can skip avatars
// that are not ready yet.
bool NetBehaviourAvatar::CanSetupNameBadge() const {
    NetIdentity* ident = GetNetIdentity();
    NetSession* session = IdentSession();
    return ident && session && session->GetMemberByIndex(ident->m_ownerClientIndex);
}

void NetBehaviourAvatar::SetupNameBadge() {
    NetIdentity* ident = GetNetIdentity();
    if (!ident) {
        Engine::Debug::Log("Null m_ident in SetupNameBadge");
        return;
    }
    if (!ident->m_netObjects) {
        if (!NetAvatarSources::ARRecordingMenuOpen()) Engine::Debug::Log("Null m_netObjects in SetupNameBadge");
        return;
    }
    NetSession* session = ident->m_netObjects->Session();
    if (!session) {
        Engine::Debug::Log("Null session in SetupNameBadge");
        return;
    }
    const NetSession::MemberInfo* member = session->GetMemberByIndex(ident->m_ownerClientIndex);
    if (!member) {
        Engine::Debug::Log("Null memberInfo in SetupNameBadge");
        return;
    }
    // A non-empty display name wins, then the account id; "TBD" stays only when the member has
    // neither.
    std::string name = "TBD";
    if (member->m_displayName && !member->m_displayName->empty()) name = *member->m_displayName;
    else if (member->m_accountID) name = *member->m_accountID;

    // Rebuilt from the part before the bracket, so repeated set-ups do not pile up names.
    // "Avatar(Clone)" is cut to "Avatar" and becomes "Avatar (Ann)"; the next run cuts that to
    // "Avatar ", drops the blank and adds the name again.
    std::string objectName = gameObject()->name();
    // Cut at the bracket and the blank before it (a clone's "(Clone)" has none).
    if (const std::size_t p = objectName.find('('); p != std::string::npos && p > 0) {
        objectName.resize(p);
        if (objectName.back() == ' ') objectName.pop_back();
    }
    gameObject()->SetName(objectName + " (" + name + ")");

    // Must be read before the lookup below fills m_nameBadge. Only the first set-up zeroes the
    // alpha and sets the shader; a refresh leaves a visible badge visible.
    const bool first = !m_nameBadge;
    Engine::Transform* badgeAt = transform()->Find(kNameBadgePath);
    Engine::Transform* hostAt = transform()->Find(kHostBadgePath);
    m_nameBadge = Engine::Ref<Engine::TextMesh>(badgeAt ? badgeAt->gameObject()->GetComponent<Engine::TextMesh>() : nullptr);
    m_hostBadge =
        Engine::Ref<Engine::SpriteRenderer>(hostAt ? hostAt->gameObject()->GetComponent<Engine::SpriteRenderer>() : nullptr);

    if (Engine::TextMesh* text = m_nameBadge.get()) {
        Engine::Transform* node = text->transform()->parent();
        // Switched on before the hidden test, so a badge hidden by an earlier set-up comes back
        // once the reason for hiding has gone.
        if (node) node->gameObject()->SetActive(true);
        if (first) {
            if (Engine::Material* mat = BadgeMaterial(text))
                if (auto shader = Engine::Shader::Find(nameBadgeTextShader)) mat->SetShader(std::move(shader));
            text->color.a = 0;
            m_nameBadgeAlpha = 0;
            SetNameBadgeColor(text->color);
        }
        const bool hidden = ident->m_owner == NetOwner::Local || ExperienceSession::GetIsSpectator() ||
                            (Features::IsEnabled(Feature::DemoMode) && ident->m_owner == NetOwner::Remote);
        // Leaving here also skips the host badge and the delayed show; the switched-off parent
        // keeps the text from being drawn.
        if (hidden) {
            if (node) node->gameObject()->SetActive(false);
            return;
        }
        if (node) AddLookAtCamera(node->gameObject());
        text->text = name;
    } else {
        Engine::Debug::Log("Can't find text mesh");
    }

    if (Engine::SpriteRenderer* host = m_hostBadge.get()) {
        if (first) host->color.a = 0;
        if (ident->m_ownerClientIndex == session->info.m_hostClientIndex) {
            Engine::Vector3 local = host->transform()->localPosition();
            // Half the text width to the left, plus the offset. With the default values a width of
            // 100 gives 100 * -0.5 * 0.0028 - 0.05 = -0.19; an empty text gives -0.05.
            local.x = GetWidth(m_nameBadge.get()) * -0.5f * hostBadgeMul + hostBadgeOffet;
            host->transform()->SetLocalPosition(local);
            host->gameObject()->SetActive(true);
        } else {
            host->gameObject()->SetActive(false);
        }
    }
    Invoke(kShowBadge, [this] { ShowNameBadge(); }, ShowNameBadgeDelayTime);
}

// Sets only the target; UpdateNameBadgeFade moves the alpha towards it. The pending fade-out is
// cancelled so the full time starts anew: shown again after 20 s, the badge starts to fade at 50
// s, not at 30 s.
void NetBehaviourAvatar::ShowNameBadge() {
    m_nameBadgeTargetAlpha = 1;
    CancelInvoke(kFadeOutBadge);
    Invoke(kFadeOutBadge, [this] { FadeOutNameBadge(); }, kBadgeShown_s);
}

void NetBehaviourAvatar::FadeOutNameBadge() { m_nameBadgeTargetAlpha = 0; }

// Moves the alpha by rate times frame time, and min and max stop it exactly at the target. From 0
// to 1 takes about a third of a second, from 1 to 0 four seconds.
void NetBehaviourAvatar::UpdateNameBadgeFade() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    if (m_nameBadgeAlpha < m_nameBadgeTargetAlpha)
        m_nameBadgeAlpha = std::min(m_nameBadgeTargetAlpha, m_nameBadgeAlpha + kBadgeFadeIn_per_s * dt);
    else
        m_nameBadgeAlpha = std::max(m_nameBadgeTargetAlpha, m_nameBadgeAlpha - kBadgeFadeOut_per_s * dt);
    const float alpha = std::clamp(m_nameBadgeAlpha, 0.0f, 1.0f);
    if (Engine::TextMesh* text = m_nameBadge.get()) {
        text->color.a = alpha;
        SetNameBadgeColor(text->color);
    }
    // The sprite gets the full alpha; the cap in SetNameBadgeColor applies to the text material
    // alone.
    if (Engine::SpriteRenderer* host = m_hostBadge.get()) host->color.a = alpha;
}

void NetBehaviourAvatar::SetNameBadgeColor(const Engine::Color& colour) {
    if (Engine::Material* mat = BadgeMaterial(m_nameBadge.get()))
        mat->SetVector("_Color", Engine::Vector4(colour.r, colour.g, colour.b, std::min(colour.a, kMaxTextAlpha)));
}

// Showing at once skips the delay, but the show queued by SetupNameBadge still comes 4 s later and
// restarts the time, so the fade-out begins about 34 s after this call.
void NetBehaviourAvatar::ShowAllNameBadges() {
    for (NetBehaviourAvatar* avatar : Engine::Object::FindObjectsOfType<NetBehaviourAvatar>(true)) {
        if (!avatar->gameObject()->activeInHierarchy() || !avatar->CanSetupNameBadge()) continue;
        avatar->SetupNameBadge();
        avatar->ShowNameBadge();
    }
}

// The client id is not looked at: a change of any member sets this badge up again.
void NetBehaviourAvatar::OnInfoChanged(ClientGUID*) {
    if (CanSetupNameBadge()) SetupNameBadge();
}

// Sums the advances per decoded character, not per byte, so a multi-byte character counts once.
// Characters without a known advance add nothing, and no mesh gives 0.
float NetBehaviourAvatar::GetWidth(const Engine::TextMesh* mesh) {
    if (!mesh) return 0;
    float width = 0;
    for (const char32_t ch : Engine::Utf8::Decode(mesh->text))
        if (const auto advance = mesh->CharacterAdvance(ch)) width += *advance;
    return width;
}

}  // namespace Zorvik
