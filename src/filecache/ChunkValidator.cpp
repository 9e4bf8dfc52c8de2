#include "filecache/ChunkValidator.h"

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
    return Engine::Runtime::Get().Service<QueuesHolder>().queues;
}

void ChunkValidator::Update() { Queues()->Run(); }

void ChunkValidatorQueues::Purge() {
    std::erase_if(validators, [](const ChunkQueueValidator& v) { return v.downloader->WasCancelled() || !v.Any(); });
}

void ChunkValidatorQueues::AddToCheckQueue(const std::shared_ptr<ChunkDownloader>& downloader,
                                           std::vector<std::uint8_t> chunk) {
    std::lock_guard lock(m_lock);
    Purge();
    for (auto& v : validators) {
        if (v.downloader->m_fileID == downloader->m_fileID) {
            v.ValidationQueue.push_back(std::move(chunk));
            return;
        }
    }
    ChunkQueueValidator v;
    v.ValidationQueue.push_back(std::move(chunk));
    v.downloader = downloader;
    validators.push_back(std::move(v));
}

std::size_t ChunkValidatorQueues::QueueCount() {
    std::lock_guard lock(m_lock);
    return validators.size();
}

void ChunkValidatorQueues::Run() {
    // What has arrived so far, taken out at once: the HTTP thread goes on
    // adding while it is checked. Later arrivals wait for the next run.
    std::vector<std::pair<std::shared_ptr<ChunkDownloader>, std::vector<std::vector<std::uint8_t>>>> batches;
    {
        std::lock_guard lock(m_lock);
        Purge();
        for (auto& v : validators) {
            if (v.ValidationQueue.empty() || v.downloader->WasCancelled()) continue;
            std::vector<std::vector<std::uint8_t>> batch(std::make_move_iterator(v.ValidationQueue.begin()),
                                                         std::make_move_iterator(v.ValidationQueue.end()));
            v.ValidationQueue.clear();
            batches.emplace_back(v.downloader, std::move(batch));
        }
        Purge();
    }
    for (auto& [downloader, batch] : batches) {
        if (downloader->WasCancelled()) continue;
        try {
            // Digests on the worker pool; then, in arrival order, the chunks
            // up to the first that is not in the file's list.
            std::vector<std::string> sums(batch.size());
            ChunkJobs::Run(batch.size(), [&](std::size_t i) { sums[i] = SHA256::Hash(batch[i]); });
            std::vector<std::int32_t> indexes;
            std::size_t good = 0;
            for (; good < batch.size(); ++good) {
                const std::int32_t index = downloader->IndexOf(sums[good]);
                if (index < 0) break;
                indexes.push_back(index);
            }
            std::vector<std::vector<std::uint8_t>> delivered(std::make_move_iterator(batch.begin()),
                                                             std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(good)));
            std::vector<std::string> checksums(sums.begin(), sums.begin() + static_cast<std::ptrdiff_t>(good));
            if (!delivered.empty()) downloader->DeliverAll(delivered, indexes, checksums);
            if (good < batch.size() && !downloader->WasCancelled()) downloader->Reject(batch[good], sums[good]);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
            downloader->Cancel();
        }
    }
}

}  // namespace Zorvik
