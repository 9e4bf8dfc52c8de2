#pragma once
// What runs once an upload is confirmed (its number is stored with queued
// uploads).

#include <cstdint>

namespace Zorvik {

enum class PostUploadAction : std::int32_t {
    NO_ACTION = 0,
    CALL_DELEGATE = 1,
    GROUP_PICTURE = 2,
    NOTIFY_ORBIQ_UPLOADED = 3
};

}  // namespace Zorvik
