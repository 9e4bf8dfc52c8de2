#pragma once
// Discards the mix (the software mixer's default sink).

#include "platform/audio/AudioSink.h"

namespace Engine {

class NullAudioSink final : public AudioSink {
public:
    void Write(std::span<const float>) override {}
};

}  // namespace Engine
