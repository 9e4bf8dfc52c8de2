#pragma once
// The demo's selfie (--selfie FILE): Ada's profile picture as the app takes
// it, which is the avatar editor's (the one place that sets the profile
// picture; the group photo's is a picture of the session, --group-photo).
// So the scene is a short run of --edit-avatar's path: alone before Ben asks
// to join, Ada, a first-time editor, opens the editor from her menu, makes
// her first avatar and, once the selfie message's OK and "READY" are
// pressed, the editor takes her picture and shows it ("Ada took a selfie");
// its "OK" makes it her profile picture ("Ada's profile picture set", from
// the profile's "Picture: ID" line), and FILE is that picture as her app
// uploaded it, a 256 x 256 PNG. With --edit-avatar the editor's own visit is
// the one watched.

#include <filesystem>
#include <optional>
#include <string>

#include "DemoEditor.h"

namespace ZorvikTest {
class BackendStandIn;
}

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoSelfie {
public:
    // drivesEditor: the scene makes Ada's visit itself (no --edit-avatar).
    DemoSelfie(std::filesystem::path file, Milestones& milestones, ZorvikTest::BackendStandIn& backend,
               bool drivesEditor);

    // Before Ada starts: a first-time editor, with the parts that upload.
    void Prepare(DemoUser& ada) const;
    // Adds the selfie's milestones to the list.
    static void AddMilestones(Milestones& milestones);
    // Alone still, Ada's visit to the editor, one round of it; true once it
    // is over (or when the scene does not make it), when the join may go ahead.
    bool Visit(DemoUser& ada, DemoUser& ben, double left_s);
    // Once a round: what her screen, her log and the backend show.
    void Step(DemoUser& ada);
    bool written() const { return m_written; }

private:
    void ObserveUpload(DemoUser& ada);

    std::filesystem::path m_file;
    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    bool m_drivesEditor = false;
    std::optional<DemoEditor> m_editor;
    std::string m_pictureID;
    bool m_written = false;
};

}  // namespace ZorvikDemo
