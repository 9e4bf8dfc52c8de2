#pragma once
// The profiling menu's process-wide flags that the benchmark harness reads.
// (The menu itself and its entries come with the developer menus.)

#include <cstdint>

namespace Zorvik {

class ProfilingMenu {
public:
    // How the local avatar is drawn; the harness undoes the variant when it
    // removes its temporary avatars.
    enum class AvatarRenderingMode : std::int32_t {
        Normal = 0,
        SMR_Off = 1,
        SMR_to_MRs = 2,
        SMR_to_minimal_MRs = 3,
        Minimal_SMRs = 4,
    };
    static const char* AvatarRenderingModeName(AvatarRenderingMode mode);

    // The current variant (per runtime); Normal at start.
    static AvatarRenderingMode& s_avatar_mode();
};

}  // namespace Zorvik
