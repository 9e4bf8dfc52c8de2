#include "devtools/ExtractHeadBlendData.h"

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "foundation/NumberText.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/input/Input.h"
#include "platform/render/Mesh.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ExtractHeadBlendData, "Zorvik.ExtractHeadBlendData");

namespace Zorvik {

void ExtractHeadBlendData::Start() {
    heads.clear();
    for (Engine::SkinnedMeshRenderer* head : GetComponentsInChildren<Engine::SkinnedMeshRenderer>())
        heads.emplace_back(head);
}

void ExtractHeadBlendData::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::G)) {
        allHeadBlendWeights.clear();
        for (const auto& head : heads) {
            if (!head) continue;
            const int count = head->sharedMesh() ? head->sharedMesh()->blendShapeCount() : 0;
            Engine::Debug::Log("Head " + head->gameObject()->name() + " blends = " + std::to_string(count));
            for (int i = 0; i < count; ++i) {
                NumberText::Append(allHeadBlendWeights, head->GetBlendShapeWeight(i));
                allHeadBlendWeights += ";";
            }
        }
    }
    if (Engine::Input::GetKeyDown(Engine::KeyCode::H)) {
        AvatarCustomizationDatabase* database = AvatarCustomizationDatabase::instance();
        if (!database) return;
        database->m_archetype_list.clear();
        Engine::Debug::Log("Total Head archetypes found: " + std::to_string(database->m_archetype_list.size()));
    }
}

}  // namespace Zorvik
