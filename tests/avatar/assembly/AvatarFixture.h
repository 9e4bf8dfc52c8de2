#pragma once
// The stock customisation database (resources/System/AvatarCustomizationDatabase,
// as the app boots it) and avatars: a root with its rez effect and network
// behaviour, the customisation component on a body child.

#include <memory>
#include <string>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Profile.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "support/RuntimeHarness.h"

namespace AvatarTest {

inline std::string U(const char* s) { return std::string(s); }
// U+00FE and U+00FF as UTF-8.
inline const std::string kFE = "\xC3\xBE";
inline const std::string kFF = "\xC3\xBF";

// The developer tools' version-4 test avatar.
inline std::string TestAvatarV4() {
    return "V4!0!3!4!0!"
           "Base_Package_Tshirt_Base!TShirt!Zorvik!RD!RD!RD!"
           "NO_OVERTOP!NULL!NULL!RD!RD!RD!"
           "Base_Package_Jeans_Base!Pants!Style 1!RD!RD!RD!"
           "Base_Package_TrainersSocks!Trainers!Style 1!RD!RD!RD!"
           "Base_Package_Glasses_Brains!RD!RD!RD!1!"
           "Base_Package_Hair_FringeSweep!%9!R/!R/!"
           "Base_Package_Beard_shortBoxed!%9!R/!R/!0!"
           "Eyebrows!Heavy!%9!\":!\":!"
           "0!1!"
           "NULL!Base_Package_Eyes_Style_12!*" + kFE + "!*" + kFE + "!"
           "NULL!NULL!NULL!*" + kFE + "!NULL!"
           "0!NULL!NULL!"
           "NO_HEADWEAR!NULL!NULL!R:!R:!R:!1!";
}

// Its version-1 twin: no headwear, overtop "NULL", other eyebrow accents, eye and lip colours.
inline std::string TestAvatarV1() {
    return "V1!0!3!4!0!"
           "Base_Package_Tshirt_Base!TShirt!Zorvik!RD!RD!RD!"
           "NULL!NULL!NULL!RD!RD!RD!"
           "Base_Package_Jeans_Base!Pants!Style 1!RD!RD!RD!"
           "Base_Package_TrainersSocks!Trainers!Style 1!RD!RD!RD!"
           "Base_Package_Glasses_Brains!RD!RD!RD!1!"
           "Base_Package_Hair_FringeSweep!%9!R/!R/!"
           "Base_Package_Beard_shortBoxed!%9!R/!R/!0!"
           "Eyebrows!Heavy!%9!" + kFF + kFF + "!" + kFF + kFF + "!"
           "0!1!"
           "NULL!Base_Package_Eyes_Style_12!6" + kFE + "!7" + kFE + "!"
           "NULL!NULL!NULL!." + kFE + "!NULL!"
           "0!NULL!NULL!";
}

// The text of entries 1 to 24 of a version-4 string, and its headwear tail.
inline std::string Body(const std::string& v4) { return v4.substr(0, v4.find("NO_HEADWEAR!")); }

struct Avatar {
    Zorvik::ZorvikAvatar* root = nullptr;
    Zorvik::ChangeClothes* clothes = nullptr;
    Zorvik::AvatarRezFx* rez = nullptr;
    Zorvik::NetBehaviourAvatar* net = nullptr;
};

// An avatar; the local user's when local is set.
inline Avatar MakeAvatar(bool local, const std::string& name = "Avatar") {
    Avatar a;
    auto* go = Engine::GameObject::Create(name);
    a.rez = go->AddComponent<Zorvik::AvatarRezFx>();
    a.net = go->AddComponent<Zorvik::NetBehaviourAvatar>();
    a.root = go->AddComponent<Zorvik::ZorvikAvatar>();
    a.root->m_rez_fx = Engine::Ref<Zorvik::AvatarRezFx>(a.rez);
    a.root->m_net_behaviour_avatar = Engine::Ref<Zorvik::NetBehaviourAvatar>(a.net);
    if (local) Zorvik::NetBehaviourAvatar::SetLocalInstance(a.net);
    a.clothes = Engine::GameObject::Create("Body", go->transform())->AddComponent<Zorvik::ChangeClothes>();
    return a;
}

// Places the app's database as Boot does and lets it start.
inline Zorvik::AvatarCustomizationDatabase* PlaceDatabase(ZorvikTest::RuntimeHarness& h) {
    auto tmpl = Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase");
    if (!tmpl) return nullptr;
    auto* go = Engine::Instantiate(tmpl);
    h.StepFrames(1);
    return go->GetComponent<Zorvik::AvatarCustomizationDatabase>();
}

}  // namespace AvatarTest
