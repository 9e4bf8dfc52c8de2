// The prefetch records' constructors: the plain ones set what they are given;
// the status one asks the installed source (the experience registry's view)
// and, with none, says neither loaded nor host.

#include <gtest/gtest.h>

#include "experiences/PrefetchRecords.h"
#include "net/transport/ContentRecords.h"
#include "support/RuntimeHarness.h"

namespace ZorvikTest {

// The record's optional strings are flattened, so an unset ID comes back as an empty string and a
// caller cannot tell the two apart.
PrefetchFlags PrefetchStatusOf(const std::string& accountID, const std::string& experienceID) {
    const Zorvik::PrefetchingStatus s(accountID, experienceID);
    return {s.accountID.value_or(""), s.experienceID.value_or(""), s.amHost, s.isLoaded};
}

}  // namespace ZorvikTest

namespace {

using namespace Zorvik;

TEST(PrefetchRecords, ConstructorsSetTheirFieldsAndTheStatusAsksTheInstalledSource) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_EQ(PrefetchingExperience("Glacier").experienceID, std::optional<std::string>("Glacier"));
    // Built without an ID, the record holds no value at all, not an empty string.
    EXPECT_FALSE(PrefetchingExperience().experienceID);
    const PrefetchingProgress progress("acc1", 0.25f);
    EXPECT_EQ(progress.accountID, std::optional<std::string>("acc1"));
    EXPECT_FLOAT_EQ(progress.myProgress, 0.25f);

    auto none = ZorvikTest::PrefetchStatusOf("acc1", "Glacier");
    EXPECT_FALSE(none.amHost);
    EXPECT_FALSE(none.isLoaded);
    std::string asked;
    // The first function answers whether the experience with the given ID is loaded, the second
    // whether this side is host. Glacier therefore gives true for both, while Arctic is not
    // loaded.
    PrefetchingStatus::SetStatusSource({[&](const std::string& id) {
                                            asked = id;
                                            return id == "Glacier";
                                        },
                                        [] { return true; }});
    const auto glacier = ZorvikTest::PrefetchStatusOf("acc1", "Glacier");
    EXPECT_EQ(asked, "Glacier");
    EXPECT_EQ(glacier.accountID, "acc1");
    EXPECT_EQ(glacier.experienceID, "Glacier");
    EXPECT_TRUE(glacier.isLoaded);
    EXPECT_TRUE(glacier.amHost);
    EXPECT_FALSE(ZorvikTest::PrefetchStatusOf("acc1", "Arctic").isLoaded);
    // The installed function writes to a local variable of this test, so the source has to be
    // taken out before the test returns. With it gone, the host flag falls back to false although
    // the last source said true.
    PrefetchingStatus::SetStatusSource({});
    EXPECT_FALSE(ZorvikTest::PrefetchStatusOf("acc1", "Glacier").amHost);
}

}  // namespace
