/*
 * Defines a recording's header as plain data plus a table that pairs each wire name with a pointer
 * to its member. Its type name registers it with NetTypeTraits, so a NetValue can hold it; having
 * a vector and a string, it is not trivially copyable and goes into a shared box.
 */
#pragma once
// The header record of a session recording file.

#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "net/transport/NetField.h"
#include "net/transport/NetValue.h"

namespace Zorvik::Wire::RelayRecord {

struct ReplayHeader {
    static constexpr std::string_view kNetTypeName = "RelayRecord.ReplayHeader";
    std::uint8_t _headerByte1 = 0;
    std::uint8_t _headerByte2 = 0;
    std::uint8_t _headerByte3 = 0;
    std::uint8_t _headerByte4 = 0;
    std::uint8_t _headerCode = 0;
    std::vector<std::uint8_t> _headerJSONBlob;
    std::int32_t _version = 0;
    std::int32_t _versionCompatible = 0;
    // Starts as null, which the wire keeps apart from an empty text.
    NetString m_clientVersion;
    std::int64_t m_networkDataEndPosition = 0;
    std::int64_t m_networkDataStartPosition = 0;
    std::int64_t m_recordingEndTime = 0;
    std::int64_t m_recordingStartTime = 0;
    // Not owned: the record has no destructor to release it, and copying a header copies only the
    // pointer.
    SessionGUID* m_sessionID = nullptr;
    std::int32_t m_totalPackets = 0;
    // A member takes part only when listed here, so a new one needs both its declaration and an
    // entry. The string is the name used for the field and is not tied to the member by the
    // compiler, so renaming one leaves the other as it was.
    static constexpr auto NetFields() {
        using R = ReplayHeader;
        return std::tuple{NetField{"_headerByte1", &R::_headerByte1},
                          NetField{"_headerByte2", &R::_headerByte2},
                          NetField{"_headerByte3", &R::_headerByte3},
                          NetField{"_headerByte4", &R::_headerByte4},
                          NetField{"_headerCode", &R::_headerCode},
                          NetField{"_headerJSONBlob", &R::_headerJSONBlob},
                          NetField{"_version", &R::_version},
                          NetField{"_versionCompatible", &R::_versionCompatible},
                          NetField{"m_clientVersion", &R::m_clientVersion},
                          NetField{"m_networkDataEndPosition", &R::m_networkDataEndPosition},
                          NetField{"m_networkDataStartPosition", &R::m_networkDataStartPosition},
                          NetField{"m_recordingEndTime", &R::m_recordingEndTime},
                          NetField{"m_recordingStartTime", &R::m_recordingStartTime},
                          NetField{"m_sessionID", &R::m_sessionID},
                          NetField{"m_totalPackets", &R::m_totalPackets}};
    }
};

}  // namespace Zorvik::Wire::RelayRecord
