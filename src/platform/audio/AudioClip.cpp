/*
 * Stores a clip's interleaved samples in one of two ways: a single given vector, or a list of
 * chunks allocated on first write. A null chunk reads as silence from a shared zero block. Writes
 * take chunks from a per-thread pool, and silencing or destroying a clip gives them back. Offsets
 * count sample frames while data sizes count floats, and ranges wrap at the clip's end. Each
 * access first asks whether m_given is empty, which decides the storage.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/audio/WavCodec.h"
#include "platform/engine/Debug.h"

namespace Engine {

namespace {
// Shared gate of Create and FromSamples. Clips made through them have at least one channel, so
// later divisions by the channel count hold, and at most kMaxChannels, so the pool's list index
// stays in range.
bool CheckShape(const std::string& name, std::int64_t frames, int channels, int frequency) {
    if (frames < 1 || channels < 1 || channels > WavCodec::kMaxChannels || frequency < WavCodec::kMinFrequency ||
        frequency > WavCodec::kMaxFrequency || frames > WavCodec::kMaxFrames) {
        Debug::LogError("AudioClip '" + name + "': refused " + std::to_string(frames) + " frames, " +
                        std::to_string(channels) + " channels at " + std::to_string(frequency) + " Hz");
        return false;
    }
    return true;
}

// Each byte equal to the one after it and the first zero: the library's
// comparison runs a chunk in a fraction of a loop's time.
bool AllZero(const float* p, std::size_t n) noexcept {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    const std::size_t bytes = n * sizeof(float);
    // Comparing bytes - 1 keeps the shifted read inside the block. The test is on bits, so a
    // sample of -0.0 counts as not silent.
    return bytes == 0 || (b[0] == 0 && std::memcmp(b, b + 1, bytes - 1) == 0);
}

// Chunks given back, silent, kept by channel count for the next write on
// this thread that needs one (a voice ring gives back behind its play
// position what it takes ahead of it); beyond kPoolBytes a chunk given back
// goes back to the heap.
struct ChunkPool {
    // The limit covers all channel counts of one thread together: 1048576 bytes.
    static constexpr std::size_t kPoolBytes = std::size_t{1} << 20;
    // Indexed directly by channel count, hence the extra entry; index 0 stays unused.
    std::array<std::vector<std::unique_ptr<float[]>>, WavCodec::kMaxChannels + 1> free;
    std::size_t bytes = 0;
};
// The thread's pool, made on first use and freed when the thread ends; a
// clip destroyed after that (a static one, at exit) frees its chunks.
thread_local ChunkPool* t_pool = nullptr;
// A plain bool and a raw pointer have no destructors, so both can still be read after PoolEnd has
// run. The flag then stops Pool from making a second pool that nothing would delete.
thread_local bool t_poolGone = false;
struct PoolEnd {
    ~PoolEnd() {
        delete t_pool;
        t_pool = nullptr;
        t_poolGone = true;
    }
};
ChunkPool* Pool() {
    if (!t_pool && !t_poolGone) {
        // Reaching this declaration registers the destructor for this thread, so threads that
        // never touch a chunk carry no pool.
        thread_local PoolEnd end;
        (void)end;
        t_pool = new ChunkPool;
    }
    return t_pool;
}

// A silent chunk of `floats` floats (kChunkFrames x channels).
std::unique_ptr<float[]> TakeChunk(std::size_t floats) {
    ChunkPool* pool = Pool();
    // Floats divided by frames per chunk gives the channel count, so a chunk is reused only at its
    // own size.
    auto* list = pool ? &pool->free[floats / std::size_t(AudioClip::kChunkFrames)] : nullptr;
    if (!list || list->empty()) return std::make_unique<float[]>(floats);  // value-initialised: zeros
    // No clearing is needed here, because GiveChunk lets only zeroed chunks into the pool.
    std::unique_ptr<float[]> chunk = std::move(list->back());
    list->pop_back();
    pool->bytes -= floats * sizeof(float);
    return chunk;
}

// A chunk no clip holds any more, silent or not.
void GiveChunk(std::unique_ptr<float[]> chunk, std::size_t floats) {
    // This is the calling thread's pool, which need not be the one the chunk was taken from.
    ChunkPool* pool = Pool();
    if (!pool || pool->bytes + floats * sizeof(float) > ChunkPool::kPoolBytes) return;  // freed here
    // Chunks are often silent already, and then the test spares writing the memory again.
    if (!AllZero(chunk.get(), floats)) std::fill_n(chunk.get(), floats, 0.0f);
    pool->free[floats / std::size_t(AudioClip::kChunkFrames)].push_back(std::move(chunk));
    pool->bytes += floats * sizeof(float);
}

// Every sample zero, read where a chunk is not held (the widest clip's chunk).
alignas(64) const float kSilentChunk[std::size_t(AudioClip::kChunkFrames) * WavCodec::kMaxChannels] = {};
}  // namespace

// The data must not be empty and must hold frames x channels floats, as an empty m_given would
// select the chunk storage. FromSamples ensures both.
AudioClip::AudioClip(std::string name, int frames, int channels, int frequency, bool stream, std::vector<float> data)
    : Asset(std::move(name)),
      m_frames(frames),
      m_channels(channels),
      m_frequency(frequency),
      m_stream(stream),
      m_given(std::move(data)) {}

// Rounds up, so two and a half chunks' worth of frames gives three entries. They start null: a new
// clip is silent and holds no sample memory.
AudioClip::AudioClip(std::string name, int frames, int channels, int frequency, bool stream)
    : Asset(std::move(name)),
      m_frames(frames),
      m_channels(channels),
      m_frequency(frequency),
      m_stream(stream),
      m_chunks(std::size_t((frames + kChunkFrames - 1) / kChunkFrames)) {}

AudioClip::~AudioClip() {
    // The last chunk is also allocated at full size, so ChunkFloats is right for each of them.
    for (auto& chunk : m_chunks)
        if (chunk) GiveChunk(std::move(chunk), ChunkFloats());
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency,
                                             bool stream) {
    if (!CheckShape(name, lengthSamples, channels, frequency)) return nullptr;
    return std::make_shared<AudioClip>(std::move(name), lengthSamples, channels, frequency, stream);
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const std::uint8_t> bytes) {
    std::string error;
    auto wav = WavCodec::Decode(bytes, error);
    if (!wav) {
        Debug::LogError("AudioClip '" + name + "': WAV refused: " + error);
        return nullptr;
    }
    const int frames = wav->frames();
    // Tested here so that the log names the WAV as the cause, before FromSamples would refuse the
    // shape.
    if (frames < 1) {
        Debug::LogError("AudioClip '" + name + "': WAV refused: no sample frames");
        return nullptr;
    }
    return FromSamples(std::move(name), std::move(wav->samples), wav->channels, wav->frequency);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                                  int frequency) {
    // The guard avoids a division by zero; zero frames are then refused by CheckShape. The count
    // stays 64 bits wide until it has passed the limits, and is narrowed to int only after that.
    const std::int64_t frames = channels > 0 ? std::int64_t(interleaved.size() / std::size_t(channels)) : 0;
    if (!CheckShape(name, frames, channels, frequency)) return nullptr;
    // Seven floats in two channels make three frames with one left over, which is refused rather
    // than cut off.
    if (interleaved.size() % std::size_t(channels) != 0) {
        Debug::LogError("AudioClip '" + name + "': refused a partial sample frame");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), int(frames), channels, frequency, false,
                                       std::move(interleaved));
}

// Samples are in memory, or silent, from construction on, so there is nothing left to load.
bool AudioClip::LoadAudioData() { return true; }

// A given clip is one segment, whatever the index. For chunks the pointer is only good until the
// next change: a first write replaces the shared silence with a new chunk, and silencing may hand
// the chunk to the pool, where another clip can take it.
const float* AudioClip::Segment(int index) const noexcept {
    if (!m_given.empty()) return m_given.data();
    const float* chunk = m_chunks[std::size_t(index)].get();
    return chunk ? chunk : kSilentChunk;
}

// Counts chunks at their full size, the last one included. The shared silent block belongs to no
// clip and is left out.
std::size_t AudioClip::heldBytes() const noexcept {
    if (!m_given.empty()) return m_given.size() * sizeof(float);
    std::size_t held = 0;
    for (const auto& chunk : m_chunks)
        if (chunk) ++held;
    return held * ChunkFloats() * sizeof(float);
}

// The way to writable samples: Segment may return the shared silent block, which must stay zero. A
// fresh chunk is silent, so a partial write leaves zeros round it.
float* AudioClip::ChunkForWrite(std::size_t chunk) {
    auto& held = m_chunks[chunk];
    if (!held) held = TakeChunk(ChunkFloats());
    return held.get();
}

// Takes count in floats and the offset in frames. The range may run past the end, since callers
// wrap, but must not exceed the whole clip, or it would meet its own start. In a stereo clip of 10
// frames, 8 floats at offset 8 are valid and cover frames 8, 9, 0 and 1.
bool AudioClip::CheckRange(std::size_t count, int offsetSamples, const char* op) const {
    if (offsetSamples < 0 || offsetSamples >= m_frames) {
        Debug::LogError(std::string("AudioClip.") + op + " on '" + name() + "': offset " +
                        std::to_string(offsetSamples) + " outside the clip's " + std::to_string(m_frames) +
                        " sample frames");
        return false;
    }
    const std::size_t total = std::size_t(m_frames) * std::size_t(m_channels);
    if (count > total || count % std::size_t(m_channels) != 0) {
        Debug::LogError(std::string("AudioClip.") + op + " on '" + name() + "': " + std::to_string(count) +
                        " samples do not fit the clip's " + std::to_string(total));
        return false;
    }
    return true;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    if (!CheckRange(data.size(), offsetSamples, "SetData")) return false;
    const std::size_t total = std::size_t(m_frames) * std::size_t(m_channels);
    std::size_t to = std::size_t(offsetSamples) * std::size_t(m_channels);
    if (!m_given.empty()) {
        // In that stereo clip the offset is float 16 of 20, so 4 floats go to the end and the
        // other 4 to the start.
        const std::size_t first = std::min(data.size(), total - to);
        std::copy_n(data.begin(), first, m_given.begin() + std::ptrdiff_t(to));
        std::copy(data.begin() + std::ptrdiff_t(first), data.end(), m_given.begin());
        return true;
    }
    // Chunk by chunk, wrapping at the end; each chunk a write lands on is taken.
    const std::size_t per = ChunkFloats();
    std::size_t from = 0;
    while (from < data.size()) {
        // The wrap goes by the clip's length, not the chunk's, because the last chunk may extend
        // beyond the clip.
        if (to == total) to = 0;
        const std::size_t chunk = to / per, within = to % per;
        // Each copy stops at the nearest of three limits: the data left, the end of the chunk, the
        // end of the clip.
        const std::size_t n = std::min({data.size() - from, per - within, total - to});
        // Data that is all zeros still takes a chunk here; only silencing gives memory back.
        std::copy_n(data.begin() + std::ptrdiff_t(from), n, ChunkForWrite(chunk) + within);
        from += n;
        to += n;
    }
    return true;
}

// Works in floats and does not wrap, so from + n must stay within the clip; Silence splits a
// wrapping range first.
void AudioClip::SilenceRange(std::size_t from, std::size_t n, SilencedChunks chunks) {
    if (!m_given.empty()) {
        std::fill_n(m_given.begin() + std::ptrdiff_t(from), n, 0.0f);
        return;
    }
    const std::size_t per = ChunkFloats();
    const std::size_t end = from + n;
    while (from < end) {
        const std::size_t chunk = from / per, within = from % per;
        const std::size_t count = std::min(end - from, per - within);
        // A null entry is silent already and is passed over, so silencing never allocates.
        auto& held = m_chunks[chunk];
        if (held) {
            // The chunk's own length: the last one holds only the clip's rest.
            const std::size_t length = std::min(per, std::size_t(m_frames) * std::size_t(m_channels) - chunk * per);
            const bool whole = within == 0 && count >= length;
            // Only a partial range is cleared here. A chunk covered whole is either given back,
            // where GiveChunk clears it if the pool keeps it, or filled below, so it is not
            // cleared twice.
            if (!whole) std::fill_n(held.get() + within, count, 0.0f);
            // Given back when nothing sounds in it any more.
            if (chunks == SilencedChunks::GiveBack && (whole || AllZero(held.get(), length)))
                GiveChunk(std::move(held), per);
            else if (whole)
                std::fill_n(held.get(), length, 0.0f);
        }
        from += count;
    }
}

bool AudioClip::Silence(int offsetSamples, int lengthSamples, SilencedChunks chunks) {
    // Must come before the cast below, which would turn a negative length into a huge count.
    if (lengthSamples < 0) {
        Debug::LogError("AudioClip.Silence on '" + name() + "': " + std::to_string(lengthSamples) + " sample frames");
        return false;
    }
    const std::size_t count = std::size_t(lengthSamples) * std::size_t(m_channels);
    if (!CheckRange(count, offsetSamples, "Silence")) return false;
    const std::size_t total = std::size_t(m_frames) * std::size_t(m_channels);
    const std::size_t at = std::size_t(offsetSamples) * std::size_t(m_channels);
    const std::size_t first = std::min(count, total - at);
    SilenceRange(at, first, chunks);
    // The part past the end continues at float 0. The range check limits count to the clip's size,
    // so it stops at or before the starting point.
    if (first < count) SilenceRange(0, count - first, chunks);
    return true;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
    if (!CheckRange(data.size(), offsetSamples, "GetData")) return false;
    const std::size_t total = std::size_t(m_frames) * std::size_t(m_channels);
    // For given samples one run spans the clip, so the index below stays 0 and the same loop
    // serves both storages.
    const std::size_t per = m_given.empty() ? ChunkFloats() : total;
    std::size_t at = std::size_t(offsetSamples) * std::size_t(m_channels);
    std::size_t to = 0;
    while (to < data.size()) {
        if (at == total) at = 0;
        const std::size_t run = at / per, within = at % per;
        const std::size_t n = std::min({data.size() - to, per - within, total - at});
        // Reading through Segment copies zeros for a chunk not held, so reading never allocates
        // one.
        std::copy_n(Segment(int(run)) + within, n, data.begin() + std::ptrdiff_t(to));
        to += n;
        at += n;
    }
    return true;
}

}  // namespace Engine
