#include "filecache/ChunkValidator.h"

#include <stdexcept>

#include "filecache/ChunkDownloader.h"
#include "filecache/ChunkJobs.h"
#include "filecache/ChunkPlaces.h"
#include "filecache/ChunkWorkers.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/BackgroundTasks.h"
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
    // With the app's workers running, the cache's own take the digests.
    auto* pool = runtime.FindService<BackgroundTasks::Pool>();
    queues->SetWorkers(pool && pool->started() && !pool->quitting() ? &runtime.Service<ChunkWorkers>() : nullptr);
    return queues;
}

std::span<const std::uint8_t> ChunkArrival::View() const {
    if (claimed >= 0 && places) return places->Place(claimed);
    return bytes;
}

void ChunkArrival::MakeDigest() {
    int idle = 0;
    if (!digestState.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) return;
    digest = SHA256::Hash(View());
    if (arrival) written = arrival(*this);
    digestState.store(2, std::memory_order_release);
    digestState.notify_all();
}

void ChunkArrival::Drop() {
    int idle = 0;
    if (digestState.compare_exchange_strong(idle, 2, std::memory_order_acq_rel)) {
        // Never settled: the place it was written into is free again.
        if (claimed >= 0 && places) places->Release(claimed);
        claimed = -1;
        return;
    }
    for (int s = digestState.load(std::memory_order_acquire); s != 2; s = digestState.load(std::memory_order_acquire))
        digestState.wait(s, std::memory_order_acquire);
    if (written) FileCacheChunks::DropArrived(digest);
}

void ChunkValidatorQueues::DropAll(std::vector<std::shared_ptr<Arrived>>& arrived) {
    for (const auto& a : arrived) a->Drop();
    arrived.clear();
}

const std::string& ChunkArrival::Digest() {
    MakeDigest();
    for (int s = digestState.load(std::memory_order_acquire); s != 2; s = digestState.load(std::memory_order_acquire))
        digestState.wait(s, std::memory_order_acquire);
    return digest;
}

void ChunkValidator::Update() { Queues()->Run(); }

void ChunkValidatorQueues::Purge() {
    for (auto it = validators.begin(); it != validators.end();) {
        if (!it->downloader->WasCancelled() && it->Any()) {
            ++it;
            continue;
        }
        for (auto& a : it->ValidationQueue) m_dropped.push_back(std::move(a));
        it = validators.erase(it);
    }
}

void ChunkValidatorQueues::AddToCheckQueue(const std::shared_ptr<ChunkDownloader>& downloader,
                                           std::vector<std::uint8_t> chunk) {
    auto arrived = std::make_shared<Arrived>();
    arrived->bytes = std::move(chunk);
    arrived->places = downloader->Places();
    AddToCheckQueue(downloader, std::move(arrived));
}

void ChunkValidatorQueues::AddToCheckQueue(const std::shared_ptr<ChunkDownloader>& downloader,
                                           std::shared_ptr<Arrived> arrived) {
    arrived->arrival = downloader->ArrivalAction();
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
    // The arrival (and the digest, when not made yet) on a chunk worker while
    // the rest of the body streams in (stopped workers take nothing: the
    // check runs it).
    if (ChunkWorkers* workers = m_workers.load(std::memory_order_acquire))
        workers->Enqueue([arrived = std::move(arrived)] { arrived->MakeDigest(); });
}

std::size_t ChunkValidatorQueues::QueueCount() {
    std::lock_guard lock(m_lock);
    return validators.size();
}

void ChunkValidatorQueues::Run() {
    // What has arrived so far, taken out at once: the HTTP thread goes on
    // adding while it is checked. Later arrivals wait for the next run.
    std::vector<std::pair<std::shared_ptr<ChunkDownloader>, std::vector<std::shared_ptr<Arrived>>>> batches;
    std::vector<std::shared_ptr<Arrived>> dropped;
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
        dropped.swap(m_dropped);
    }
    DropAll(dropped);
    for (auto& [downloader, batch] : batches) {
        std::size_t stored = 0;
        if (!downloader->WasCancelled()) {
            try {
                stored = Check(*downloader, batch);
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
                downloader->Cancel();
            }
        }
        // The rest is not stored: no chunk file of theirs stays without a row.
        std::vector<std::shared_ptr<Arrived>> rest(batch.begin() + static_cast<std::ptrdiff_t>(stored), batch.end());
        DropAll(rest);
    }
}

std::size_t ChunkValidatorQueues::Check(ChunkDownloader& downloader, std::vector<std::shared_ptr<Arrived>>& batch) {
    // Digests on the chunk workers (most made as the chunks arrived); then,
    // in arrival order, the chunks up to the first that is not in the
    // file's list.
    std::vector<std::string> sums(batch.size());
    ChunkJobs::Run(batch.size(), [&sums, &batch](std::size_t i) { sums[i] = batch[i]->Digest(); });
    std::vector<std::int32_t> indexes;
    std::size_t good = 0;
    for (; good < batch.size(); ++good) {
        // Settled by its arrival (the place it was written into may be its own).
        const std::int32_t index = batch[good]->arrival ? batch[good]->index : downloader.IndexOf(sums[good]);
        if (index < 0) break;
        indexes.push_back(index);
    }
    // The bytes stay where they arrived (their place in the file, or their
    // own buffer) until the batch is gone.
    std::vector<std::span<const std::uint8_t>> delivered;
    delivered.reserve(good);
    std::vector<char> written(good);
    for (std::size_t i = 0; i < good; ++i) {
        delivered.push_back(batch[i]->View());
        written[i] = batch[i]->written;
    }
    std::vector<std::string> checksums(sums.begin(), sums.begin() + static_cast<std::ptrdiff_t>(good));
    if (!delivered.empty()) downloader.DeliverAll(delivered, indexes, checksums, written);
    if (good < batch.size() && !downloader.WasCancelled()) downloader.Reject(batch[good]->View(), sums[good]);
    return good;
}

}  // namespace Zorvik
