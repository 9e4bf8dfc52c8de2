#pragma once
// A bubble widget of the menus. For now what others set on it: the icon and
// the icon background, each a sprite (none clears it). While it exists it
// answers the profile picture fetcher on its object (through the bus).

#include <memory>

#include "backend/ProfilePictureFetcher.h"
#include "foundation/BaseComponent.h"
#include "platform/render/Sprite.h"

namespace Zorvik {

class BubbleNode2 : public BaseComponent {
public:
    void SetIcon(std::shared_ptr<Engine::Sprite> sprite) { m_icon = std::move(sprite); }
    void SetIconBG(std::shared_ptr<Engine::Sprite> sprite) { m_iconBG = std::move(sprite); }
    const std::shared_ptr<Engine::Sprite>& icon() const noexcept { return m_icon; }
    const std::shared_ptr<Engine::Sprite>& iconBG() const noexcept { return m_iconBG; }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnFindBubble(const void* sender, ProfilePictureFetcher::FindBubble& find);
    void OnShowOnBubble(const void* sender, ProfilePictureFetcher::ShowOnBubble& show);

    std::shared_ptr<Engine::Sprite> m_icon;
    std::shared_ptr<Engine::Sprite> m_iconBG;
    bool m_listening = false;
};

}  // namespace Zorvik
