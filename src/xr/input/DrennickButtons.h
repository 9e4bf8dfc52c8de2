#pragma once
// The confirm, back and long-back button handlers of a headset remote that
// this app no longer supports: registering one only says so in the log.

#include <functional>

#include "foundation/Singleton.h"

namespace Zorvik {

class DrennickButtons : public Singleton<DrennickButtons> {
public:
    using Callback = std::function<void()>;
    static void AddConfirmHandler(Callback callback);
    static void AddBackHandler(Callback callback);
    static void AddLongBackHandler(Callback callback);
};

}  // namespace Zorvik
