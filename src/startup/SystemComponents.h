#pragma once
// Holds the app's UI event system (scene data).

#include "foundation/Singleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class SystemComponents : public Singleton<SystemComponents> {
public:
    Engine::Ref<Engine::Component> eventSystem;
};

}  // namespace Zorvik
