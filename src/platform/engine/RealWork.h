#pragma once
// Work of a runtime that takes real time beside its frames: HTTP requests
// out, worker jobs, an address look-up, a key pair, a server starting to
// listen, event-stream bytes (a Runtime service). The app never waits on it. A
// driver of a simulated clock (the test harness) calls WaitSettled before
// each frame, so simulated time stands still while real work is in flight
// and a frame sees the same results on a fast machine as on a loaded one.
//
// A source adds itself for as long as it may have work, with two functions:
// `busy` tells at once whether something is in flight, `wait` blocks until
// nothing is or the deadline passes (true when nothing is). Both run on the
// thread that drives the frames; a source whose work needs its own runtime's
// frame to finish (a main-thread queue) is not busy for that part.
// A third, optional function, `progress`, counts what the source has done
// so far (jobs finished, answers received, datagrams taken): a count that
// only grows. A driver that gives up on stalled work (WaitSettledOrStalled)
// keeps waiting as long as any count grows, so slow work on a loaded
// machine is waited for and only work that stopped moving is reported.
//
// RealWork::Process() holds sources that belong to no runtime (a relay
// server on loopback); WaitSettled covers them too.
//
//   m_settle = runtime.Service<Engine::RealWork>().Add("http", {
//       [this] { return Unanswered() > 0; },
//       [this](auto deadline) { return WaitAnswered(deadline); }});

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class RealWork {
public:
    using Clock = std::chrono::steady_clock;

    struct Source {
        std::function<bool()> busy;
        std::function<bool(Clock::time_point deadline)> wait;
        // Optional: work done so far, never decreasing.
        std::function<std::uint64_t()> progress;
    };

    // Removes its source when it goes or is reset; safe to outlive the RealWork.
    class Registration {
    public:
        Registration() = default;
        ~Registration() { Reset(); }
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        void Reset();

    private:
        friend class RealWork;
        struct State;
        Registration(std::weak_ptr<State> state, std::uint64_t id) : m_state(std::move(state)), m_id(id) {}
        std::weak_ptr<State> m_state;
        std::uint64_t m_id = 0;
    };

    RealWork();
    RealWork(const RealWork&) = delete;
    RealWork& operator=(const RealWork&) = delete;

    [[nodiscard]] Registration Add(std::string name, Source source);

    // Waits for every source, round after round until one finds none busy
    // (one source's work may start another's). Empty when settled, else the
    // name of a source still busy at the deadline. Process() is included.
    std::optional<std::string> WaitSettled(Clock::time_point deadline);
    // As WaitSettled, but with no fixed deadline: gives up only once no
    // source's progress count has grown for `stallLimit` (between one and
    // two limits of standstill, checked whenever a wait times out). Empty
    // when settled, else the name of a source still busy when it gave up.
    std::optional<std::string> WaitSettledOrStalled(Clock::duration stallLimit);
    // The sum of every source's progress count (Process() included).
    std::uint64_t Progress();
    // Whether any source (of Process() too) has work in flight now.
    bool Busy();

    static RealWork& Process();

private:
    struct Entry {
        std::uint64_t id;
        std::string name;
        std::shared_ptr<const Source> source;
    };
    std::vector<Entry> Snapshot();
    std::optional<std::string> WaitOwn(Clock::time_point deadline, bool& waited);

    std::shared_ptr<Registration::State> m_state;
};

}  // namespace Engine
