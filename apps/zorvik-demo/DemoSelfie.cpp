/*
 * Watches one user's runtime for two successive events, her picture being drawn with its two
 * buttons and a log line naming the stored picture, then copies that picture from the backend to a
 * file. Visit runs before the join and creates its editor on the first call, so the same visit
 * carries on from round to round. Step runs once a round and moves forward on what it finds: the
 * drawn picture opens the log search, the log gives the ID, and the ID lets ObserveUpload look for
 * the content.
 */
#include "DemoSelfie.h"

#include <cstdio>
#include <fstream>
#include <string_view>

#include "DemoUser.h"
#include "Milestones.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReadBack.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInFiles.h"
#include "ui/bubbles/BubbleNode2.h"

namespace ZorvikDemo {

namespace {
constexpr const char* kTook = "Ada took a selfie";
constexpr const char* kPictureSet = "Ada's profile picture set";
// What the editor's picture offers once it is taken.
constexpr const char* kKeep = "OK";
constexpr const char* kRetry = "Retry";

// Some bubble draws the title, with some alpha left.
bool Drawn(const std::string& title) {
    // The read-back and the object lookup in Step take no user argument, so they depend on the
    // runtime whose scope the caller has entered.
    const Engine::UiReadBack shown = Engine::UiReadBack::OfScreen();
    for (const Engine::UiReadBackItem& item : shown.items())
        if (item.text == title && item.alpha > 1e-4f && item.graphic &&
            item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>())
            return true;
    return false;
}
}  // namespace

DemoSelfie::DemoSelfie(std::filesystem::path file, Milestones& milestones, ZorvikTest::BackendStandIn& backend,
                       bool drivesEditor)
    : m_file(std::move(file)), m_milestones(milestones), m_backend(backend), m_drivesEditor(drivesEditor) {}

void DemoSelfie::AddMilestones(Milestones& milestones) {
    milestones.Add(kTook);
    milestones.Add(kPictureSet);
}

void DemoSelfie::Prepare(DemoUser& ada) const {
    if (m_drivesEditor) DemoEditor::Prepare(ada);
}

bool DemoSelfie::Visit(DemoUser& ada, DemoUser& ben, double left_s) {
    if (!m_drivesEditor) return true;
    if (!m_editor) {
        // The editor's own milestones are not this scene's: only its path is.
        m_editor.emplace(ada, ben, m_milestones, m_backend, std::filesystem::path());
        m_editor->FirstVisitOnly();
    }
    return m_editor->Step(left_s);
}

void DemoSelfie::Step(DemoUser& ada) {
    auto scope = ada.runtime().Enter();
    // The picture is taken once the editor draws it with its OK and Retry
    // (on her screen or a turn of the phone away).
    if (!m_milestones.Reached(kTook) && Engine::Object::FindObjectOfType<Zorvik::AvatarCustomizationMenu2>() &&
        Drawn(kKeep) && Drawn(kRetry))
        m_milestones.Reach(kTook, ada.runtime().clock_s(),
                           std::string("her avatar editor draws her picture with \"") + kKeep + "\" and \"" + kRetry +
                               "\"");
    // The log is searched between the two milestones: not before the picture was seen, and not
    // again once an ID is held. Either way the upload is still checked.
    if (!m_milestones.Reached(kTook) || !m_pictureID.empty()) return ObserveUpload(ada);
    // The prefix is nine characters long, so "Picture: ab12" leaves "ab12" as the ID. The first
    // matching line wins, as the check for an empty ID turns down later ones.
    for (const std::string& line : ada.runtime().Messages())
        if (line.rfind("Picture: ", 0) == 0 && m_pictureID.empty()) {
            m_pictureID = line.substr(9);
            m_milestones.Reach(kPictureSet, ada.runtime().clock_s(), "\"" + line + "\" after her picture's \"OK\"");
        }
    ObserveUpload(ada);
}

void DemoSelfie::ObserveUpload(DemoUser& ada) {
    if (m_written || m_pictureID.empty()) return;
    // The picture as the backend holds it once every chunk has arrived.
    auto& files = m_backend.Area<ZorvikTest::StandInFiles>();
    // Both the content and its metadata have to be there; until then the method returns and the
    // next round asks again.
    const auto content = files.Content(m_pictureID);
    if (!content || !files.Metadata(m_pictureID)) return;
    // Decoding serves the printed size alone, and a failed decode prints 0 x 0. The file receives
    // the backend's bytes unchanged.
    const auto png = Engine::ImageConversion::DecodePNG(std::string_view(*content));
    std::ofstream out(m_file, std::ios::binary | std::ios::trunc);
    out.write(content->data(), static_cast<std::streamsize>(content->size()));
    // This flag ends the polling. If the write failed it stays false, and the next Step tries
    // again.
    m_written = static_cast<bool>(out);
    std::printf("  Ada's profile selfie (%d x %d): %s, uploaded at %.2f s\n", png ? png->width() : 0,
                png ? png->height() : 0, m_written ? m_file.string().c_str() : "could not be written",
                ada.runtime().clock_s());
}

}  // namespace ZorvikDemo
