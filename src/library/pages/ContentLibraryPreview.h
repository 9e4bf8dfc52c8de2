#pragma once
// The file preview panel of the library screen: opened by a page when the
// user selects a tile, it shows the file's picture, its title and byte size
// (and a content package's description beside it) and, under it, the row of
// option bubbles that the page supplies. It also carries out the options
// that act on the file itself: the upload dialog, the info dialog, a rename
// of a backend file through the in-world keyboard, and the delete of a
// backend file or of a device file.
//
// Pictures: a backend or package file's picture comes from the file cache;
// a device file's preview (and a recording's preview picture) is made on
// the slow worker and comes back to the main thread. Every filling names
// the file it wants in validImageID; a picture for any other file arrives
// too late and is dropped.
//
// Size: the content area is 300 high and 300..800 wide after the picture's
// aspect ratio, so the panel is always 370 high and 316..816 wide, whatever
// the backend's usage document says.
//
// A pane of the pane stack; main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"
#include "ui/bubbles/MenuChoice.h"

namespace Engine {
class Behaviour;
class GameObject;
class Image;
class Sprite;
class Text;
class Texture2D;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class ContentInfoDialog;
class ContentUploadDialog;
class Grid;
class LibraryFile;
class LocalFile;
class NodeUI;
class UIPaneAnimator;

class ContentLibraryPreview : public BaseComponent {
public:
    // --- Scene data (set in the screen's template) ---
    // The preview picture: grey while a picture loads, white once one shows.
    Engine::Ref<Engine::Image> m_image;
    Engine::Ref<Engine::GameObject> m_innerFrame;
    // The title next to the size, and the full-width title when no size
    // shows; exactly one of them is enabled.
    Engine::Ref<Engine::Text> m_titleWithMemory;
    Engine::Ref<Engine::Text> m_titleFullWidth;
    Engine::Ref<Engine::Text> m_memory;
    Engine::Ref<Engine::Image> m_memoryIcon;
    // A content package's description, shown beside the panel.
    Engine::Ref<Engine::Text> m_description;
    Engine::Ref<Engine::GameObject> m_descriptionObj;
    // The anchored position: (0, 175), or (-175, 175) beside a description.
    Engine::Vector2 m_position{0, 175};
    Engine::Ref<Grid> m_previewMenuGrid;
    Engine::Ref<ContentUploadDialog> m_uploadDialog;
    Engine::Ref<ContentInfoDialog> m_infoDialog;
    // Handed to every option bubble as its pane animator.
    Engine::Ref<UIPaneAnimator> m_paneAnimator;
    // Shows the panel; moves it away during a rename or a delete question.
    Engine::Ref<UIPaneAnimator> m_paneFader;
    // Parent of the option row; the panel's own object when left empty.
    Engine::Ref<Engine::GameObject> m_menuParent;
    // The loading indicator while a picture loads, or none.
    Engine::Ref<Engine::GameObject> m_loading;
    static constexpr std::int32_t m_maxFileRenameLength = 32;
    // The bubble menu the panel was last opened from.
    Engine::Ref<NodeUI> m_bubbles2;
    // The file whose picture the panel wants now.
    std::string validImageID;
    // The panel size last set.
    float clampedWidth = 0;
    float clampedHeight = 0;

    // Opens the panel for a file with the page's choices.
    void SetPreview(NodeUI* bubbles2, const std::vector<MenuChoice>& menuOptions,
                    const std::shared_ptr<LibraryFile>& lf);
    // Fills title, size and picture for a file.
    void SetImage(const std::shared_ptr<LibraryFile>& lf);
    // Removes the loading indicator; with bytes (PNG or JPEG), shows them.
    void SetImage(const std::optional<std::vector<std::uint8_t>>& bytes);
    // Sizes the panel for a picture of that size.
    void SetPreviewSize(float width, float height);
    // Task: sizes the panel from the file's usage document on the backend.
    Engine::Coroutine SetPreviewSize(std::string fileID);
    void SetDescriptionForPackage(const std::shared_ptr<LibraryFile>& lf);
    void DestroyLoading();

    // Opens the upload dialog for a device file; success runs with the file
    // once the library lists it as uploaded.
    void UploadFile(std::function<void(const std::shared_ptr<LocalFile>&)> success, BubbleNode2* node,
                    const std::shared_ptr<LocalFile>& file);
    // Opens the info dialog for the file.
    void FileInfo(BubbleNode2* node, const std::shared_ptr<LibraryFile>& file);
    // Renames a backend file through the keyboard; success runs after the
    // backend accepted the name, and the tile's label shows it.
    void RenameFile(std::function<void()> success, NodeUI* ui, BubbleNode2* node,
                    const std::shared_ptr<LibraryFile>& file);
    // Deletes a backend file after a confirmation; action runs with the
    // file after the backend deleted it.
    void DeleteFile(std::function<void(const std::shared_ptr<LibraryFile>&)> action,
                    const std::shared_ptr<LibraryFile>& file);
    // Deletes a device file after a confirmation; action runs with the file
    // right after.
    void DeleteLocalFile(std::function<void(const std::shared_ptr<LibraryFile>&)> action,
                         const std::shared_ptr<LocalFile>& file);

    // The delete question for a file name (its folder dropped, broken after
    // the 16th character when longer).
    static std::string DeleteQuestion(const std::string& filename);
    // Whether a device path lies inside one of the library's own device
    // folders (the app's data folder, the device's picture folders).
    static bool IsLibraryDevicePath(const std::string& path);
    // The id of the picture the panel loads for a backend or package file:
    // the featured image, else the preview, else the image, else (for an
    // image) the file itself; a side-by-side stereo image only by its
    // thumbnail. None: the panel shows no picture.
    static std::optional<std::string> PictureID(const LibraryFile& lf);

    static void RegisterFields(Engine::ComponentFields<ContentLibraryPreview>& f);

protected:
    void OnDisable() override;

private:
    // The rename and delete tasks outlive the panel's own activity (the
    // keyboard's pane and the pop before a delete close the panel), so they
    // run on the screen's root and reach the panel through self.
    static Engine::Coroutine RenameFileTask(Engine::Ref<ContentLibraryPreview> self, std::function<void()> success,
                                            Engine::Ref<BubbleNode2> node, std::shared_ptr<LibraryFile> file);
    static Engine::Coroutine DeleteFileTask(std::function<void(const std::shared_ptr<LibraryFile>&)> action,
                                            std::shared_ptr<LibraryFile> file);
    Engine::Behaviour* TaskHost();
    void AskDelete(const std::string& filename, std::function<void()> yes);
    void Anchor();
    // Decodes the bytes (off the main thread) and shows them while the panel
    // still wants forID; sizeToPicture sizes the panel for the decoded picture.
    void ShowPicture(std::vector<std::uint8_t> bytes, const std::string& forID, bool sizeToPicture);
    void ShowTexture(const std::shared_ptr<Engine::Texture2D>& texture);
    // The template's dialog, else one made from the global info-dialog template.
    ContentInfoDialog* InfoDialog();

    // The rename in progress: the typed name, or the keyboard's back.
    std::optional<std::string> m_newName;
    bool m_cancelRename = false;
    // The texture the panel made for the picture it shows.
    std::shared_ptr<Engine::Texture2D> m_texture;
    std::shared_ptr<Engine::Sprite> m_sprite;
};

}  // namespace Zorvik
