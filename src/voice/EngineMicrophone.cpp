/*
 * Start opens a looping clip and notes the recording position; Update copies whole chunks from
 * there into a queue, and ReadSamples hands them out oldest first. Chunk arrays circulate from
 * pool to queue to the current chunk and back to the pool. A non-null clip is what marks the
 * microphone as started, so the other methods test it first.
 */
#include "voice/EngineMicrophone.h"

#include "backend/Profile.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Microphone.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

EngineMicrophone::EngineMicrophone(std::optional<int> deviceIndex) {
    const auto devices = Engine::Microphone::devices();
    if (deviceIndex && *deviceIndex >= 0 && static_cast<std::size_t>(*deviceIndex) < devices.size())
        m_deviceName = devices[static_cast<std::size_t>(*deviceIndex)];
}

EngineMicrophone::~EngineMicrophone() {
    if (m_clip) Engine::Microphone::End(m_deviceName);
}

std::string EngineMicrophone::GetMicrophoneName() {
    if (!m_deviceName.empty()) return m_deviceName;
    const auto devices = Engine::Microphone::devices();
    return devices.empty() ? std::string() : devices.front();
}

bool EngineMicrophone::Start(int sampleRate, int readSize) {
    if (m_clip) {
        Engine::Debug::Log("Mic : already started");
        return true;
    }
    if (!Profile::exists() || !Profile::instance()->HasCompleted("permissions")) {
        Engine::Debug::Log("Mic : no recording permission");
        return false;
    }
    if (Engine::Microphone::devices().empty()) {
        Engine::Debug::Log("Mic : no devices");
        return false;
    }
    // A chunk must fit the clip several times over to be read whole.
    if (readSize <= 0 || sampleRate <= 0 || readSize > sampleRate * kClipLength_s / 2) {
        // At 16000 Hz the largest accepted size is 16000 * 5 / 2 = 80000 / 2 = 40000 samples, half
        // the clip.
        Engine::Debug::LogError("Mic : read size " + std::to_string(readSize) + " at " + std::to_string(sampleRate) +
                                " Hz refused");
        return false;
    }
    m_clip = Engine::Microphone::Start(m_deviceName, true, kClipLength_s, sampleRate);
    if (!m_clip) return false;
    m_sampleRate = sampleRate;
    m_readSize = readSize;
    m_readPosition = Engine::Microphone::GetPosition(m_deviceName);
    m_queue.clear();
    TopUpPool();
    return true;
}

void EngineMicrophone::Stop() {
    if (m_clip) Engine::Microphone::End(m_deviceName);
    m_clip.reset();
    // Unread chunks return to the pool, but the current chunk is left alone, so the span from the
    // last read outlives Stop.
    for (auto& chunk : m_queue) m_pool.push_back(std::move(chunk));
    m_queue.clear();
}

bool EngineMicrophone::Restart() {
    Engine::Debug::Log("Restarting mic " + GetMicrophoneName());
    // Unlike Start, this keeps the queue, so chunks recorded before the interruption can still be
    // read. On failure the clip is null, and Update returns false until a new Start.
    m_clip = Engine::Microphone::Start(m_deviceName, true, kClipLength_s, m_sampleRate);
    if (!m_clip) {
        Engine::Debug::Log("Mic : restart failed");
        return false;
    }
    m_readPosition = Engine::Microphone::GetPosition(m_deviceName);
    Engine::Debug::Log("Mic : Restart OK!");
    return true;
}

bool EngineMicrophone::Update() {
    if (!m_clip) return false;
    if (!Engine::Microphone::IsRecording(m_deviceName) && !Restart()) return false;
    const int length = m_clip->samples();
    const int position = Engine::Microphone::GetPosition(m_deviceName);
    int waiting = position - m_readPosition;
    // With a clip of 80000 samples, read position 79500 and recording position 700, the difference
    // -78800 becomes 1200. At a read size of 320 that gives three chunks, leaves 240 waiting and
    // moves the read position to 460. A full lap between two updates looks like no progress, so
    // Update must run more often than that.
    if (waiting < 0) waiting += length;
    // For 16000 Hz and 320 samples this is 250 chunks. Start's size limit keeps it at 2 or more,
    // so the queue has a front to drop when it is full.
    const std::size_t maxQueued = static_cast<std::size_t>(m_sampleRate * kMaxQueuedSeconds / m_readSize);
    while (waiting >= m_readSize) {
        std::vector<float> chunk = TakeArray();
        if (!m_clip->GetData(chunk, m_readPosition)) return false;
        m_readPosition = (m_readPosition + m_readSize) % length;
        waiting -= m_readSize;
        if (m_queue.size() >= maxQueued) {
            m_pool.push_back(std::move(m_queue.front()));
            m_queue.pop_front();
        }
        m_queue.push_back(std::move(chunk));
    }
    TopUpPool();
    return true;
}

bool EngineMicrophone::IsRecording() { return m_clip && Engine::Microphone::IsRecording(m_deviceName); }

int EngineMicrophone::NumSamplesAvailable() { return static_cast<int>(m_queue.size()) * m_readSize; }

std::span<float> EngineMicrophone::ReadSamples(int count) {
    if (count != m_readSize || m_queue.empty()) return {};
    // The previous chunk goes back for reuse, which is why an earlier span ends with this read.
    if (!m_current.empty()) m_pool.push_back(std::move(m_current));
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    return std::span<float>(m_current);
}

std::vector<float> EngineMicrophone::TakeArray() {
    if (m_pool.empty()) return std::vector<float>(static_cast<std::size_t>(m_readSize));
    std::vector<float> a = std::move(m_pool.back());
    m_pool.pop_back();
    // A pooled array may still have the read size of an earlier Start.
    a.resize(static_cast<std::size_t>(m_readSize));
    return a;
}

void EngineMicrophone::TopUpPool() {
    while (m_pool.size() <= kMinSpare) m_pool.emplace_back(static_cast<std::size_t>(m_readSize));
}

}  // namespace Zorvik
