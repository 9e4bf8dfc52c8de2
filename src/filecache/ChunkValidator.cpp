#include "filecache/ChunkValidator.h"

#include <stdexcept>

#include "filecache/ChunkDownloader.h"
#include "filecache/ChunkJobs.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "storage/SHA256.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ChunkValidator, "Zorvik.ChunkValidator");

namespace Zorvik {

namespace {

struct QueuesHolder {
    explicit QueuesHolder(Engine::Runtime&) {}
    std::shared_ptr<ChunkValidatorQueues> queues = std::make_shared<ChunkValidatorQueues>();
};

}  // namespace

std::shared_ptr<ChunkValidatorQueues> ChunkValidator::Queues() {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    auto queues = runtime.Service<QueuesHolder>().queues;
    auto* pool = runtime.FindService<BackgroundTasks::Pool>();
    queues->SetPool(pool && pool->started() ? pool : nullptr);
    return queues;
}

void ChunkValidatorQueues::Arrived::MakeDigest() {
    int idle = 0;
    if (!digestState.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) return;
    digest = SHA256::Hash(bytes);
    digestState.store(2, std::memory_order_release);
    digestState.notify_all();
}

const std::string& ChunkValidatorQueues::Arrived::Digest() {
    MakeDigest();
    for (int s = digestState.load(std::memory_order_acquire); s != 2; s = digestState.load(std::memory_order_acquire))
        digestState.wait(s, std::memory_order_acquire);
    return digest;
}

void ChunkValidator::Update() { Queues()->Run(); }

void ChunkValidatorQueues::Purge() {
    std::erase_if(validators, [](const ChunkQueueValidator& v) { return v.downloader->WasCancelled() || !v.Any(); });
}

void ChunkValidatorQueues::AddToCheckQueue(const std::shared_ptr<ChunkDownloader>& downloader,
                                           std::vector<std::uint8_t> chunk) {
    auto arrived = std::make_shared<Arrived>();
    arrived->bytes = std::move(chunk);
    {
        std::lock_guard lock(m_lock);
        Purge();
        bool queued = false;
        for (auto& v : validators) {
            if (v.downloader->m_fileID == downloader->m_fileID) {
                v.ValidationQueue.push_back(arrived);
                queued = true;
                break;
            }
        }
        if (!queued) {
            ChunkQueueValidator v;
            v.ValidationQueue.push_back(arrived);
            v.downloader = downloader;
            validators.push_back(std::move(v));
        }
    }
    // The digest begins on a worker while the rest of the body streams in.
    if (BackgroundTasks::Pool* pool = m_pool.load(std::memory_order_acquire);
        pool && pool->started() && !pool->quitting()) {
        BackgroundTasks::TaskTodo task;
        task.run = [arrived] { arrived->MakeDigest(); };
        task.text = "ChunkDigest";
        try {
            pool->Enqueue(m_nextFast++ % 2 == 0 ? BackgroundTasks::Pool::Queue::Fast : BackgroundTasks::Pool::Queue::Slow,
                          std::move(task));
        } catch (const std::length_error&) {
            // A full queue: the check makes this digest.
        }
    }
}

std::size_t ChunkValidatorQueues::QueueCount() {
    std::lock_guard lock(m_lock);
    return validators.size();
}

void ChunkValidatorQueues::Run() {
    // What has arrived so far, taken out at once: the HTTP thread goes on
    // adding while it is checked. Later arrivals wait for the next run.
    std::vector<std::pair<std::shared_ptr<ChunkDownloader>, std::vector<std::shared_ptr<Arrived>>>> batches;
    {
        std::lock_guard lock(m_lock);
        Purge();
        for (auto& v : validators) {
            if (v.ValidationQueue.empty() || v.downloader->WasCancelled()) continue;
            std::vector<std::shared_ptr<Arrived>> batch(v.ValidationQueue.begin(), v.ValidationQueue.end());
            v.ValidationQueue.clear();
            batches.emplace_back(v.downloader, std::move(batch));
        }
        Purge();
    }
    for (auto& [downloader, batch] : batches) {
        if (downloader->WasCancelled()) continue;
        try {
            // Digests on the worker pool (most made as the chunks arrived);
            // then, in arrival order, the chunks up to the first that is not
            // in the file's list.
            std::vector<std::string> sums(batch.size());
            ChunkJobs::Run(batch.size(), [&sums, &b = batch](std::size_t i) { sums[i] = b[i]->Digest(); });
            std::vector<std::int32_t> indexes;
            std::size_t good = 0;
            for (; good < batch.size(); ++good) {
                const std::int32_t index = downloader->IndexOf(sums[good]);
                if (index < 0) break;
                indexes.push_back(index);
            }
            std::vector<std::vector<std::uint8_t>> delivered;
            delivered.reserve(good);
            for (std::size_t i = 0; i < good; ++i) delivered.push_back(std::move(batch[i]->bytes));
            std::vector<std::string> checksums(sums.begin(), sums.begin() + static_cast<std::ptrdiff_t>(good));
            if (!delivered.empty()) downloader->DeliverAll(delivered, indexes, checksums);
            if (good < batch.size() && !downloader->WasCancelled()) downloader->Reject(batch[good]->bytes, sums[good]);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
            downloader->Cancel();
        }
    }
}

}  // namespace Zorvik
