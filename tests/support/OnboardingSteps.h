#pragma once
// Fixture onboarding steps for tests: a step class put in the director's step
// table for one kind while a ScopedStep lives (the kind's earlier class comes
// back after), and a flow built in code from stage records.
//
//   ZorvikTest::ScopedStep<ZorvikTest::WaitingStep> step(Zorvik::StageStep::WelcomeMessage);
//   director->flow = ZorvikTest::Flow({ZorvikTest::Stage("Welcome", {ZorvikTest::Entry("Hello", kind)})});

#include <any>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "onboarding/AbstractOnboardingStageStep.h"
#include "onboarding/OnboardingDirector.h"
#include "onboarding/OnboardingFlow.h"
#include "platform/engine/Coroutine.h"

namespace ZorvikTest {

template <class T>
class ScopedStep {
public:
    explicit ScopedStep(Zorvik::StageStep kind) : m_kind(kind), m_previous(Zorvik::OnboardingDirector::FindStep(kind)) {
        Zorvik::OnboardingDirector::RegisterStep<T>(kind);
    }
    ~ScopedStep() { Zorvik::OnboardingDirector::RegisterStep(m_kind, m_previous); }
    ScopedStep(const ScopedStep&) = delete;
    ScopedStep& operator=(const ScopedStep&) = delete;

private:
    Zorvik::StageStep m_kind;
    Zorvik::OnboardingDirector::StepFactory m_previous;
};

// Scripted steps: each run of a step class takes the next outcome listed for
// its label (Complete once the list is used up), records what it was given
// and leaves the results {"FROM": label, "FIRST_LOAD": "step"}.
enum class Outcome { Complete, Cancel, Rewind, ForceComplete, EndOnboarding, WaitForRelease };

struct StepRun {
    std::string step;
    // The configuration as text: bools "true"/"false", strings as they are,
    // assets "asset:" and their name.
    std::map<std::string, std::string> config;
    bool operator==(const StepRun&) const = default;
};

inline void PrintTo(const StepRun& r, std::ostream* os) {
    *os << r.step << "{";
    for (const auto& [k, v] : r.config) *os << k << "=" << v << ";";
    *os << "}";
}

struct StepScript {
    std::map<std::string, std::vector<Outcome>> outcomes;
    std::vector<StepRun> runs;
    std::map<std::string, std::size_t> count;
    // WaitForRelease steps end (Complete) once this is set.
    bool release = false;

    static StepScript*& Current() {
        static StepScript* current = nullptr;
        return current;
    }
    StepScript() { Current() = this; }
    ~StepScript() { Current() = nullptr; }
    StepScript(const StepScript&) = delete;
    StepScript& operator=(const StepScript&) = delete;
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (const auto& r : runs) out.push_back(r.step);
        return out;
    }
};

inline std::map<std::string, std::string> Render(const Zorvik::OnboardingDictionary& config) {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : config) {
        if (const bool* b = std::any_cast<bool>(&value))
            out[key] = *b ? "true" : "false";
        else if (const std::string* t = std::any_cast<std::string>(&value))
            out[key] = *t;
        else if (const auto* a = std::any_cast<std::shared_ptr<Engine::Asset>>(&value))
            out[key] = *a ? "asset:" + (*a)->name() : "asset:none";
        else
            out[key] = "?";
    }
    return out;
}

class ScriptedStep : public Zorvik::AbstractOnboardingStageStep {
protected:
    virtual const char* Label() const = 0;
    void Configure(const Zorvik::OnboardingDictionary& config) override { m_config = Render(config); }
    Engine::Coroutine Execute() override {
        StepScript* script = StepScript::Current();
        if (!script) co_return;
        const std::size_t n = script->count[Label()]++;
        script->runs.push_back({Label(), m_config});
        const auto& list = script->outcomes[Label()];
        const Outcome outcome = n < list.size() ? list[n] : Outcome::Complete;
        results["FROM"] = std::string(Label());
        results["FIRST_LOAD"] = std::string("step");
        switch (outcome) {
            case Outcome::Cancel:
                Cancel();
                co_return;
            case Outcome::Rewind:
                rewind = true;
                break;
            case Outcome::ForceComplete:
                forceStageCompletion = true;
                break;
            case Outcome::EndOnboarding:
                endOnboarding = true;
                break;
            case Outcome::WaitForRelease: {
                auto released = Engine::WaitUntil([script] { return script->release; });
                co_await released;
                break;
            }
            case Outcome::Complete:
                break;
        }
        End();
    }

private:
    std::map<std::string, std::string> m_config;
};

}  // namespace ZorvikTest

// Named classes outside an anonymous namespace: the log names them.
namespace OnboardingFixture {
class StepA : public ZorvikTest::ScriptedStep {
    const char* Label() const override { return "A"; }
};
class StepB : public ZorvikTest::ScriptedStep {
    const char* Label() const override { return "B"; }
};
class StepC : public ZorvikTest::ScriptedStep {
    const char* Label() const override { return "C"; }
};
class StepD : public ZorvikTest::ScriptedStep {
    const char* Label() const override { return "D"; }
};
}  // namespace OnboardingFixture

namespace ZorvikTest {

// The kinds the scripted steps take, and one that never has a class.
inline constexpr Zorvik::StageStep kStepA = Zorvik::StageStep::WelcomeMessage;
inline constexpr Zorvik::StageStep kStepB = Zorvik::StageStep::PermissionsNotice;
inline constexpr Zorvik::StageStep kStepC = Zorvik::StageStep::AvatarTutorial;
inline constexpr Zorvik::StageStep kStepD = Zorvik::StageStep::MenuIntro;
inline constexpr Zorvik::StageStep kNoClass = Zorvik::StageStep::PermissionsCheck;

// The four scripted steps in the table while it lives.
struct ScriptedSteps {
    ScopedStep<OnboardingFixture::StepA> a{kStepA};
    ScopedStep<OnboardingFixture::StepB> b{kStepB};
    ScopedStep<OnboardingFixture::StepC> c{kStepC};
    ScopedStep<OnboardingFixture::StepD> d{kStepD};
};

// A step that never ends by itself.
class WaitingStep : public Zorvik::AbstractOnboardingStageStep {
protected:
    void Configure(const Zorvik::OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override {
        auto never = Engine::WaitUntil([] { return false; });
        co_await never;
    }
};

inline Zorvik::OnboardingStepConfig Entry(std::string name, Zorvik::StageStep kind) {
    Zorvik::OnboardingStepConfig e;
    e.name = std::move(name);
    e.step = kind;
    return e;
}

inline Zorvik::OnboardingStage Stage(std::string name, std::vector<Zorvik::OnboardingStepConfig> entries,
                                     Zorvik::OnboardingStageType type = Zorvik::OnboardingStageType::Sequential) {
    Zorvik::OnboardingStage s;
    s.name = std::move(name);
    s.stageType = type;
    s.stageSteps = std::move(entries);
    return s;
}

inline std::shared_ptr<Zorvik::OnboardingFlow> Flow(std::vector<Zorvik::OnboardingStage> stages) {
    auto flow = std::make_shared<Zorvik::OnboardingFlow>();
    flow->stages = std::move(stages);
    return flow;
}

}  // namespace ZorvikTest
