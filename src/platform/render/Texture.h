#pragma once
// Base of textures: a size and a name. There is no GPU: what the "GPU" holds
// is the pixel data last applied (or copied into), kept in memory.

#include <memory>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/LiveCounter.h"

namespace Engine {

// How sampling outside 0..1 behaves.
enum class TextureWrapMode : int { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

class Texture : public Asset {
public:
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }

    // Textures of every kind alive in the process.
    static long LiveInstances() noexcept { return LiveCounter<Texture>::Live(); }

protected:
    Texture(std::string name, int width, int height) : Asset(std::move(name)), m_width(width), m_height(height) {}

private:
    LiveCounter<Texture> m_liveCounter;
    int m_width;
    int m_height;
};

}  // namespace Engine
