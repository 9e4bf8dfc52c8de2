// libFuzzer target for the avatar definition reader (needs clang): a remote
// member's string read into a remote avatar over the stock catalogue. The
// read may fail with its read error, never otherwise; it never writes the
// profile, and the avatar's string can always be written again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "FuzzRuntime.h"
#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/DefinitionReadError.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Profile.h"
#include "devtools/ToolsComponents.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"

namespace {

struct World {
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RuntimeScope> scope;
    Zorvik::Profile* profile = nullptr;
    Zorvik::ChangeClothes* clothes = nullptr;
    std::string stored;

    World() {
        runtime = ZorvikFuzz::MakeRuntime("fuzz-avatar");
        scope = std::make_unique<Engine::RuntimeScope>(*runtime);
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase"));
        runtime->Service<Engine::FrameLoop>().Tick(1.0 / 60);
        profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
        profile->profile = nlohmann::json{{"completed", {{"onboarding", true}, {"onboard_avatar", true}}}};
        profile->SetAvatar2Spec("V4!sentinel!");
        stored = profile->profile->dump();
        // The local avatar exists; the one read into is another member's.
        auto* local = Engine::GameObject::Create("Local");
        Zorvik::NetBehaviourAvatar::SetLocalInstance(local->AddComponent<Zorvik::NetBehaviourAvatar>());
        auto* remote = Engine::GameObject::Create("Remote");
        auto* root = remote->AddComponent<Zorvik::ZorvikAvatar>();
        root->m_rez_fx = Engine::Ref<Zorvik::AvatarRezFx>(remote->AddComponent<Zorvik::AvatarRezFx>());
        root->m_net_behaviour_avatar = Engine::Ref<Zorvik::NetBehaviourAvatar>(remote->AddComponent<Zorvik::NetBehaviourAvatar>());
        clothes = Engine::GameObject::Create("Body", remote->transform())->AddComponent<Zorvik::ChangeClothes>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (auto type : {Zorvik::SetDefinitionType::NoRejig, Zorvik::SetDefinitionType::WithRejig}) {
        try {
            world.clothes->setDefinition(text, type, true);
        } catch (const Zorvik::DefinitionReadError&) {
        }
        const std::string written = world.clothes->getDefinition();
        try {
            world.clothes->setDefinition(written, Zorvik::SetDefinitionType::NoRejig, true);
        } catch (const Zorvik::DefinitionReadError&) {
        }
    }
    if (world.profile->profile->dump() != world.stored) std::abort();  // a peer's string wrote the profile
    return 0;
}
