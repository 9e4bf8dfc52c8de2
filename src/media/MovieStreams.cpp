#include "media/MovieStreams.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieStreams, "Zorvik.MovieStreams");
