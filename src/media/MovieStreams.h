#pragma once
// The movie feed: theatres and unwatched counts. The first boot adds it.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class MovieStreams : public BaseComponent {};

}  // namespace Zorvik
