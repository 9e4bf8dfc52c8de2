#pragma once
// The speech-to-text service. Others only ask whether it exists.

#include "foundation/Singleton.h"

namespace Zorvik {

class ZorvikSpeech : public Singleton<ZorvikSpeech> {};

}  // namespace Zorvik
