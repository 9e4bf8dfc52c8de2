#pragma once
// The demo's group photo (--group-photo FILE): once Ada and Ben hear each
// other, Ada takes a flat group photo from a camera point 2.5 m in front of
// the two; Ben sees the camera prop; Ada saves the picture, which is
// uploaded and tagged on her profile with both faces. FILE is the uploaded
// JPEG as the backend stand-in holds it.

#include <filesystem>
#include <string>

namespace ZorvikTest {
class BackendStandIn;
}

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoGroupPhoto {
public:
    DemoGroupPhoto(std::filesystem::path file, Milestones& milestones, ZorvikTest::BackendStandIn& backend);

    // What Ada's start places besides the rest: the file cache the upload needs.
    static void Build();
    static void AddMilestones(Milestones& milestones);
    // Once a round, before the frame.
    void Step(DemoUser& ada, DemoUser& ben);

private:
    enum class Stage { Waiting, Taking, Uploading, Done };
    void Take(DemoUser& ada);

    std::filesystem::path m_file;
    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    Stage m_stage = Stage::Waiting;
};

}  // namespace ZorvikDemo
