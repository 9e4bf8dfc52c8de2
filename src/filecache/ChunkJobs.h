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

#include <cstddef>
#include <functional>

namespace Zorvik {

class ChunkJobs {
public:
    static void Run(std::size_t count, const std::function<void(std::size_t)>& job,
                    const std::function<void()>& first = {});
};

}  // namespace Zorvik
