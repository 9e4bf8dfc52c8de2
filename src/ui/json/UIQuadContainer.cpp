/*
 * Shows one sprite through the Engine::Image on its own game object and keeps it in step with a
 * bound observable value. Init sets defaults, runs the base initialisation, then turns the parsed
 * flip into a scale. After that a picture reaches the image through Bind or through a change of
 * the bound value. m_zSprite is a plain pointer that is not owned here, so the value has to
 * outlive the binding, which Close or a rebind ends.
 */
#include "ui/json/UIQuadContainer.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/EnumParse.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonRead.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UIQuadContainer, "Zorvik.UIQuadContainer");

namespace Zorvik {

namespace {
constexpr Engine::EnumName<Engine::Image::Type> kImageTypes[] = {
    {"Simple", Engine::Image::Type::Simple},
    {"Sliced", Engine::Image::Type::Sliced},
    {"Tiled", Engine::Image::Type::Tiled},
    {"Filled", Engine::Image::Type::Filled},
};
constexpr Engine::EnumName<UIQuadContainer::FlipDir> kFlips[] = {
    {"None", UIQuadContainer::FlipDir::None},
    {"X", UIQuadContainer::FlipDir::X},
    {"Y", UIQuadContainer::FlipDir::Y},
    {"XY", UIQuadContainer::FlipDir::XY},
};
}  // namespace

// Looked up afresh on each call and null when the object has no Image, so callers test the result.
Engine::Image* UIQuadContainer::image() const { return gameObject()->GetComponent<Engine::Image>(); }

void UIQuadContainer::Init(UIGridLayout* layout, const nlohmann::json& obj) {
    // These defaults go before the base Init so that a Parse run within it can override them; set
    // afterwards they would wipe out "PreserveAspect" and "Flip".
    if (auto* img = image()) img->preserveAspect = true;
    m_flipDir = FlipDir::None;
    UIContainer::Init(layout, obj);
    if (auto* img = image()) img->color = vars.m_uiColor;
    // A scale of -1 mirrors an axis: "X" gives (-1, 1, 1). The default case writes (1, 1, 1), so a
    // reused quad does not stay mirrored.
    switch (m_flipDir) {
        case FlipDir::X: transform()->SetLocalScale(Engine::Vector3(-1, 1, 1)); break;
        case FlipDir::Y: transform()->SetLocalScale(Engine::Vector3(1, -1, 1)); break;
        case FlipDir::XY: transform()->SetLocalScale(Engine::Vector3(-1, -1, 1)); break;
        default: transform()->SetLocalScale(Engine::Vector3(1, 1, 1)); break;
    }
    DoUpdate();
}

void UIQuadContainer::Parse(UIGridLayout* layout, const nlohmann::json& obj) {
    using Engine::JsonRead;
    UIContainer::Parse(layout, obj);
    Engine::Image* img = image();
    // A sprite that fails to load leaves the image's current one in place.
    if (auto v = JsonRead::Text(obj, "Sprite"))
        if (img)
            if (auto sprite = Engine::Resources::Load<Engine::Sprite>(*v)) img->sprite = std::move(sprite);
    if (auto v = JsonRead::Text(obj, "ImageType")) {
        Engine::Image::Type type = Engine::Image::Type::Simple;
        if (!Engine::EnumParse::TryParse(*v, kImageTypes, type)) {
            Engine::Debug::LogError("Unknown Image.Type: " + *v);
            type = Engine::Image::Type::Simple;
        }
        if (img) img->type = type;
    }
    if (auto v = JsonRead::Bool(obj, "PreserveAspect"))
        if (img) img->preserveAspect = *v;
    if (auto v = JsonRead::Text(obj, "Flip")) {
        // Only stored here; Init turns it into a scale later. An unknown name counts as no flip.
        if (!Engine::EnumParse::TryParse(*v, kFlips, m_flipDir)) {
            Engine::Debug::LogError("Unknown flip: " + *v);
            m_flipDir = FlipDir::None;
        }
    }
}

void UIQuadContainer::DoUpdate() {
    UIContainer::DoUpdate();
    if (auto* img = image()) img->color = vars.m_uiColor;
}

void UIQuadContainer::DropSpriteBinding() {
    // The handler to remove is built from the same object and method as the one BindImage added.
    if (m_zSprite) m_zSprite->PropertyChanged.Remove(MakeHandler(this, &UIQuadContainer::OnSpriteChanged));
    m_zSprite = nullptr;
}

void UIQuadContainer::Close() {
    UIContainer::Close();
    DropSpriteBinding();
    if (auto* img = image()) img->sprite = nullptr;
}

bool UIQuadContainer::BindImage(zSprite* sprite) {
    // A rebind drops the earlier value's handler: a pooled quad must not
    // follow a value of the UI it served before.
    DropSpriteBinding();
    m_zSprite = sprite;
    // The sprite argument must not be null. The event reports later changes only, so the present
    // value is copied to the image at once.
    sprite->PropertyChanged.Add(MakeHandler(this, &UIQuadContainer::OnSpriteChanged));
    if (auto* img = image()) img->sprite = sprite->value();
    return true;
}

void UIQuadContainer::OnSpriteChanged(const void*, const PropertyChangedEvent::Args&) {
    if (!m_zSprite) return;
    if (auto* img = image()) img->sprite = m_zSprite->value();
}

bool UIQuadContainer::Bind(std::shared_ptr<Engine::Sprite> picture) {
    // With a binding the picture goes into the observable and OnSpriteChanged updates the image;
    // writing the image directly would leave the two out of step.
    if (m_zSprite)
        m_zSprite->value(std::move(picture));
    else if (auto* img = image())
        img->sprite = std::move(picture);
    return true;
}

}  // namespace Zorvik
