#pragma once
// One value per view for the UI's layouts: the phone's magic window (with
// its own value on the Cardboard profile) and stereo.

#include <tuple>

#include "foundation/DetectedDevice.h"
#include "platform/engine/FieldCodec.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

template <class T>
struct MonoStereoCardboardSet {
    T m_mono{};
    T m_mono_cardboard{};
    T m_stereo{};

    // The value for the current view mode.
    const T& Get() const {
        if (ZorvikDynamicReality::isMagicWindow()) return DetectedDevice::isCardboard ? m_mono_cardboard : m_mono;
        return m_stereo;
    }
};

}  // namespace Zorvik

// Scene data holds a set as {"m_mono": ..., "m_mono_cardboard": ..., "m_stereo": ...}.
template <class T>
struct Engine::FieldRecord<Zorvik::MonoStereoCardboardSet<T>> {
    using Set = Zorvik::MonoStereoCardboardSet<T>;
    static constexpr auto members = std::tuple{RecordMember{"m_mono", &Set::m_mono},
                                               RecordMember{"m_mono_cardboard", &Set::m_mono_cardboard},
                                               RecordMember{"m_stereo", &Set::m_stereo}};
};

namespace Zorvik {

using Vector2Set = MonoStereoCardboardSet<Engine::Vector2>;
using Vector3Set = MonoStereoCardboardSet<Engine::Vector3>;

}  // namespace Zorvik
