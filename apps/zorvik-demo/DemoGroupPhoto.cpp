#include "DemoGroupPhoto.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "DemoUser.h"
#include "Milestones.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/TransformExt.h"
#include "library/capture/Groupie.h"
#include "library/capture/SelfieHandleRemoteCameras.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInFiles.h"
#include "standin/StandInProfiles.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace ZorvikDemo {

namespace {
constexpr const char* kTook = "Ada took a group photo";
constexpr const char* kSawProp = "Ben saw the camera prop";
constexpr const char* kTagged = "group picture tagged";
// Rounds a step may wait before a line says what shows instead.
constexpr int kSayWhere_rounds = 600;

// Taps the visible bubble showing that label once it draws where a finger
// presses it (UserInput::Pressable); unlike UserInput::SelectOnScreen it
// never turns the phone towards a bubble drawn elsewhere. True once pressed.
bool TapWhereShown(const std::string& label) {
    // Press itself checks only that the bubble is active and has an action, so Pressable has to
    // come first to make sure that it draws on the screen.
    Zorvik::BubbleNode2* bubble = UserInput::Labelled(label);
    return bubble && UserInput::Pressable(bubble) && UserInput::Press(bubble);
}
}  // namespace

// Only the path is kept here; the file is opened once the tagged row is found. The milestones and
// the backend are held by reference and must outlive this object.
DemoGroupPhoto::DemoGroupPhoto(std::filesystem::path file, Milestones& milestones, ZorvikTest::BackendStandIn& backend)
    : m_file(std::move(file)), m_milestones(milestones), m_backend(backend) {}

void DemoGroupPhoto::AddMilestones(Milestones& milestones) {
    milestones.Add(kSawProp);
    milestones.Add(kTook);
    milestones.Add(kTagged);
}

void DemoGroupPhoto::Build() { DemoUser::PlaceUploadParts(); }

void DemoGroupPhoto::Take(DemoUser& ada) {
    ++m_rounds;
    auto scope = ada.runtime().Enter();
    if (m_stage == Stage::Menu) {
        // The ball needs several rounds: the finger goes down in one and up in a later one, and
        // Open returns true only once the menu is active and, on the phone's view, its bubbles
        // show.
        if (m_ball.Open()) m_stage = Stage::Avatar;
        return;
    }
    const std::string avatar = UserInput::Text(Zorvik::LocalizedStrings::Menu_AvatarBubble);
    const std::string groupie = UserInput::Text(Zorvik::LocalizedStrings::Menu_GroupieBubble);
    const std::string& wanted = m_stage == Stage::Avatar ? avatar : groupie;
    // Each where her screen shows it (the phone turned to it until then).
    if (UserInput::SelectOnScreen(wanted)) {
        m_stage = m_stage == Stage::Avatar ? Stage::Groupie : Stage::Taking;
        // The group photo bubble gets a count of its own: with AVATAR selected in round 250, the
        // line about the missing bubble comes 600 rounds after that, not 350.
        m_rounds = 0;
    } else if (m_rounds == kSayWhere_rounds) {
        std::printf("  Ada's menu shows no \"%s\" to select: %s\n", wanted.c_str(), UserInput::ShownLabels().c_str());
    }
}

void DemoGroupPhoto::Step(DemoUser& ada, DemoUser& ben) {
    if (m_stage == Stage::Waiting) {
        // Both directions have to be heard before Ada starts.
        if (m_milestones.Reached("Ada hears Ben above the voice threshold") &&
            m_milestones.Reached("Ben hears Ada above the voice threshold"))
            m_stage = Stage::Menu;
        return;
    }
    if (m_stage == Stage::Menu || m_stage == Stage::Avatar || m_stage == Stage::Groupie) Take(ada);
    // Not tied to a stage: the search goes on each round until the prop is found, even after Ada's
    // side is done. Ben's scope closes with this block, before Ada's runtime is entered below.
    if (!m_milestones.Reached(kSawProp)) {
        auto scope = ben.runtime().Enter();
        if (auto* prop = Engine::Object::FindObjectOfType<Zorvik::SelfieHandleRemoteCameras>())
            m_milestones.Reach(kSawProp, ben.runtime().clock_s(),
                               "a SelfieHandleRemoteCameras of Ada's at " + prop->transform()->position().ToString());
    }
    if (m_stage == Stage::Taking) {
        auto scope = ada.runtime().Enter();
        Zorvik::Groupie* screen = Zorvik::Groupie::State().m_GroupieUI.get();
        // The screen must be under review and the texture present; until both hold, the stage
        // waits as long as Groupie is active.
        if (screen && screen->reviewing() && Zorvik::Groupie::State().m_texture) {
            const auto& faces = Zorvik::Groupie::State().m_faces;
            std::string who;
            for (const auto& f : faces) who += (who.empty() ? "" : ", ") + f.name;
            m_milestones.Reach(kTook, ada.runtime().clock_s(),
                               "Groupie under review with " + std::to_string(faces.size()) + " faces: " + who);
            m_stage = Stage::Saving;
            m_rounds = 0;
        } else if (!Zorvik::Groupie::IsActive()) {
            // No later stage runs from here, so the picture's two milestones stay unreached.
            m_stage = Stage::Done;  // the take gave up
        }
        return;
    }
    if (m_stage == Stage::Saving) {
        // The review's save bubble, by its label, tapped where her screen
        // shows it: the review lies flat on the phone's screen, so she
        // never turns the phone to find it.
        auto scope = ada.runtime().Enter();
        ++m_rounds;
        if (TapWhereShown("Save Picture"))
            m_stage = Stage::Uploading;
        else if (m_rounds == kSayWhere_rounds)
            std::printf("  Ada's screen shows no \"Save Picture\" where she can tap it: %s\n",
                        UserInput::ShownLabels().c_str());
        return;
    }
    // Done also ends here, so nothing below runs twice.
    if (m_stage != Stage::Uploading) return;
    bool tagging = false;
    // The whole message list is searched each round for exactly this line. The profile row may
    // come later than the message, in which case the stage stays and the next round looks again.
    for (const std::string& line : ada.runtime().Messages())
        if (line == "Tagging group picture") tagging = true;
    if (!tagging) return;
    // The updates hold rows of other accounts and types too. value() with a default lets a row
    // without "type" be skipped instead of throwing.
    for (const auto& [id, row] : m_backend.Area<ZorvikTest::StandInProfiles>().Updates()) {
        if (id != ada.account() || row.value("type", "") != "gp") continue;
        std::string names;
        for (const auto& u : row["users"])
            names += (names.empty() ? "" : ", ") + u.value("name", std::string()) + " at (" +
                     std::to_string(u.value("x", 0.0)).substr(0, 5) + ", " +
                     std::to_string(u.value("y", 0.0)).substr(0, 5) + ")";
        const std::string fileID = row.value("fileID", "");
        const auto content = m_backend.Area<ZorvikTest::StandInFiles>().Content(fileID);
        bool written = false;
        // Without content for this fileID nothing is opened, so an earlier file at that path stays
        // as it was and the line below says that it could not be written.
        if (content) {
            std::ofstream out(m_file, std::ios::binary | std::ios::trunc);
            out.write(content->data(), static_cast<std::streamsize>(content->size()));
            written = static_cast<bool>(out);
        }
        std::printf("  Ada's group picture /file/%s: %s\n", fileID.c_str(),
                    written ? m_file.string().c_str() : "could not be written");
        // The milestone rests on the tagged row, not on the local copy: a failed write changes
        // only the line printed above. The first matching row ends the scenario.
        m_milestones.Reach(kTagged, ada.runtime().clock_s(), "\"Tagging group picture\", then the profile row gp with " + names);
        m_stage = Stage::Done;
        return;
    }
}

}  // namespace ZorvikDemo
