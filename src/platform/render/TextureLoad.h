#pragma once
// A picture loaded by URL into a texture, as the engine's texture request
// does. This build loads "file://" URLs only: the rest of the URL is a path,
// read and decoded as PNG. The operation finishes at once (a task waits on
// it like any other); `error` tells what failed ("Cannot open file", "Not a
// picture", "Unsupported URL"), and `texture` is then null.

#include <memory>
#include <string>

#include "platform/engine/AsyncOperation.h"

namespace Engine {

class Texture2D;

class TextureLoad : public AsyncOperation {
public:
    static std::shared_ptr<TextureLoad> Get(const std::string& url);

    std::string url;
    std::string error;
    std::shared_ptr<Texture2D> texture;
};

}  // namespace Engine
