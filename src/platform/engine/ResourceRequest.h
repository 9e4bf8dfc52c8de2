#pragma once
// An asynchronous resource load. It completes in a later frame's scene-load
// phase, never inside the call that started it; then `asset()` is the loaded
// asset, or null when there was none of the asked kind (and `error()` says why).

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/AsyncOperation.h"

namespace Engine {

class ResourceRequest : public AsyncOperation {
public:
    using Loader = std::function<std::shared_ptr<Asset>(std::string& error)>;

    explicit ResourceRequest(Loader loader) : m_loader(std::move(loader)) {}

    std::shared_ptr<Asset> asset() const { return m_asset; }
    template <class T>
    std::shared_ptr<T> assetAs() const {
        return std::dynamic_pointer_cast<T>(m_asset);
    }
    const std::string& error() const noexcept { return m_error; }

    // Runs the load and completes the request (called by Resources).
    void Finish();

private:
    Loader m_loader;
    std::shared_ptr<Asset> m_asset;
    std::string m_error;
};

using ResourceRequestPtr = std::shared_ptr<ResourceRequest>;

}  // namespace Engine
