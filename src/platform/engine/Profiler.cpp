/*
 * Records frame timings to a binary file while its three settings allow it. Each setter stores its
 * value and calls Reconcile, which opens or closes the stream to match. EndFrame adds a sample
 * only while the stream is open, and the state's destructor closes it with a final record.
 */
#include "platform/engine/Profiler.h"

#include <cstdint>
#include <fstream>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Stopwatch.h"
#include "platform/engine/Time.h"

namespace Engine {

namespace {

struct ProfilerState {
    std::string logFile;
    bool binaryLog = false;
    bool enabled = false;
    std::ofstream out;
    std::string openPath;
    std::int64_t frames = 0;
    Stopwatch clock;

    ~ProfilerState() { Close(); }

    // Each record is 17 bytes: the tag and two 8-byte numbers.
    void Put(char tag, std::int64_t a, std::int64_t b) {
        out.put(tag);
        PutI64(a);
        PutI64(b);
    }
    void PutI64(std::int64_t v) {
        // Low byte first: 258 goes out as 2, 1 and six zeros.
        for (int i = 0; i < 8; ++i) out.put(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xff));
    }
    void Close() {
        if (!out.is_open()) return;
        Put('E', frames, clock.ElapsedTicks());
        out.close();
        openPath.clear();
    }
    void Reconcile() {
        const bool wanted = enabled && binaryLog && !logFile.empty();
        // The old file gets its end record before a new path is opened.
        if (out.is_open() && (!wanted || openPath != logFile)) Close();
        if (!wanted || out.is_open()) return;
        out.open(logFile, std::ios::binary | std::ios::trunc);
        if (!out) {
            Debug::LogError("Profiler: cannot write the log file " + logFile);
            // The settings stay as they are, so the next setter call tries to open the file again.
            out = std::ofstream();
            return;
        }
        openPath = logFile;
        frames = 0;
        clock.Reset();
        clock.Start();
        out.write("ZPRF", 4);
        const std::uint32_t version = 1;
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((version >> (8 * i)) & 0xff));
        PutI64(Time::frameCount());
        PutI64(clock.NowTicks());
    }
};

ProfilerState& State() { return Runtime::Get().Service<ProfilerState>(); }

}  // namespace

const std::string& Profiler::logFile() { return State().logFile; }
void Profiler::SetLogFile(std::string path) {
    auto& s = State();
    s.logFile = std::move(path);
    s.Reconcile();
}
bool Profiler::enableBinaryLog() { return State().binaryLog; }
void Profiler::SetEnableBinaryLog(bool on) {
    auto& s = State();
    s.binaryLog = on;
    s.Reconcile();
}
bool Profiler::enabled() { return State().enabled; }
void Profiler::SetEnabled(bool on) {
    auto& s = State();
    s.enabled = on;
    s.Reconcile();
}

void Profiler::EndFrame() {
    auto* rt = Runtime::Current();
    if (!rt) return;
    // A runtime without profiler state is skipped.
    auto* s = rt->FindService<ProfilerState>();
    if (!s || !s->out.is_open()) return;
    s->Put('F', Time::frameCount(), s->clock.ElapsedTicks());
    ++s->frames;
}

}  // namespace Engine
