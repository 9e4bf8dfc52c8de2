#pragma once
// A wait for content that this build never has to download: it ends at once.

#include "platform/engine/Coroutine.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class BaseComponent;

class WaitForContentDownload {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        bool finished = false;
    };
    static bool finished();
    // Sets finished and ends.
    static Engine::Coroutine RunScreen(BaseComponent* menuHost);
};

}  // namespace Zorvik
