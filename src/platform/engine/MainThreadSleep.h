#pragma once
// Blocking the main thread on purpose (a Runtime service), for the few
// developer tools that hold a frame back. On the app's real clock the thread
// sleeps; on a simulated clock the runtime's real time moves on by the same
// amount instead, so a test sees the held frame's time without waiting. A
// driver may replace how it is done (SetSleeper), e.g. to count the holds.
//
//   Engine::MainThreadSleep::For(0.05);  // this frame takes 50 ms longer

#include <functional>

namespace Engine {

class Runtime;

class MainThreadSleep {
public:
    using Sleeper = std::function<void(double seconds)>;

    explicit MainThreadSleep(Runtime& runtime);

    // Holds the calling thread (or the simulated clock) for seconds; nothing
    // for 0, a negative or a non-finite value.
    void Sleep(double seconds);
    // None: the runtime's own way again.
    void SetSleeper(Sleeper sleeper);

    // Sleep on the current runtime.
    static void For(double seconds);

private:
    Runtime& m_runtime;
    Sleeper m_sleeper;
};

}  // namespace Engine
