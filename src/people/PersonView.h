#pragma once
// One shown person of a connections-screen view: the person bubble with the
// person's picture, name and marks, its place on the view's map and the
// force acting on it this frame. Made and moved by the view's
// ConnectionScreenPersonViews; the person's record points back here while
// the view lives.

#include <memory>
#include <string>

#include "people/Person.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace Zorvik {

class BubbleLabel;
class BubbleNode2;
class NodeUI;

class PersonView : public std::enable_shared_from_this<PersonView> {
public:
    // Names come from other users' records and any host's announce: a label
    // shows at most this many characters of one, as plain text.
    static constexpr std::size_t kMaxLabelCharacters = 40;

    // Links the person and the view both ways.
    static std::shared_ptr<PersonView> Make(const PersonPtr& person);

    std::string id;
    bool shownConnected = false;
    Engine::Vector2 mapPosition;
    Engine::Vector2 floatForce;
    Engine::Ref<BubbleNode2> bubbleNode;
    Engine::Color baseBubbleColour = Engine::Color::white;
    float baseFadeAlpha = 0;
    float maxAlpha = 1;
    PersonPtr person;
    bool isFadingOut = false;
    bool hasFinishedFadeout = false;
    Engine::Ref<BubbleLabel> spectateIndicator;
    Engine::Ref<BubbleLabel> publishedIndicator;
    Engine::Ref<BubbleNode2> hasMail;
    Engine::Ref<BubbleNode2> sessionStatusWart;

    // The person's name as a label shows it: cut to kMaxLabelCharacters
    // (an ellipsis marks the cut) and escaped, so tags show as typed.
    static std::string LabelText(const std::string& name);

    BubbleNode2* CreateBubble(NodeUI* nodeUI, const Engine::Vector2& start, const Engine::Vector2& end,
                              float initialScale);
    void Refresh() {}
    void Remove();
    void StartFadeOut();
    void RefreshSpectateIndicator(const PersonSet* pendingConnections);
    void CreatePublishedIndicator(NodeUI* nodeUI);
    void RefreshPublishedIndicator();
    void RefreshColour();
    void UpdateWarts(NodeUI* nodeUI);
    // Shows or hides the host icon by the host rule.
    void RefreshHostIcon();

private:
    // The account whose user record the bubble watches, released with it.
    std::shared_ptr<std::string> m_watched;
};

}  // namespace Zorvik
