#include "devtools/ProfilingMenu.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
struct ProfilingMenuFlags {
    ProfilingMenu::AvatarRenderingMode avatarMode = ProfilingMenu::AvatarRenderingMode::Normal;
};
}  // namespace

const char* ProfilingMenu::AvatarRenderingModeName(AvatarRenderingMode mode) {
    switch (mode) {
        case AvatarRenderingMode::Normal: return "Normal";
        case AvatarRenderingMode::SMR_Off: return "SMR_Off";
        case AvatarRenderingMode::SMR_to_MRs: return "SMR_to_MRs";
        case AvatarRenderingMode::SMR_to_minimal_MRs: return "SMR_to_minimal_MRs";
        case AvatarRenderingMode::Minimal_SMRs: return "Minimal_SMRs";
    }
    return "Normal";
}

ProfilingMenu::AvatarRenderingMode& ProfilingMenu::s_avatar_mode() {
    return Engine::Runtime::Get().Service<ProfilingMenuFlags>().avatarMode;
}

}  // namespace Zorvik
