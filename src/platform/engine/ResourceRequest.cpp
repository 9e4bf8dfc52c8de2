/*
 * Runs the loader at most once, turns a standard exception into a null asset with an error text,
 * then completes the request.
 */
#include "platform/engine/ResourceRequest.h"

#include "platform/engine/Debug.h"

namespace Engine {

void ResourceRequest::Finish() {
    if (isDone()) return;
    if (m_loader) {
        try {
            m_asset = m_loader(m_error);
        } catch (const std::exception& e) {
            m_asset.reset();
            m_error = e.what();
            Debug::LogException(e);
        }
        m_loader = nullptr;
    }
    Complete();
}

}  // namespace Engine
