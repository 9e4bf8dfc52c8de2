#include "devtools/ProfilerLite.h"

#include "experiences/ExperienceLibrary.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "ui/input/InteractionController.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ProfilerLite, "Zorvik.ProfilerLite",
                          Engine::Field("benchmarkDuration_s", &Zorvik::ProfilerLite::benchmarkDuration_s));

namespace Zorvik {

ProfilerLite* ProfilerLite::Find() { return Engine::Object::FindObjectOfType<ProfilerLite>(); }

void ProfilerLite::createIfMissing() {
    if (Find()) return;
    if (!ExperienceLibrary::exists()) {
        Engine::Debug::LogError("ProfilerLite: no experience library to carry the profiler");
        return;
    }
    ExperienceLibrary::instance()->gameObject()->AddComponent<ProfilerLite>();
}

bool ProfilerLite::IsRunningBenchmark() {
    ProfilerLite* p = Find();
    return p && p->mode != Mode::Idle;
}

Engine::Coroutine ProfilerLite::overnightWeeklyBenchmarkRun(bool, bool) {
    if (mode != Mode::Idle) {
        Engine::Debug::LogError("Cannot run multiple benchmarks at the same time!");
        co_return;
    }
    mode = Mode::Benchmarking;
    Engine::Debug::Log("ProfilerLite: weekly benchmark started");
    co_await Engine::WaitForSeconds(benchmarkDuration_s);
    mode = Mode::Idle;
    Engine::Debug::Log("ProfilerLite: weekly benchmark finished");
    if (SystemMenu::exists()) SystemMenu::SetMenuBallHidden(false);
    InteractionController::EnableInput();
}

}  // namespace Zorvik
