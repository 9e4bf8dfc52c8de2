// libFuzzer target for the JSON UI description reader (needs clang): the
// bytes as a description handed to UIInterface::Create with the app's own
// pool templates, the UI sized and updated for two frames, then closed.
// A description may fail with UIDescriptionError, never otherwise; after the
// close every pooled root, layout and element is back and the stack is empty.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "FuzzRuntime.h"
#include "ResourcesDir.h"
#include "devtools/ToolsComponents.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "ui/json/UIBase.h"
#include "ui/json/UIDescriptionError.h"
#include "ui/json/UIElementPool.h"
#include "ui/json/UIInterface.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

struct World {
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RuntimeScope> scope;

    World() {
        runtime = ZorvikFuzz::MakeRuntime("fuzz-json-ui", ZORVIK_RESOURCES_DIR);
        scope = std::make_unique<Engine::RuntimeScope>(*runtime);
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/JsonUI"));
        Tick();
        Check(Zorvik::UIInterface::exists() && Zorvik::UIElementPool::exists());
    }
    void Tick() { runtime->Service<Engine::FrameLoop>().Tick(1.0 / 60); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    Zorvik::UIInterface* facade = Zorvik::UIInterface::instance();
    Zorvik::UIElementPool* pool = Zorvik::UIElementPool::instance();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Zorvik::iUIBase* ui = nullptr;
    try {
        ui = facade->Create("Fuzz", text);
    } catch (const Zorvik::UIDescriptionError&) {
    }
    if (ui) {
        world.Tick();
        world.Tick();
        facade->Close(ui);
        world.Tick();
    }
    Check(facade->uiList().empty());
    Check(pool->m_uiBaseCount == 0 && pool->m_layoutCount == 0 && pool->m_elementCount == 0);
    world.runtime->Service<Engine::LogHub>().ClearCapture();
    return 0;
}
