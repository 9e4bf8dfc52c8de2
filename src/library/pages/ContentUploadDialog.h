#pragma once
// The upload dialog of the library screen: a device picture or recording,
// its name, thumbnail and size, the projection chosen for it (flat,
// panorama, 360, side-by-side stereo), the size of the bytes to upload for
// that choice against the library's free space, a tick box that publishes
// it, and the upload itself (LocalFile::UploadImage or UploadReplay).
//
// The bytes are prepared on the slow worker from a snapshot of the file; the
// result comes back to the main thread, which alone writes the file record.
// A result for a dialog that has been closed (or a file it no longer shows)
// is dropped. While the bytes are prepared neither a projection nor the
// upload can be chosen.
//
// A pane of the pane stack; main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "library/records/ImageType.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"

namespace Engine {
class Text;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class LocalFile;
class OptionTickbox;

class ContentUploadDialog : public BaseComponent {
public:
    Engine::Ref<BubbleNode2> m_flat, m_panorama, m_photoSphere, m_stereo;
    Engine::Ref<Engine::GameObject> m_selectFlat, m_selectPanorama, m_selectPhotoSphere, m_selectStereo;
    Engine::Ref<BubbleNode2> m_thumbnail;
    Engine::Ref<Engine::Text> m_filename, m_original, m_optimal, m_memory;
    Engine::Ref<BubbleNode2> m_uploadButton, m_cancelButton;
    std::shared_ptr<LocalFile> m_file;
    ImageType m_imageType = ImageType::Simple;
    std::function<void()> m_onClose;
    Engine::Ref<Engine::GameObject> m_published;
    Engine::Ref<Engine::Transform> m_tickBoxTransform;
    std::shared_ptr<Engine::Sprite> m_tick;
    Engine::Ref<OptionTickbox> m_tickBox;

    void Init(const std::shared_ptr<Engine::Sprite>& thumbnail, std::shared_ptr<LocalFile> file,
              std::function<void()> onClose);
    void SetImageTypeButtons(ImageType type);
    void ChangeTypeToFlat() { SetImageTypeButtons(ImageType::Simple); }
    void ChangeTypeToPanorama() { SetImageTypeButtons(ImageType::Panorama); }
    void ChangeTypeToPhotosphere() { SetImageTypeButtons(ImageType::ThreeSixty); }
    void ChangeTypeToStereo() { SetImageTypeButtons(ImageType::StereoSBS); }
    void SetMemoryText();
    void EnableUpload(bool enable);
    void EnableTypeButtons();
    void DisableTypeButtons();
    OptionTickbox* CreateOption(const std::string& name);
    void SaveFile();
    void Close();

    // True while the bytes for the chosen projection are being prepared.
    bool preparing() const { return m_preparing; }

    static void RegisterFields(Engine::ComponentFields<ContentUploadDialog>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool IsRecording() const;
    void ShowSizes();

    // Names the latest preparation; a result of any other is dropped.
    std::uint64_t m_job = 0;
    bool m_preparing = false;
};

}  // namespace Zorvik
