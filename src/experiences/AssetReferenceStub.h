#pragma once
// Stands for an asset in an object template ("<path>_stubs/<name>"), so that
// a named sub-asset can be found without loading the whole set.

#include <memory>

#include "platform/engine/Asset.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Template.h"

namespace Zorvik {

class AssetReferenceStub : public Engine::Behaviour {
public:
    std::shared_ptr<Engine::Asset> assetRef;

    // The assetRef of the stub in a template (none when it has no stub). The
    // template is built under an inactive holder, so nothing in it wakes.
    static std::shared_ptr<Engine::Asset> ReadFrom(const std::shared_ptr<Engine::Template>& stubTemplate);
};

}  // namespace Zorvik
