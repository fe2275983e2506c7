// Body names from CAD paths: what they may hold, and how repeats are told apart.
#include "CadNames.h"
#include <gtest/gtest.h>

namespace {

TEST(CadNamesTest, PathsBecomeNamesThePickArgumentReads) {
    struct Case {
        std::vector<std::string> path;
        std::string name;
    };
    const Case cases[] = {
        {{"mechanism", "screw-2"}, "mechanism/screw-2"},
        {{"the product name"}, "the_product_name"},
        {{"part.stp", "a:b"}, "part_stp/a_b"}, // "." and ":" would split a pick argument
        {{"caf\xC3\xA9"}, "caf__"},
        {{"2nd", "x"}, "_2nd/x"}, // never a number, never a tag
        {{"", "x"}, "unnamed/x"},
        {{}, "unnamed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuorVizTool::PathName(c.path), c.name);
    }
}

TEST(CadNamesTest, RepeatedNamesGetTheFirstFreeSuffix) {
    std::vector<std::string> names{"a", "b", "a", "a-2", "a", "b"};
    QuorVizTool::MakeUnique(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "a-3", "a-2", "a-4", "b-2"}));
}

} // namespace
