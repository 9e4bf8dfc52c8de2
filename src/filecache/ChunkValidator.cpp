#include "filecache/ChunkValidator.h"

#include "filecache/ChunkDownloader.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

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
                                           const std::vector<std::uint8_t>& chunk) {
    std::lock_guard lock(m_lock);
    Purge();
    for (auto& v : validators) {
        if (v.downloader->m_fileID == downloader->m_fileID) {
            v.ValidationQueue.push_back(chunk);
            return;
        }
    }
    validators.push_back({{chunk}, downloader});
}

std::size_t ChunkValidatorQueues::QueueCount() {
    std::lock_guard lock(m_lock);
    return validators.size();
}

void ChunkValidatorQueues::Run() {
    std::lock_guard lock(m_lock);
    Purge();
    // By index: a consumer may start another download that adds a queue.
    for (std::size_t i = 0; i < validators.size(); ++i) {
        const std::shared_ptr<ChunkDownloader> downloader = validators[i].downloader;
        while (!validators[i].ValidationQueue.empty() && !downloader->WasCancelled()) {
            const std::vector<std::uint8_t> chunk = std::move(validators[i].ValidationQueue.front());
            validators[i].ValidationQueue.pop_front();
            try {
                std::string checksum;
                std::int32_t index = -1;
                if (downloader->Validate(chunk, checksum, index)) {
                    ++downloader->totalAtStart;
                    downloader->Deliver(chunk, index, checksum);
                } else {
                    downloader->Reject(chunk, checksum);
                }
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
                downloader->Cancel();
            }
        }
    }
}

}  // namespace Zorvik
