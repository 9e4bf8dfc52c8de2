#pragma once
// The small panel from which a session's host starts a recording and the
// recording client stops it: the space left for recordings in the backend
// library and on the device, each with a rough recording time (3 MiB a
// minute), and one tick box for the recorder's stop at the library's limit.
// At most one at a time; a pane of the pane stack; main thread.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"

namespace Engine {
class GameObject;
class Text;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class OptionTickbox;

class RecordingScreen : public Singleton<RecordingScreen> {
public:
    static constexpr std::int64_t kRecordingBytesPerMinute = 3145728;

    Engine::Ref<Engine::GameObject> m_storageParent;
    std::shared_ptr<Engine::Sprite> tickImage;
    Engine::Ref<Engine::Transform> tickboxTransform;
    Engine::Ref<BubbleNode2> recbubble, reciconbubble;
    Engine::Ref<Engine::Text> CloudStorageMemory, CloudStorageTime, LocalStorageMemory, LocalStorageTime;
    std::shared_ptr<Engine::Sprite> StartRecord, StopRecord;

    // With no screen open: makes one from the template and builds it.
    static void Create();
    // The open screen's object, or null.
    static Engine::GameObject* OpenScreen();
    void Init();
    // Forgets the open screen at once and destroys its object 0.5 s later.
    static void DestroyRecordingScreen();
    void CalculateLocalStorage();
    void CreateOption();
    // The start/stop toggle.
    void Toggle();

    // The rough recording time of free bytes: "999+ mins approx" (or the
    // device's "999+ Mins"), "N mins approx", "N secs approx".
    static std::string RecordingTime(std::int64_t freeBytes, bool device);
    // The device's free space (0, logged, when the bridge fails).
    static std::int64_t DeviceFreeBytes();

    static void RegisterFields(Engine::ComponentFields<RecordingScreen>& f);

private:
    Engine::Ref<OptionTickbox> m_option;
};

}  // namespace Zorvik
