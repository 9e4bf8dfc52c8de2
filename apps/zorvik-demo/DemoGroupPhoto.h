#pragma once
// The demo's group photo (--group-photo FILE): both meet in the shipped
// start experience, whose scene names where the group photo's camera
// stands. Once Ada and Ben hear each other, Ada taps her menu ball, selects
// AVATAR and then the group photo bubble on her main menu, each by the label
// it shows; Ben sees the camera prop; once the picture is up for review Ada
// taps "Save Picture" where her screen shows it (the review lies flat on the
// phone's screen), and it is uploaded and tagged on her profile with both
// faces. FILE is the uploaded JPEG as the backend stand-in holds it.

#include <filesystem>
#include <string>

#include "DemoInput.h"

namespace ZorvikTest {
class BackendStandIn;
}

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoGroupPhoto {
public:
    // The experience both start in: its scene ships the camera point.
    static constexpr const char* kExperience = "Library";

    DemoGroupPhoto(std::filesystem::path file, Milestones& milestones, ZorvikTest::BackendStandIn& backend);

    // What Ada's start places besides the rest: the file cache the upload needs.
    static void Build();
    static void AddMilestones(Milestones& milestones);
    // Once a round, before the frame.
    void Step(DemoUser& ada, DemoUser& ben);

private:
    enum class Stage { Waiting, Menu, Avatar, Groupie, Taking, Saving, Uploading, Done };
    // One round of Ada's way from her menu ball to the group photo.
    void Take(DemoUser& ada);

    std::filesystem::path m_file;
    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    Stage m_stage = Stage::Waiting;
    UserInput::MenuBall m_ball;
    int m_rounds = 0;
};

}  // namespace ZorvikDemo
