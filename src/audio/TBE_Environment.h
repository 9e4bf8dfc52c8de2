#pragma once
// Two environment settings of an earlier spatial-audio kit that scenes still
// carry; nothing reads them.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class TBE_Environment : public BaseComponent {
public:
    float fWorldScale_ = 0;
    float fSpeedOfSound_ = 0;
};

}  // namespace Zorvik
