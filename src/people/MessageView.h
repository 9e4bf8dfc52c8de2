#pragma once
// The conversation pane: a column of speech bubbles for one thread, newest at
// the bottom, drawn with sixteen bubble objects used as a ring whatever the
// length of the thread. Messages load lazily in pages of 25 as the user
// scrolls into older ones ("before" the oldest loaded id; a page of 24 or
// fewer ends the history); new ones arrive through the thread's event stream
// and slide in from below. The view tells the backend how far the user has
// read and cleared (PUT ".../data") and, at most once per 3 s while the user
// types, that they are writing. A menu offers Write (friends only), Clear and
// Close. While the backend is offline a notice covers the view; the bubbles
// refill when it is back. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/ServerStatus.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace Engine {
class GameObject;
class RichTextLabel;
class Sprite;
class Template;
class Transform;
}  // namespace Engine

namespace Zorvik {

class Grid;
class MessageBubble;
class MessageEvents;
class MessageView;
class NodeUI;
class VRSlider;
struct PreLoadExperience;

// One message of the open thread.
struct MessageData {
    MessageData(const nlohmann::json& element, std::int32_t ringIndex);
    std::string m_senderID;
    std::string m_text;
    std::optional<nlohmann::json> m_jsonObject;
    std::int32_t m_id = 0;
    std::int32_t m_myTimeStamp = 0;
    std::optional<std::string> m_pictureID;
    bool m_mine = false;
    float m_bubbleHeight = 0;
    std::int32_t m_myIndex = 0;

    // The ring bubble of a position of the open view.
    static MessageBubble* Bubble(std::int32_t position);
    MessageBubble* Bubble() const;
};

class MessageView : public BaseComponent {
public:
    using MessageData = Zorvik::MessageData;
    static constexpr int numBubbles = 16;
    static constexpr int maxVisibleBubbles = 8;
    static constexpr int kPageSize = 25;
    static constexpr float m_messageGap = 20;
    static constexpr float m_messageYShift = 22;
    // Seconds between two typing notices' checks, and the pause after one is sent.
    static constexpr double kWritingCheck_s = 1.0;
    static constexpr double kWritingPause_s = 2.0;
    static constexpr double kKeyboardCheck_s = 0.25;
    static constexpr std::int32_t kRefillID = 2147483647;

    // Template data.
    std::shared_ptr<Engine::Template> m_bubbleTemplate;
    Engine::Ref<Engine::Transform> m_background;
    Engine::Ref<Engine::GameObject> m_serverMessage;
    Engine::Ref<MessageEvents> m_messageEvents;
    Engine::Ref<Engine::RichTextLabel> m_typingText;
    Engine::Ref<Engine::Transform> m_gridTransform;
    std::shared_ptr<Engine::Sprite> m_writeIcon;
    std::shared_ptr<Engine::Sprite> m_clearIcon;
    std::shared_ptr<Engine::Sprite> m_backIcon;
    Engine::Ref<Engine::Transform> m_sliderTransform;

    // True while a message view is enabled.
    static bool isMessaging();
    // The enabled view, if any.
    static MessageView* current();

    void Init(NodeUI* nodeUI, const std::string& accountID, const std::string& threadID);
    void InsertNewMessage(const nlohmann::json& event);
    void SetTyping(bool typing);
    void QuitMessageView();
    void BeginWriting();
    void ClearThread();
    void ShowMenu();
    void ResetScroll();
    Engine::Coroutine UpdateDataFields();
    // One frame's scroll by d (the slider's change): towards older when above 0.
    void UpdateSmoothScroll(float d);

    MessageBubble* GetBubble(std::int32_t position);
    MessageBubble* RingBubble(std::int32_t position) const;

    // State, read by tests and the demo.
    const std::vector<std::shared_ptr<MessageData>>& messages() const { return m_messages; }
    const std::vector<Engine::Ref<MessageBubble>>& bubbles() const { return m_bubbles; }
    std::int32_t m_numMessages = 0;
    std::int32_t m_currentIndex = 0;
    float m_pixelOffset = 0;
    float m_scrollDir = 0;
    std::int32_t m_highestReadID = 0;
    std::int32_t m_clearedTo = 0;
    bool m_fetchingMessages = false;
    std::string m_threadID;
    std::string m_accountID;
    std::string m_userName = "Someone";
    bool m_isWriting = false;
    Engine::Ref<Grid> m_menu;
    Engine::Ref<NodeUI> m_nodeUI;
    Engine::Vector3 m_menuPosition{0, -220, 0};
    Engine::Ref<VRSlider> m_slider;
    std::string typingLine() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void MakeBubbles();
    void DestroyBubbles();
    void ClearAllMessages();
    void RemoveMenu();
    void CreateSlider();
    void OnPreLoadExperience(const void* sender, PreLoadExperience& e);
    void OnServerStatusChanged(const void* sender, ServerStatus::Changed& e);
    void OnOnlineChanged(bool online);
    Engine::Coroutine FillBubble(Engine::Ref<MessageBubble> bubble, std::int32_t position);
    Engine::Coroutine GetMessage(std::int32_t position);
    Engine::Coroutine FetchNextPage();
    Engine::Coroutine InsertNewMessageTask();
    Engine::Coroutine UpdateWriting();
    Engine::Coroutine WriteTask();
    Engine::Coroutine TimeStampTask();
    std::string OwnID() const;

    std::vector<std::shared_ptr<MessageData>> m_messages;
    std::vector<Engine::Ref<MessageBubble>> m_bubbles;
    bool m_subscribed = false;
    bool m_wasOnline = true;
};

}  // namespace Zorvik
