#pragma once
// The demo's selfie (--selfie FILE): once Ada and Ben hear each other, Ada
// takes a picture of both with her rig's selfie camera and prints the faces
// it saw, then takes her profile selfie with the cube-map capture the boot
// places; its face is stored in her file cache as "selfie.png" and made her
// profile picture, which is written to FILE as the 256 x 256 PNG.

#include <filesystem>
#include <string>

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoSelfie {
public:
    DemoSelfie(std::filesystem::path file, Milestones& milestones);

    // What Ada's start places besides the rest, as the boot places them: the
    // file cache and the profile-selfie rig.
    static void Build();
    // Adds the selfie's milestones to the list.
    static void AddMilestones(Milestones& milestones);
    // Once a round, before the frame.
    void Step(DemoUser& ada, DemoUser& ben);
    bool written() const { return m_written; }

private:
    enum class Stage { Waiting, Preparing, Taking, Reading, Done };
    void Prepare(DemoUser& ada);
    void Take(DemoUser& ada);
    void Read(DemoUser& ada);

    std::filesystem::path m_file;
    Milestones& m_milestones;
    Stage m_stage = Stage::Waiting;
    bool m_written = false;
};

}  // namespace ZorvikDemo
