#pragma once
// The speech selection service. Speech recognition is not part of this
// system: every operation does nothing and AddSpeech gives no handler, so no
// spoken word ever selects anything, and widgets that get no handler attach
// none.

#include <functional>

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"

namespace Zorvik {

class BubbleNode2;
class HandleSpeech;

class ZorvikSpeech : public Singleton<ZorvikSpeech> {
public:
    // Always none.
    HandleSpeech* AddSpeech(Engine::GameObject*) { return nullptr; }
    void Initialize() {}
    void EnableSpeechToText(bool) {}
    void EnableSelection(BubbleNode2*, std::function<void()>) {}
    void EnableSelection(Engine::Component*, std::function<void()>) {}
    void RemoveSelection(BubbleNode2*) {}
    void RemoveSelection(Engine::Component*) {}
};

}  // namespace Zorvik
