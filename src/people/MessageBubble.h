#pragma once
// One speech bubble of the message view: the text (another user's text is
// escaped before emoji pictures and the bubble's own markup go in), the
// sender's face beside it and a relative time stamp under it. The view
// reuses sixteen of these as a ring.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Image;
class RichTextLabel;
class Sprite;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NodeUI;
struct MessageData;

class MessageBubble : public BaseComponent {
public:
    static constexpr float m_xShift = 35;
    static constexpr float m_timeXShift = -45;
    static constexpr float kMinHeight = 30;
    // Room around the text inside the bubble.
    static constexpr float kTextPadding = 16;
    // Seconds under which a message was sent "just now".
    static constexpr std::int64_t kJustNow_s = 6;

    // Template data.
    Engine::Ref<Engine::RichTextLabel> m_text;
    Engine::Ref<Engine::RichTextLabel> m_timeStamp;
    Engine::Ref<Engine::Image> m_background;
    std::shared_ptr<Engine::Sprite> m_faceRing;
    std::shared_ptr<Engine::Sprite> m_bubbleLeft;
    std::shared_ptr<Engine::Sprite> m_bubbleRight;
    Engine::Color m_myMessageColor{0.27f, 0.55f, 0.86f, 1};
    Engine::Color m_myTextColor{1, 1, 1, 1};
    Engine::Color m_user1MessageColor{0.92f, 0.92f, 0.94f, 1};
    Engine::Color m_user1TextColor{0.1f, 0.1f, 0.12f, 1};

    bool m_isMe = false;
    std::int32_t m_messageID = -1;
    std::int32_t m_messageIndex = std::numeric_limits<std::int32_t>::min();
    std::shared_ptr<MessageData> m_data;
    Engine::Ref<BubbleNode2> m_head;
    // The factory of the face bubble (the view's).
    Engine::Ref<NodeUI> m_nodeUI;

    // The text shown: emoji groups as pictures. `mine`: the user's own text.
    void SetText(bool mine, const std::string& text);
    // A placeholder line of the app's own (not escaped).
    void SetPlaceholder(const std::string& text);
    void SetHead(bool mine, const std::optional<std::string>& pictureID);
    void SetTimeStamp(std::int64_t time);
    void SetTimeText(std::int64_t time);
    void UpdateTimeStamp();
    // The text as markup, for tests and the demo.
    std::string markup() const;

    // Larger of the laid-out and the remembered height, at least 30 (stores the larger).
    float height();
    void SetHeight(float h);
    Engine::Vector3 position() const;
    void position(const Engine::Vector3& p);

private:
    void EnsureFace();
    float m_layoutHeight = kMinHeight;
};

}  // namespace Zorvik
