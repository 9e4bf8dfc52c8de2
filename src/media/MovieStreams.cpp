#include "media/MovieStreams.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieStreams, "Zorvik.MovieStreams");

#include "backend/Features.h"
#include "menus/SystemBubbleMenu.h"

namespace Zorvik {

bool MovieStreams::otherMenuIsActive() { return SystemBubbleMenu::IsActive(); }

bool MovieStreams::PlayerFeatureEnabled() { return Features::IsEnabled(Feature::VideoTheatres20190814); }

}  // namespace Zorvik
