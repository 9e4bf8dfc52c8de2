// Tag expressions: right-grouping without precedence, short-circuits that
// never read the rest, exact tag names, and every error message.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "experiences/TagEvaluator.h"

namespace {

using Zorvik::TagEvaluator;

struct Case {
    const char* expression;
    std::optional<bool> result;  // none: fails
    const char* reason;          // the inner failure, when it fails
};

TEST(TagEvaluator, EvaluatesTheTableWithHDOnAndAROff) {
    // All three tags are known but only HD is on: AR and DR read as false, while a name outside
    // the list, such as XYZ, is an error once it is read.
    const TagEvaluator e({"HD", "AR", "DR"}, {"HD"});
    // Each operator takes everything to its right as its second operand. "HD|AR&DR" is HD|(AR&DR),
    // so true, where (HD|AR)&DR gives false. "!" also covers the whole rest: "!HD&AR" is !(HD&AR),
    // so true, where (!HD)&AR would be false. Spaces are dropped even inside a tag, but a tab is
    // not.
    const Case cases[] = {
        {"", true, ""},
        {"   ", true, ""},
        {" H D ", true, ""},
        {"HD", true, ""},
        {"!HD", false, ""},
        {"HD|AR&DR", true, ""},
        {"HD&AR|DR", false, ""},
        {"!HD&AR", true, ""},
        {"(HD|AR)&DR", false, ""},
        {"((HD))", true, ""},
        {"HD|XYZ", true, ""},
        {"AR&XYZ", false, ""},
        {"HD|", true, ""},
        {"DR", false, ""},
        {"!DR", true, ""},
        {"XYZ|HD", std::nullopt, "Unknown tag 'XYZ'"},
        {"hd", std::nullopt, "Unknown tag 'hd'"},
        {"()", std::nullopt, "Expected tag"},
        {"(HD", std::nullopt, "Missing ')'"},
        {"(HD)AR", std::nullopt, "Expected & or | after expression"},
        {"\tHD", std::nullopt, "Expected tag"},
        {"AR|", std::nullopt, "Expected tag"},
        {"!", std::nullopt, "Expected tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        if (c.result) {
            EXPECT_EQ(e.Evaluate(c.expression), *c.result);
            continue;
        }
        try {
            e.Evaluate(c.expression);
            // Reached only when Evaluate returns, so a row that should fail cannot pass silently.
            ADD_FAILURE() << "evaluated without error";
        } catch (const TagEvaluator::Error& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("Error: Failed to evaluate '") + c.expression + "': " + c.reason);
        }
    }
}

TEST(TagEvaluator, HDOrNothingFailsOnlyWhenTheRestMustBeRead) {
    const TagEvaluator off({"HD", "AR", "DR"}, {});
    // HD is off, so the empty right side has to be read and fails; in the next line the false left
    // side of & already decides and XYZ stays unread.
    EXPECT_THROW(off.Evaluate("HD|"), TagEvaluator::Error);
    EXPECT_FALSE(off.Evaluate("HD&XYZ"));
    EXPECT_TRUE(off.Evaluate("!(HD|AR)"));
}

}  // namespace
