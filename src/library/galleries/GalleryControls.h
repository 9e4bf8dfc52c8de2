#pragma once
// The select button, the bubble menu and the loading bubble as both galleries
// (GalleryUI_2D, GalleryUI_360) set them up: what each gallery keeps stays its
// own field, these take it by reference.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "experiences/ExperienceLibrary.h"
#include "net/transport/ContentRecords.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Engine {
class GameObject;
class Sprite;
class Transform;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NodeUI;
class FileData;

namespace GalleryControls {

using ImageData = Wire::ContentDescriptionDialog::ImageData;

// A new bubble menu canvas under parent from the "BubbleMenu" template, in
// place of the one in bubbles: bubbles is its root (placed before the
// user), nodeUI the bubble UI on its canvas (a flat overlay on the phone's
// screen in the magic window). False, with an error line naming who, when
// there is no such template; bubbles and nodeUI are left as they were.
bool MakeBubbleMenu(Engine::Transform* parent, const char* who, Engine::Ref<Engine::GameObject>& bubbles,
                    Engine::Ref<NodeUI>& nodeUI);

// Lets go of the select button and every bubble of nodeUI.
void ClearBubbles(Engine::Ref<BubbleNode2>& select, const Engine::Ref<NodeUI>& nodeUI);

// Makes the select button at `at` if there is none yet; in AR it is then
// anchored at anchor and placed at arPosition.
void PlaceSelectButton(const Engine::Ref<NodeUI>& nodeUI, Engine::Ref<BubbleNode2>& select, const Engine::Vector3& at,
                       bool ar, const Engine::Vector3& anchor, const Engine::Vector3& arPosition);

// In AR, anchors the loading bubble (if any) at anchor, a third of the safe
// area plus arOffset in from it, and answers true; false outside AR.
bool AnchorLoadingInAR(const Engine::Ref<Engine::GameObject>& loading, const Engine::Vector3& anchor,
                       Engine::Vector3& safeAreaOffset, const Engine::Vector3& arOffset);

// The select button's face and action: the host's opens the selector
// (onSelect) under "Select Image", a member's the picture's description
// (onInfo) under "Image Info".
void SetSelectFace(BubbleNode2& select, bool host, const std::shared_ptr<Engine::Sprite>& hostIcon,
                   const Engine::Color& hostColour, std::function<void()> onSelect, std::function<void()> onInfo);

// Shows or hides the select button; true when visible differs from
// lastState (which then takes it), so the caller places the button again.
bool ShowSelect(const Engine::Ref<BubbleNode2>& select, bool visible, bool& lastState);

// True when the host's record is refused (GalleryUI_2D::RejectRecord); the
// reason is logged as who's warning once per file id.
bool RefuseRecord(const ImageData& record, bool checkAspect, std::optional<std::string>& refusedFileID,
                  const char* who);

// A "PlayMovie" gallery parameter: the picture goes, the object's scene video
// player (if any) plays the movie and onPlayed runs. False without one.
bool TakeMovie(Engine::GameObject* owner, const ExperienceLibrary::ParamList& parms, ImageData& imageData,
               const std::function<void()>& onPlayed);

// The viewer has not done the library tutorial yet.
bool NeedsLibraryTutorial();

// Opens the content library as a file selector.
void ShowLibraryFiles();

// After an experience load: asks the host's gallery menu tutorial to lay
// out, unless a benchmark runs or the tutorial is done.
void RequestMenuTutorial();

// The loading bubble's progress line.
void ShowProgress(const Engine::Ref<Engine::GameObject>& loading, const FileData& data, float progress);

// Destroys the loading bubble.
void DestroyLoading(Engine::Ref<Engine::GameObject>& loading);

// On the gallery's destruction: closes the system menu if it is up.
void CloseSystemMenu();

}  // namespace GalleryControls
}  // namespace Zorvik
