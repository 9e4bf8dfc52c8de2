#include "platform/video/VideoComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/StreamPlayer.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_VIDEO_COMPONENTS(X) X(Engine::VideoPlayer) X(Engine::StreamPlayer)

ZORVIK_VIDEO_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Engine {

void RegisterVideoComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        ZORVIK_VIDEO_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Engine
