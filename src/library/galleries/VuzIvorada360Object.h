#pragma once
// The 360 scene's own content: hidden while the 360 gallery shows a picture
// and shown again when it is taken down. Only its object's active state is used.

#include "foundation/Singleton.h"

namespace Zorvik {

class VuzIvorada360Object : public Singleton<VuzIvorada360Object> {};

}  // namespace Zorvik
