#pragma once
// A picture element: the image of its template, coloured by the element
// colour every frame, optionally mirrored.

#include <cstdint>

#include "ui/json/UIContainer.h"

namespace Engine {
class Image;
}

namespace Zorvik {

class UIQuadContainer : public UIContainer {
public:
    enum class FlipDir : std::int32_t { None = 0, X = 1, Y = 2, XY = 3 };

    void Close() override;
    bool BindImage(zSprite* sprite) override;
    void Init(UIGridLayout* layout, const nlohmann::json& obj) override;
    void Parse(UIGridLayout* layout, const nlohmann::json& obj) override;
    void DoUpdate() override;
    using UIContainer::Bind;
    bool Bind(std::shared_ptr<Engine::Sprite> picture) override;

    Engine::Image* image() const;
    zSprite* m_zSprite = nullptr;
    FlipDir m_flipDir = FlipDir::None;

private:
    void OnSpriteChanged(const void* sender, const PropertyChangedEvent::Args& args);
    void DropSpriteBinding();
};

}  // namespace Zorvik
