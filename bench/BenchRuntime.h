// One app runtime for a benchmark: its own data folder under the temporary
// directory (removed afterwards), the startup components registered once,
// the log kept quiet so echoing does not enter the figures.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"
#include "startup/StartupComponents.h"

namespace ZorvikBench {

struct BenchRuntime {
    std::filesystem::path data;
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RuntimeScope> scope;

    explicit BenchRuntime(const std::string& name, bool simulatedClock = false) {
        static const bool registered = (Zorvik::RegisterStartupComponents(), true);
        (void)registered;
        data = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        Engine::RuntimeOptions options;
        options.name = name;
        options.dataPath = data;
        options.simulatedClock = simulatedClock;
        runtime = std::make_unique<Engine::Runtime>(std::move(options));
        scope = std::make_unique<Engine::RuntimeScope>(*runtime);
        runtime->Service<Engine::LogHub>().SetEcho(false);
    }
    ~BenchRuntime() {
        scope.reset();
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    BenchRuntime(const BenchRuntime&) = delete;
    BenchRuntime& operator=(const BenchRuntime&) = delete;

    Engine::FrameLoop& Loop() { return runtime->Service<Engine::FrameLoop>(); }
};

}  // namespace ZorvikBench
