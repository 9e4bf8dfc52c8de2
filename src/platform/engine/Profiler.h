#pragma once
// The engine's profiler, per runtime: a log file, a binary log switch and an
// enable switch. While all three are set (a non-empty log file, the binary
// log on, enabled) the profiler writes its binary log to that file; setting
// another log file closes the current one and starts the next, as a
// segmented capture does.
//
// Binary log layout (little-endian):
//   "ZPRF" u32 version(1) i64 first frame i64 clock ticks at start (100 ns)
//   ... one sample per frame ended while the file was open:
//   'F' i64 frame i64 ticks since start
//   'E' i64 frames written i64 ticks since start  (when the file is closed)

#include <string>

namespace Engine {

class Profiler {
public:
    static const std::string& logFile();
    static void SetLogFile(std::string path);
    static bool enableBinaryLog();
    static void SetEnableBinaryLog(bool on);
    static bool enabled();
    static void SetEnabled(bool on);

    // One frame sample into the open log; the frame loop's end of frame.
    static void EndFrame();
};

}  // namespace Engine
