// Every test program's main: registers the component types of the modules it
// links (as the app does at boot), then runs its tests.

#include <gtest/gtest.h>

// Made by the build for each program (cmake/ZorvikModule.cmake).
void ZorvikRegisterTestComponents();

namespace {

class ComponentTypes : public testing::Environment {
public:
    void SetUp() override { ZorvikRegisterTestComponents(); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new ComponentTypes);
    return RUN_ALL_TESTS();
}
