/*
 * Runs the pane that asks whether a recording is to be published and then hands it to the
 * uploader. Init stores the file and the close action, builds the tick boxes, loads the bytes and
 * only then gives OK its action. A tick sets one shared flag from which both boxes are redrawn,
 * and Close copies that flag into the file before uploading. When the upload does not start, Close
 * returns early, so the pane, file and actions remain for another press of OK.
 */
#include "library/pages/CanPublish.h"

#include <fstream>
#include <iterator>

#include "library/LocalFile.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "recording/RelayRecord.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/OptionTickbox.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::CanPublish, "Zorvik.CanPublish");

namespace Zorvik {

void CanPublish::RegisterFields(Engine::ComponentFields<CanPublish>& f) {
    f.Add("m_tickBox1Transform", &CanPublish::m_tickBox1Transform);
    f.Add("m_tickBox2Transform", &CanPublish::m_tickBox2Transform);
    f.Add("m_OK", &CanPublish::m_OK);
    f.Add("m_tick", &CanPublish::m_tick);
}

void CanPublish::Init(std::function<void(LocalFile&)> onClose, std::shared_ptr<LocalFile> localFile) {
    m_closeAction = std::move(onClose);
    m_localFile = std::move(localFile);
    gameObject()->SetActive(true);
    if (UIStack::exists()) UIStack::instance()->Push(gameObject());
    CreateTicks();
    // Cleared first because the early returns below would otherwise leave OK with the action of
    // the previous opening, which could upload a file whose bytes were not read.
    if (m_OK) m_OK->SetAction({});
    if (!m_localFile) return;
    if (!m_localFile->imageBytes) {
        // Binary mode keeps the bytes as they are on disk; a text stream may translate line
        // endings on some platforms.
        std::ifstream in(m_localFile->filename, std::ios::binary);
        if (!in) {
            // The pane can still be left by back or close.
            Engine::Debug::LogError("Could not read " + m_localFile->filename);
            return;
        }
        m_localFile->imageBytes =
            LocalFile::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    if (m_OK) {
        m_OK->InitIsolateAtCurrent(BubbleType::Select);
        m_OK->SetAction([this](BubbleNode2*) { Close(); });
    }
}

bool CanPublish::IsOpen() const { return gameObject()->activeSelf(); }

void CanPublish::CreateTicks() {
    // Boxes of an earlier Init are released even when there is no menu below to build new ones.
    for (auto* box : {&m_box1, &m_box2})
        if (*box) (*box)->OnBecomeDestroyed();
    m_box1.reset();
    m_box2.reset();
    if (!SystemMenu::exists() || !SystemMenu::instance()->nodeUI) return;
    NodeUI& ui = *SystemMenu::instance()->nodeUI;
    for (int which = 0; which < 2; ++which) {
        OptionTickbox* box = ui.CreateTickbox("", (which == 0 ? m_tickBox1Transform : m_tickBox2Transform).get(),
                                              nullptr, std::string());
        if (!box) continue;
        if (box->OptionImage) box->OptionImage->gameObject()->SetActive(false);
        box->m_optionEntries.clear();
        // Each box holds a single unlabelled option, so neither knows of the other; ShowTicks is
        // what keeps the pair exclusive.
        box->m_optionEntries.emplace_back("", 0, m_tick);
        const bool second = which == 1;
        box->Build(
            Engine::Vector2(0, 0), box->m_optionEntries, 80, 30, 30,
            [this, second](OptionTickbox::OptionItem&, BubbleNode2*) { Select(second); },
            [this, second](OptionTickbox::OptionItem& item, BubbleNode2* bubble) {
                item.node = bubble;
                if (bubble) {
                    bubble->SetIcon(item.selectImage);
                    bubble->SetCutout(true);
                    bubble->transform()->SetLocalScale(Engine::Vector3(0.6f, 0.6f, 0.6f));
                }
                // Draws the choice kept from the last use: with m_isPublished true, the second box
                // gets true == true and is ticked, the first false == true and is not.
                item.SetTickState(second == m_isPublished);
            });
        (second ? m_box2 : m_box1) = Engine::Ref<OptionTickbox>(box);
    }
}

void CanPublish::Select(bool published) {
    m_isPublished = published;
    ShowTicks();
}

void CanPublish::ShowTicks() {
    for (auto* box : {&m_box1, &m_box2}) {
        if (!*box || (*box)->m_optionEntries.empty()) continue;
        const bool second = box == &m_box2;
        (*box)->m_optionEntries.front().SetTickState(second == m_isPublished);
    }
}

void CanPublish::Close() {
    if (!m_localFile) return;
    m_localFile->publish = m_isPublished;
    if (!RelayRecord::UploadFile(*m_localFile)) {
        if (Notifications::exists())
            Notifications::instance()->Show(NotificationParams("The recording could not be uploaded; it stays on this device"));
        return;
    }
    if (UIStack::exists()) UIStack::instance()->Pop();
    gameObject()->SetActive(false);
    if (m_closeAction) m_closeAction(*m_localFile);
}

}  // namespace Zorvik
