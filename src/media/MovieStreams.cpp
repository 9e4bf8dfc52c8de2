#include "media/MovieStreams.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieStreams, "Zorvik.MovieStreams");

#include "backend/Features.h"

namespace Zorvik {

bool MovieStreams::PlayerFeatureEnabled() { return Features::IsEnabled(Feature::VideoTheatres20190814); }

}  // namespace Zorvik
