/*
 * Ties a person to the bubble that stands for them on the connections screen and keeps its colour,
 * labels and warts in step with the person's record. Make pairs the two, CreateBubble builds the
 * node and its labels and starts watching the account, and the refreshing methods then re-read the
 * person and redraw one mark each. They draw through handles stored in the view and skip whatever
 * is missing, so a call before CreateBubble or after Remove leaves the screen alone. StartFadeOut
 * ends both the bubble and the watch.
 */
#include "people/PersonView.h"

#include <string_view>

#include "backend/Features.h"
#include "backend/Users.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/Utf8.h"
#include "storage/DBPrefs.h"
#include "ui/bubbles/BubbleLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"

namespace Zorvik {

namespace {


// A name without a global colour gives the fallback, so callers need not handle a missing palette
// entry.
Engine::Color Colour(const char* name, const Engine::Color& fallback = Engine::Color::white) {
    return NodeUI::GlobalColour(name).value_or(fallback);
}

// Scans the registry for the session whose id matches the person's. An absent or
// default-constructed id counts as no session. The pointer still belongs to the registry, so use
// it at once and don't store it.
const NetSession* KnownSession(const Person& p) {
    if (!p.sessionGUID || *p.sessionGUID == GuidData{}) return nullptr;
    for (const auto& s : NetSessions::AllSessions())
        if (s && s->info.m_sessionID && s->info.m_sessionID->GetValues() == *p.sessionGUID) return s.get();
    return nullptr;
}

// The person hosts a session the registry knows with other than one member
// (a count of 0 shows it too).
bool ShowsAsHost(const Person& p) {
    const NetSession* s = KnownSession(p);
    return s && p.isSessionHost && s->GetMemberCount() != 1;
}

}  // namespace

// The person holds the view only weakly, so the caller must keep the returned pointer or the view
// dies at once. A null person gives an unlinked view, for which CreateBubble returns null.
std::shared_ptr<PersonView> PersonView::Make(const PersonPtr& person) {
    auto view = std::make_shared<PersonView>();
    view->maxAlpha = 1;
    if (person) {
        view->id = person->accountID;
        view->person = person;
        person->view = view;
    }
    return view;
}

std::string PersonView::LabelText(const std::string& name) {
    std::string cut;
    std::size_t count = 0;
    for (std::size_t i = 0; i < name.size();) {
        const Engine::Utf8::Step step = Engine::Utf8::Next(name, i);
        // The limit is tested before the append, so a name of exactly 40 code points passes whole
        // and one of 41 becomes the first 40 and an ellipsis.
        if (count == kMaxLabelCharacters) {
            cut += "\u2026";
            break;
        }
        Engine::Utf8::Append(cut, step.cp);
        i += step.length;
        ++count;
    }
    // Escaping comes last: the characters it adds don't count towards the limit, and the cut can't
    // fall inside an escape.
    return Engine::RichTextBase::EscapeRichText(cut);
}

BubbleNode2* PersonView::CreateBubble(NodeUI* nodeUI, const Engine::Vector2& start, const Engine::Vector2& end,
                                      float initialScale) {
    if (!nodeUI || !person) return nullptr;
    BubbleNode2* bubble = nodeUI->CreateIsolatedAt(BubbleType::Person, person->accountID, start, end);
    if (!bubble) return nullptr;
    // Stored before the refresh calls below, because they and CreatePublishedIndicator reach the
    // bubble through this handle and would return early without it.
    bubbleNode = Engine::Ref<BubbleNode2>(bubble);
    bubble->SetTransitionTimes(0, 0.01f, 0.75f, 0.76f);
    bubble->SetIsolatedRadius(initialScale);
    bubble->SetLabelText(LabelText(person->name), true);
    bubble->SetLabelAlwaysVisible(true);
    bubble->SetIcon(NodeUI::GlobalSprite("IconAvatar"));
    if (Engine::Image* icon = bubble->icon.get()) {
        icon->color = Engine::Color::white;
        icon->transform()->SetLocalScale(Engine::Vector3(1.2f, 1.2f, 1));
    }
    if (Engine::Image* bg = bubble->iconBG.get()) {
        bg->gameObject()->SetActive(false);
        bg->transform()->SetLocalScale(Engine::Vector3::one);
    }
    RefreshHostIcon();
    if (BubbleLabel* label = nodeUI->CreateLabel("SpectateLabel", bubble, 125, 60))
        spectateIndicator = Engine::Ref<BubbleLabel>(label);
    // No pending connections are known yet. The call still has to run, since it hides the new
    // label for a person who neither can be spectated nor is spectating.
    RefreshSpectateIndicator(nullptr);
    CreatePublishedIndicator(nodeUI);
    RefreshPublishedIndicator();
    RefreshColour();
    if (Users::exists()) {
        Users::instance()->Watch(person->accountID);
        // A copy of the id is kept because Remove may drop the person before StartFadeOut has to
        // name the account to unwatch.
        m_watched = std::make_shared<std::string>(person->accountID);
    }
    return bubble;
}

void PersonView::Remove() {
    // The back link is cleared only while it still leads here. If Make has since linked the same
    // person to a newer view, that link has to survive.
    if (person && person->view.lock().get() == this) person->view.reset();
    person.reset();
}

// The flag lets the body run once, so the node is told of its destruction once and the Watch from
// CreateBubble is matched by a single Unwatch.
void PersonView::StartFadeOut() {
    if (isFadingOut) return;
    isFadingOut = true;
    if (BubbleNode2* b = bubbleNode.get()) b->OnBecomeDestroyed();
    if (m_watched && Users::exists()) Users::instance()->Unwatch(*m_watched);
    m_watched.reset();
    hasFinishedFadeout = true;
}

void PersonView::RefreshHostIcon() {
    BubbleNode2* b = bubbleNode.get();
    if (!b || !person) return;
    if (ShowsAsHost(*person))
        b->SetLabelIcon(NodeUI::GlobalSprite("IconHost"));
    else
        b->DisableLabelIcon();
}

// Being spectable wins over being a spectator. Both show the same icon and differ in outline
// colour; a person who is neither gets the label hidden.
void PersonView::RefreshSpectateIndicator(const PersonSet* pendingConnections) {
    BubbleLabel* label = spectateIndicator.get();
    if (!label || !person) return;
    if (person->IsSpectable(pendingConnections)) {
        label->SetIcon(NodeUI::GlobalSprite("IconSpectate"));
        label->SetOutlineColour(Colour("OutlineColSpectate"));
    } else if (!person->isSpectator) {
        label->gameObject()->SetActive(false);
        return;
    } else {
        label->SetOutlineColour(Colour("BgColOnlineStatusBusy"));
        label->SetIcon(NodeUI::GlobalSprite("IconSpectate"));
    }
    label->SetText(nullptr);
    label->OverlapDistance = 55;
    label->gameObject()->SetActive(true);
}

// Needs the node from CreateBubble. Visibility isn't decided here, so RefreshPublishedIndicator
// has to follow.
void PersonView::CreatePublishedIndicator(NodeUI* nodeUI) {
    if (!Features::IsEnabled(Feature::Orbiq2) || !nodeUI || !bubbleNode) return;
    BubbleLabel* label = nodeUI->CreateLabel("publishedLabel", bubbleNode.get(), 235, 60);
    if (!label) return;
    label->SetText(nullptr);
    label->SetIcon(NodeUI::GlobalSprite("IconPublishedRecording"));
    if (label->labelIcon) label->labelIcon->transform()->SetLocalScale(Engine::Vector3(0.8f, 0.8f, 0.8f));
    label->SetOutlineColour(Colour("OutlineColPublishedRec"));
    label->OverlapDistance = 55;
    publishedIndicator = Engine::Ref<BubbleLabel>(label);
}

void PersonView::RefreshPublishedIndicator() {
    if (!Features::IsEnabled(Feature::Orbiq2) || !person) return;
    if (BubbleLabel* label = publishedIndicator.get())
        label->gameObject()->SetActive(!person->isSelf() && person->published > 0);
}

// The first matching relation decides, so a blocked friend gets the blocked colour.
// baseBubbleColour keeps the relation's colour even while the busy colour is shown in its place.
void PersonView::RefreshColour() {
    if (!person) return;
    const Person& p = *person;
    if (p.isBlocked())
        baseBubbleColour = Colour("ColourBlocked");
    else if (p.isFriend())
        baseBubbleColour = Colour("ColourFriends");
    else if (p.isSuggestion())
        baseBubbleColour = Colour("ColourFriendsOfFriends");
    else if (p.isRandomMatch())
        baseBubbleColour = Colour("ColourRandom");
    else
        baseBubbleColour = Engine::Color::white;
    const Engine::Color shown = p.isBusy ? Colour("BgColOnlineStatusBusy") : baseBubbleColour;
    const bool lit = p.isOnline;
    // Offline people are darkened by blending 70% towards black: a channel of 1.0 ends at 0.3. The
    // blend covers alpha too, so the next line puts the original alpha back.
    Engine::Color colour = lit ? shown : Engine::Color::Lerp(shown, Engine::Color::black, 0.7f);
    colour.a = shown.a;
    if (BubbleNode2* b = bubbleNode.get()) b->SetIconBG(colour);
}

void PersonView::UpdateWarts(NodeUI* nodeUI) {
    BubbleNode2* b = bubbleNode.get();
    if (!b || !person) return;
    // hasMail is the handle of the wart, not a flag. The wart is made on the first call that has a
    // NodeUI and then only switched on or off; if creation fails, the next call tries again.
    if (!hasMail && nodeUI) {
        if (BubbleNode2* wart = nodeUI->CreateWart("Unread Mail", b, 45, 40, 12)) {
            wart->SetIcon(NodeUI::GlobalSprite("IconHaveMail"));
            wart->SetIconBG(Colour("BgColHaveMail"));
            hasMail = Engine::Ref<BubbleNode2>(wart);
        }
    }
    if (BubbleNode2* wart = hasMail.get()) wart->gameObject()->SetActive(person->hasSentMail());
    if (!Features::IsEnabled(Feature::Debug) || !DBPrefs::GetBool("debug.si_warts", false)) return;
    if (!sessionStatusWart && nodeUI) {
        if (BubbleNode2* wart = nodeUI->CreateWart("Session", b, 90, 40, 12)) {
            sessionStatusWart = Engine::Ref<BubbleNode2>(wart);
        }
    }
    if (BubbleNode2* wart = sessionStatusWart.get())
        wart->SetIconBG(KnownSession(*person) ? Colour("OnlineColorOn") : Colour("UniversalColorOff"));
}

}  // namespace Zorvik
