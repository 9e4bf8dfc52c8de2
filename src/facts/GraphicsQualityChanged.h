#pragma once
// Sent on the event bus after the user's stored graphics quality changed
// (experiences/GraphicsQuality.h, which calls it GraphicsQuality::Changed).
// Declared on the toolkit's floor, whose audio sequences rebuild on it.

#include "filecache/Package.h"

namespace Zorvik {

struct GraphicsQualityChanged : Package::QualityChanged {
    using Base = Package::QualityChanged;
};

}  // namespace Zorvik
