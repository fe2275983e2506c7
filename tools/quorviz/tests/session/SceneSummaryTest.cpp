/*
 * Checks that the summary of a scene stays short however many entities the model has. The helper
 * writes a model of drawn and hidden blocks, runs its pass and asks for a summary with a limit of
 * 3; the test then looks for the names that are listed and for the counts of those left out.
 */
#include "SceneSummary.h"
#include "ModelLoader.h"
#include "RenderSession.h"
#include <gtest/gtest.h>
#include <string>

using namespace QuorVizTool;

namespace {

/// The summary of a model of `shown` drawn blocks and `hidden` hidden ones, after its pass.
std::string SummaryOf(int shown, int hidden) {
    std::string entities;
    // The number runs on through both groups, so 5 shown and 12 hidden blocks are named s0 to s4
    // and h5 to h16.
    for (int i = 0; i < shown + hidden; ++i) {
        const bool drawn = i < shown;
        entities += std::string(i ? ", " : "") + R"({"name": ")" + (drawn ? "s" : "h") + std::to_string(i) +
                    R"(", "kind": "block", "size": [1, 1, 1], "show": )" + (drawn ? "1" : "0") + "}";
    }
    RenderSession session(
        LoadModelText(R"({"format": "quorviz-model/1", "entities": [)" + entities + "]}", "m.json", ""), false);
    session.RunAll([](const PassResult&) {});
    return SummariseScene(session.Scene(), session.Renderer(), session.Names(), 3);
}

} // namespace

TEST(SceneSummaryTest, StaysAScreenfulHoweverManyEntities) {
    const std::string summary = SummaryOf(5, 12);
    EXPECT_NE(summary.find("  s2 "), std::string::npos) << summary;
    EXPECT_EQ(summary.find("  s3 "), std::string::npos) << summary;
    // Of the five drawn blocks s0, s1 and s2 get a row, which leaves 5 - 3 = 2.
    EXPECT_NE(summary.find("  ... and 2 more\n"), std::string::npos) << summary;
    // The hidden names are cut at eight and not at 3: h5 to h12 are written, and 12 - 8 leaves 4.
    EXPECT_NE(summary.find("  nothing drawn: h5 (BODY), h6 (BODY), h7 (BODY), h8 (BODY), h9 (BODY), h10 (BODY), "
                           "h11 (BODY), h12 (BODY) and 4 more\n"),
              std::string::npos)
        << summary;

    const std::string few = SummaryOf(1, 2);
    EXPECT_EQ(few.find("more"), std::string::npos) << few;
    EXPECT_NE(few.find("  nothing drawn: h1 (BODY), h2 (BODY)\n"), std::string::npos) << few;
}
