#pragma once
// Sprites as resources: a ".sprite" file is a JSON object describing a
// plain sprite (nothing is drawn headless, so a flat colour stands for the
// picture):
//   {"size": [64, 64], "color": [1, 1, 1, 1], "pixelsPerUnit": 100,
//    "border": [left, bottom, right, top]}
// Every key may be left out (64 x 64, white, 100, no border). The sprite is
// named after its file. With "image": "Path/Name" the sprite shows that PNG
// resource instead (its size; "size" and "color" are not read).

#include <memory>

namespace Engine {

class Asset;
struct ResourceFile;

class SpriteFile {
public:
    // A side longer than this is refused: a resource should not make us hold an arbitrary picture.
    static constexpr int kMaxSide = 1024;

    static std::shared_ptr<Asset> FromFile(const ResourceFile& file);
};

}  // namespace Engine
