// The runtime a fuzz target drives: simulated clock, a data folder of its
// own, every feature component known, the log kept quiet (a fuzzer feeds
// millions of inputs and the rejections are expected).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "devtools/ToolsComponents.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace ZorvikFuzz {

inline std::unique_ptr<Engine::Runtime> MakeRuntime(const std::string& name, std::filesystem::path resources = {}) {
    Zorvik::RegisterToolsComponents();
    Engine::RuntimeOptions options;
    options.simulatedClock = true;
    options.name = name;
    if (!resources.empty()) options.resourcesPath = std::move(resources);
    options.dataPath = std::filesystem::temp_directory_path() / ("zorvik-" + name + "-" + std::to_string(::getpid()));
    auto runtime = std::make_unique<Engine::Runtime>(std::move(options));
    runtime->Service<Engine::LogHub>().SetEcho(false);
    return runtime;
}

}  // namespace ZorvikFuzz
