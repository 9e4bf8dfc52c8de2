#pragma once
// Shared by the resource, scene-data, loader and instantiate tests: a small
// world over the fixture resources, and a probe component that records its
// lifecycle and what it saw when it woke.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "ResourcesDir.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "support/RuntimeHarness.h"

namespace DataTest {

inline std::filesystem::path FixtureResources() {
    return std::filesystem::path(ZORVIK_TEST_FIXTURES_DIR) / "engine" / "resources";
}

// Lifecycle calls of every probe of one runtime, in order.
struct ProbeLog {
    std::vector<std::string> awake;
    std::vector<std::string> start;
};

class Probe : public Engine::Behaviour {
public:
    std::string m_label;
    int m_count = 0;
    Engine::Ref<Engine::GameObject> m_target;
    Engine::Ref<Probe> m_peer;
    std::vector<Engine::Ref<Engine::GameObject>> m_targets;

    // What Awake saw.
    std::size_t treeSizeAtAwake = 0;
    bool targetSetAtAwake = false;
    std::int64_t awakeFrame = -1;

    void Awake() override {
        Engine::Runtime::Get().Service<ProbeLog>().awake.push_back(m_label);
        treeSizeAtAwake = transform()->root()->gameObject()->Subtree(true).size();
        targetSetAtAwake = static_cast<bool>(m_target);
        awakeFrame = Engine::Time::frameCount();
    }
    void Start() override { Engine::Runtime::Get().Service<ProbeLog>().start.push_back(m_label); }
};

// The test harness over the fixture resources, with the few helpers these tests share.
class World {
public:
    explicit World(std::string name = "data")
        : h(ZorvikTest::HarnessOptions{.name = std::move(name), .resourcesPath = FixtureResources()}),
          rt(h.runtime()) {}

    void Tick(int frames = 1) { h.StepFrames(frames); }
    ProbeLog& probes() { return rt.Service<ProbeLog>(); }

    std::vector<std::string> Logged(Engine::LogType type) { return h.Messages(type); }
    bool WasLogged(Engine::LogType type, const std::string& text) { return h.LogContains(text, type); }
    bool LoggedContaining(Engine::LogType type, const std::string& part) {
        for (const auto& m : h.Messages(type))
            if (m.find(part) != std::string::npos) return true;
        return false;
    }

    ZorvikTest::RuntimeHarness h;
    Engine::Runtime& rt;
};

}  // namespace DataTest
