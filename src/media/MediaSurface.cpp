/*
 * Exposes the three scene fields to the component registry and takes a destroyed surface out of
 * the module's list, unless the module itself has already gone.
 */
#include "media/MediaSurface.h"

#include "media/MediaModule.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MediaSurface, "Zorvik.MediaSurface",
                          Engine::Field("KeepActive", &Zorvik::MediaSurface::KeepActive),
                          Engine::Field("Priority", &Zorvik::MediaSurface::Priority),
                          Engine::Field("MediaType", &Zorvik::MediaSurface::MediaType));

namespace Zorvik {

void MediaSurface::OnDestroy() {
    if (MediaModule::exists()) MediaModule::instance()->UnregisterSurface(this);
}

}  // namespace Zorvik
