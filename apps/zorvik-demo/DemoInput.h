#pragma once
// What the demo's users do with their hands and eyes, and nothing more: they
// find a bubble by the label it shows among the bubbles that draw now (the
// UI read-back of every root canvas of the current runtime) and select it
// as a tap or a gaze does; they press a dialog's button; on the phone view
// they open the system menu by a finger on the menu ball where the screen
// shows it, on a headset by looking at the 3D ball. Every call is in the
// user's runtime (its scope entered); a step that needs frames returns false
// until it is done and is called again the next round.
//
//   UserInput::MenuBall ball;
//   auto scope = ada.runtime().Enter();
//   if (!ball.Open()) return;                          // a round later, the menu is up
//   if (!UserInput::Select(Text(Menu_Record))) return; // the Record bubble, by its label

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/SupportedControls.h"
#include "platform/math/Color.h"
#include "ui/panes/DialogBox.h"

namespace Zorvik {
class BubbleNode2;
}

namespace ZorvikDemo {

namespace UserInput {

// The label of every visible bubble drawn now, in draw order (a label that
// shows only on focus counts: the user looks at the bubble to read it).
std::vector<std::pair<std::string, Zorvik::BubbleNode2*>> ShownBubbles();
// The visible bubble showing that label, or null.
Zorvik::BubbleNode2* Labelled(const std::string& label);
// Selects the visible bubble showing that label; false when none shows it
// or it does nothing.
bool Select(const std::string& label, Zorvik::SupportedControls by = Zorvik::SupportedControls::ScreenTouch);
// As Select, once the bubble draws where its user presses it (Pressable);
// until then the head (the phone) turns towards it, as a user looks for it
// and waits while it grows in. On a headset the gaze then aims at the
// bubble's centre: the head turns onto it, and it is selected a round later
// once the view's centre falls on it. True once pressed.
bool SelectOnScreen(const std::string& label, Zorvik::SupportedControls by = Zorvik::SupportedControls::ScreenTouch);
// The same for a bubble found another way (by its icon, among a menu's own).
bool PressOnScreen(Zorvik::BubbleNode2* bubble, Zorvik::SupportedControls by = Zorvik::SupportedControls::ScreenTouch);
// The visible bubble that draws `text` (its title, a caption: any text of
// the bubble's own graphics), or null; for tiles that show a title, not a label.
Zorvik::BubbleNode2* Showing(const std::string& text);
// The visible bubble that draws the sprite named `sprite` (an icon-only
// button), or null.
Zorvik::BubbleNode2* WithIcon(const std::string& sprite);
// The visible bubble drawn at the path (or a path ending in "/" + path) of
// the read-back: for a button that shows neither a label nor a title.
Zorvik::BubbleNode2* Under(const std::string& path);
// Selects the bubble as a tap or gaze does; false for none, a hidden one or
// one that does nothing.
bool Press(Zorvik::BubbleNode2* bubble, Zorvik::SupportedControls by = Zorvik::SupportedControls::ScreenTouch);
// Every visible text drawn now, "[text] [text] ...", for a line that says
// what shows.
std::string ShownTexts();
// When the bubble showing that label draws but out of the screen, or on a
// world pane no camera sees (behind the user), the head (the phone, on the
// phone's view) turns towards it, as a user looks for it; true when it
// turned.
bool LookFor(const std::string& label);
// The same for a bubble found another way (Showing, Under), given the
// predicate over a read-back item's path and text.
bool LookForItem(const std::function<bool(const std::string& path, const std::string& text)>& pick);
// "[label] [label] ..." of what shows, for a line that says why a step waits.
std::string ShownLabels();

// The open dialog whose text is `text`, or null.
Zorvik::DialogBox* Dialog(const std::string& text);
// Presses that button of the open dialog asking `text` once it draws where
// its user presses it (Pressable), by a finger on the phone's view and a gaze
// on a headset; until then the head (the phone) turns towards it. False
// while none is up; true once pressed.
bool AnswerOnScreen(const std::string& text, Zorvik::DialogButtons button);

// The localised text.
std::string Text(Zorvik::LocalizedStrings id);

// Opens the user's system menu as the user does: on the phone view a finger
// down on the ball where the screen shows it and lifted the next frame; on a
// headset the head turned to the 3D ball until the menu opens (a second's
// look). True once the main menu shows; call once a round until then, in
// the user's runtime.
class MenuBall {
public:
    bool Open();
    // Starts afresh (after the menu was closed).
    void Reset();

private:
    bool m_fingerDown = false;
    bool m_looking = false;
};

// As LookFor, for the bubble that draws the sprite named `sprite` (found
// by WithIcon); true when the head turned.
bool LookForIcon(const std::string& sprite);
// Some visible graphic of the bubble draws with its centre inside the
// screen's pixels: found in the read-back is not yet seen (a bubble may draw
// in front of the eye yet far beside the screen).
bool OnTheScreen(const Zorvik::BubbleNode2* bubble);
// Where its user presses the bubble. On the phone's view its round draws
// wholly inside the screen at a fingertip's size (LabelledBubbles::
// Pressable); on a headset wholly inside the eye's view at a pointer's aim
// (LabelledBubbles::Pointable, what the eye camera sees in its pixels). An
// icon-only bubble (its round switched off) is judged so by its icon.
bool Pressable(const Zorvik::BubbleNode2* bubble);
// The head (the phone, on the phone's view) turns towards where the
// bubble's round (an icon-only bubble's icon) draws in the world, as a user looks for one the screen does
// not show (on a world canvas no camera sees, where he finds it turning
// round); true when it turned. A round on the screen's own canvas draws
// there however the phone is held: no turn.
bool TurnTo(const Zorvik::BubbleNode2* bubble);
// The visible bubble drawn at a read-back path holding "/" + `under` + "/"
// one of whose graphics draws in one of `colours` (the tint the read-back
// reports, each of red, green and blue within `tolerance`; alpha aside), the
// earliest of them that shows, its index in `which`; or null: a swatch that
// shows only its colour, found by it among its kind.
Zorvik::BubbleNode2* WithColour(const std::vector<Engine::Color>& colours, const std::string& under,
                                std::size_t* which = nullptr, float tolerance = 0.02f);

}  // namespace UserInput

}  // namespace ZorvikDemo
