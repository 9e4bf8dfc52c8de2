#pragma once
// Sent by the reality switch whenever it reloads the experience for another
// environment (AR or not); the choice is kept under the preference key below.

#include "foundation/EventArgs.h"

namespace Zorvik {

struct DynamicEnvironmentChanged : EventArgs {
    static constexpr const char* c_db_key = "dynamic_env";
};

}  // namespace Zorvik
