#pragma once
// Work on the chunks of one file spread over the worker pool: job(i) for
// every i in [0, count) runs on the pool's three workers, the file cache's
// own (ChunkWorkers) and on the calling thread, which first runs `first`
// (the whole-file step) itself.
// Returns once every job has run; the first exception any of them raised is
// raised again here.
//
// The caller takes jobs as well and waits only for jobs that have begun, so
// it never waits for a worker busy elsewhere, a pool that has not started or
// one a forked child does not have: a worker that comes late finds nothing
// left and touches nothing but the shared counter. Which thread ran a job
// never shows in the result.

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

namespace Zorvik {

class ChunkJobs {
public:
    static void Run(std::size_t count, const std::function<void(std::size_t)>& job,
                    const std::function<void()>& first = {});

    // One job begun now on one of the file cache's own workers, for the
    // caller to go on with other work meanwhile: Wait runs it on the
    // calling thread when no worker has begun it (none free, none running,
    // or its queue dropped at shutdown) and returns once it has run, raising
    // what it raised. The job and whatever it reads must last until Wait
    // has returned; the destructor waits too (an exception on the way out).
    class Ahead {
    public:
        explicit Ahead(std::function<void()> job);
        ~Ahead();
        Ahead(const Ahead&) = delete;
        Ahead& operator=(const Ahead&) = delete;
        void Wait();

    private:
        struct Shared {
            std::function<void()> job;
            std::atomic<int> state{0};  // 0 not begun, 1 running, 2 done
            std::exception_ptr error;
            void Take() noexcept;
        };
        void Finish() noexcept;
        std::shared_ptr<Shared> m_shared;
        bool m_waited = false;
    };
};

}  // namespace Zorvik
