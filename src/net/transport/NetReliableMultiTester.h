#pragma once
// Developer tool that exercises the ordered group stream inside one client:
// up to four group streams on one shared relay stream create and join a
// group, send random text payloads, and one member is killed and later
// revived. Its effects are log lines and traffic. A diagnostics component
// calls UpdateTest each frame; all state is per runtime.

#include <array>
#include <cstdint>
#include <memory>
#include <random>

#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/StreamGUID.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class NetReliableMultiTester {
public:
    static constexpr int totalNumMembers = 4;
    static constexpr int kKillStep = 50;
    static constexpr int kResurrectStep = 150;

    class ClassState {
    public:
        // Makes what the member streams use first, so it outlives them.
        explicit ClassState(Engine::Runtime& runtime);
        std::array<std::unique_ptr<NetMultiMessageStream>, totalNumMembers> m_members;
        bool m_testStarted = false;
        int m_numActiveMembers = 0;
        StreamGUID* m_testStream = nullptr;
        float m_timeToNextEvent = 1.0f;
        int m_killCount = 0;
        // Fixed seed: a run can be repeated.
        std::mt19937 m_random{20240611u};
    };
    static ClassState& Class();

    static void StartTest();
    // One step with the frame's unscaled duration.
    static void UpdateTest();
    static void UpdateTest(float dt);
};

}  // namespace Zorvik
