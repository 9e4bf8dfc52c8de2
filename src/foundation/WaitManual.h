#pragma once
// A wait object with a done flag: a task that awaits it (co_await a
// shared_ptr<WaitManual>) resumes once done is set, checked once a frame.

namespace Zorvik {

class WaitManual {
public:
    bool done = false;
    bool isDone() const noexcept { return done; }
};

}  // namespace Zorvik
