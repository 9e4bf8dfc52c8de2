#pragma once
// The sending side of the relay log: in this build it sends nothing. A
// sender that wants NetLogReceiver to understand it publishes on the global
// stream "NetLog"/"2.10" the packet laid out in NetLogReceiver.h.

#include <string>

namespace Zorvik {

class NetLog {
public:
    static void Log(const std::string& text) { (void)text; }
};

}  // namespace Zorvik
