#pragma once
// A saved drop: its header and, once fetched, its recording. The fetch asks
// the file cache for the header's recording id; nothing uses the answer yet,
// so a fetched drop stays not ready with an empty recording.

#include <cstdint>
#include <vector>

#include "ar/drop/ARDropHeader.h"

namespace Zorvik {

class ARDrop {
public:
    explicit ARDrop(ARDropHeader header) : m_header(std::move(header)) {}

    const ARDropHeader& Header() const { return m_header; }
    const std::vector<std::uint8_t>& RecordingStream() const { return m_recordingBlob; }
    bool isReady() const { return m_ready; }

    void fetch();

private:
    ARDropHeader m_header;
    std::vector<std::uint8_t> m_recordingBlob;
    bool m_ready = false;
};

}  // namespace Zorvik
