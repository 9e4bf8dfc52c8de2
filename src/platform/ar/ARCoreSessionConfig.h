#pragma once
// The configuration a session runs with: focus mode, plane finding and light
// estimation. Scene data holds it inline on the session component
// ("SessionConfig": {"CameraFocusMode": 1, ...}); a re-created session takes
// the same record over.

#include <tuple>

#include "platform/ar/ARTypes.h"
#include "platform/engine/FieldCodec.h"

namespace Engine {

struct ARCoreSessionConfig {
    Engine::CameraFocusMode CameraFocusMode = Engine::CameraFocusMode::Fixed;
    bool EnablePlaneFinding = true;
    bool EnableLightEstimation = true;
};

template <>
struct FieldRecord<ARCoreSessionConfig> {
    static constexpr auto members =
        std::tuple{RecordMember{"CameraFocusMode", &ARCoreSessionConfig::CameraFocusMode},
                   RecordMember{"EnablePlaneFinding", &ARCoreSessionConfig::EnablePlaneFinding},
                   RecordMember{"EnableLightEstimation", &ARCoreSessionConfig::EnableLightEstimation}};
};

}  // namespace Engine
