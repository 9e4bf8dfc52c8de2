/*
 * Gets at the asset behind a stub template by building a throwaway copy of it, reading the stub
 * component and destroying the copy again.
 */
#include "experiences/AssetReferenceStub.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AssetReferenceStub, "Zorvik.AssetReferenceStub",
                          Engine::Field("assetRef", &Zorvik::AssetReferenceStub::assetRef));

namespace Zorvik {

std::shared_ptr<Engine::Asset> AssetReferenceStub::ReadFrom(const std::shared_ptr<Engine::Template>& stubTemplate) {
    if (!stubTemplate) return nullptr;
    Engine::GameObject* holder = Engine::GameObject::Create("__stub_reader__");
    // Comes before the copy is built, since the parent must already be inactive when the copy is
    // attached to it.
    holder->SetActive(false);
    // Shares ownership of the asset, so the result outlives the copy it was read from.
    std::shared_ptr<Engine::Asset> asset;
    try {
        if (Engine::GameObject* copy = Engine::Instantiate(stubTemplate, holder->transform()))
            if (auto* stub = copy->GetComponentInChildren<AssetReferenceStub>(true)) asset = stub->assetRef;
    } catch (...) {
        // Without this a failed build would leave the holder behind in the scene.
        Engine::Object::DestroyImmediate(holder);
        throw;
    }
    Engine::Object::DestroyImmediate(holder);
    return asset;
}

}  // namespace Zorvik
