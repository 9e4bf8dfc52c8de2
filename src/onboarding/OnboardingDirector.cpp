/*
 * Drives onboarding runs as coroutines on the director. StartOnboarding takes a token, has
 * CancelEarlierStages clear what is still live, then awaits ExecuteOnboarding, which walks the
 * flow and either awaits a sequential stage or leaves a monitoring one to Listen. m_currentStage
 * and m_listening are the shared record of live stages: the coroutines that run the stages take
 * them off it, and a new start waits until both are empty. After a wait, the token tells a run
 * whether a later start has replaced it.
 */
#include "onboarding/OnboardingDirector.h"

#include <algorithm>
#include <mutex>

#include "backend/Profile.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"  // DBPrefs.h needs it complete

ZORVIK_REGISTER_COMPONENT(Zorvik::OnboardingDirector, "Zorvik.OnboardingDirector",
                          Engine::Field("flow", &Zorvik::OnboardingDirector::flow));

namespace Zorvik {

namespace {

struct StepTable {
    std::mutex lock;
    OnboardingDirector::StepMap map{};
};

// Built on first use, so a registration made during static initialization finds the table ready.
StepTable& Table() {
    static StepTable table;
    return table;
}

bool ExperienceLoading() { return ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading(); }

// Counts a run as under way for as long as its task lives.
struct RunUnderWay {
    // A count, not a flag: an old run still waiting for a load can overlap a new one, taking it
    // from 1 to 2 and back to 1, and IsRunning stays true throughout.
    explicit RunUnderWay(int& n) : count(n) { ++count; }
    ~RunUnderWay() { --count; }
    RunUnderWay(const RunUnderWay&) = delete;
    RunUnderWay& operator=(const RunUnderWay&) = delete;
    int& count;
};

}  // namespace

OnboardingDirector::StepMap OnboardingDirector::stepMap() {
    StepTable& t = Table();
    std::lock_guard guard(t.lock);
    return t.map;
}

OnboardingDirector::StepFactory OnboardingDirector::FindStep(StageStep kind) {
    const auto i = static_cast<std::int32_t>(kind);
    // Tested before the array is indexed: kStageStepCount - 1 is the last kind looked up,
    // kStageStepCount itself gives null.
    if (i < 0 || i >= kStageStepCount) return nullptr;
    StepTable& t = Table();
    std::lock_guard guard(t.lock);
    return t.map[static_cast<std::size_t>(i)];
}

void OnboardingDirector::RegisterStep(StageStep kind, StepFactory make) {
    const auto i = static_cast<std::int32_t>(kind);
    if (i < 0 || i >= kStageStepCount) return;
    StepTable& t = Table();
    std::lock_guard guard(t.lock);
    t.map[static_cast<std::size_t>(i)] = make;
}

void OnboardingDirector::Start() {
    if (m_switchSubscribed) return;
    m_switchSubscribed = true;
    EventHandlers::Add(MakeHandler(this, &OnboardingDirector::OnSwitchingUser));
}

void OnboardingDirector::Teardown() {
    Singleton<OnboardingDirector>::Teardown();
    // The bus keeps no handler of a destroyed director.
    if (m_switchSubscribed) EventHandlers::Remove(MakeHandler(this, &OnboardingDirector::OnSwitchingUser));
    if (m_uiSubscribed) EventHandlers::Remove(MakeHandler(this, &OnboardingDirector::OnUIEvent));
    m_switchSubscribed = m_uiSubscribed = false;
}

void OnboardingDirector::OnSwitchingUser(const void*, SystemMenu::SwitchingUser&) {
    StartCoroutine(StartOnboarding(true));
}

void OnboardingDirector::OnUIEvent(const void*, BubbleNode2::UIEvent& e) {
    Engine::Debug::Log("Onboarding: received UI event " + e.name);
}

Engine::Coroutine OnboardingDirector::CancelEarlierStages() {
    if (!StagesLive()) co_return;
    Cancelling = true;
    if (m_currentStage) m_currentStage->Cancel();
    for (const auto& stage : m_listening) stage->Cancel();
    // A stage counts as live until ExecuteOnboarding resets m_currentStage or Leave erases its
    // entry, so the calls to Cancel must be followed by this wait.
    auto ended = Engine::WaitWhile([this] { return StagesLive(); });
    co_await ended;
}

Engine::Coroutine OnboardingDirector::StartOnboarding(bool skipFirstOpenSteps) {
    // From here on no earlier run starts another stage.
    const std::uint64_t token = ++m_runToken;
    co_await CancelEarlierStages();
    auto ready = Engine::WaitUntil([] { return !ExperienceLoading() || DBPrefs::ready(); });
    co_await ready;
    // With two starts in quick succession the first holds token 1 and the second makes it 2; the
    // first wakes, sees 1 against 2 and leaves the run to the second.
    if (!flow || token != m_runToken) co_return;
    // An earlier run may have begun a stage while this start waited.
    while (StagesLive()) {
        co_await CancelEarlierStages();
        if (token != m_runToken) co_return;
    }
    // Must be cleared before the run starts, or the run's first check of Cancelling would end it.
    Cancelling = false;
    if (!m_uiSubscribed) {
        m_uiSubscribed = true;
        EventHandlers::Add(MakeHandler(this, &OnboardingDirector::OnUIEvent));
    }
    // Written once no stage is live, because every stage is handed a pointer to this same map.
    m_defaultConfig["FIRST_LOAD"] = !skipFirstOpenSteps;
    const Engine::CoroutineHandle run = StartCoroutine(ExecuteOnboarding(token));
    co_await run;
}

Engine::Coroutine OnboardingDirector::ExecuteOnboarding(std::uint64_t token) {
    const RunUnderWay underWay(m_runsUnderWay);
    // The run keeps the flow it began with.
    const std::shared_ptr<OnboardingFlow> running = flow;
    for (const OnboardingStage& data : running->stages) {
        auto loaded = Engine::WaitWhile([] { return ExperienceLoading(); });
        co_await loaded;
        if (token != m_runToken || Cancelling) co_return;
        // A stage with no key runs every time, and without a profile a keyed stage runs too.
        const bool runs = data.completionKey.empty() || !Profile::exists() ||
                          !Profile::instance()->HasCompleted(data.completionKey);
        if (!runs) {
            co_await Engine::NextFrame();
            continue;
        }
        Engine::Debug::Log("Executing " + data.name);
        // A copy, so state such as ForceEnd stays with this run and the flow's own entry is
        // unchanged.
        auto stage = std::make_shared<OnboardingStage>(data);
        if (stage->stageType == OnboardingStageType::Active) {
            // Listed before Listen starts, so that its Leave finds the entry even if the stage
            // ends at once.
            m_listening.push_back(stage);
            StartCoroutine(Listen(stage));
            continue;
        }
        m_currentStage = stage;
        const Engine::CoroutineHandle task = StartCoroutine(stage->Start(this, &m_defaultConfig));
        co_await task;
        m_currentStage.reset();
        if (stage->ForceEnd || Cancelling || token != m_runToken) co_return;
    }
}

Engine::Coroutine OnboardingDirector::Listen(std::shared_ptr<OnboardingStage> stage) {
    struct Leave {
        OnboardingDirector* director;
        OnboardingStage* stage;
        // A destructor, so the entry also goes if the coroutine is destroyed midway; a leftover
        // entry would keep StagesLive true and the next start waiting.
        ~Leave() {
            auto& l = director->m_listening;
            l.erase(std::remove_if(l.begin(), l.end(), [this](const auto& s) { return s.get() == stage; }), l.end());
        }
    } leave{this, stage.get()};
    co_await stage->Start(this, &m_defaultConfig);
}

}  // namespace Zorvik
