#pragma once
// A video placed in a scene: the file it plays. Made in code from a path
// (a video player plays it when its source is VideoClip).

#include <memory>
#include <string>

#include "platform/engine/Asset.h"

namespace Engine {

class VideoClip : public Asset {
public:
    static std::shared_ptr<VideoClip> FromFile(std::string path);
    const std::string& originalPath() const noexcept { return m_path; }
    explicit VideoClip(std::string name, std::string path) : Asset(std::move(name)), m_path(std::move(path)) {}

private:
    std::string m_path;
};

}  // namespace Engine
