// The tool's help, which is where a newcomer looks first: every command's help names the
// exit statuses and the model format's man page.
#include "TemporaryFolder.h"
#include "ToolProcess.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(HelpCliTest, EveryCommandsHelpNamesTheExitStatusesAndTheFormatsManPage) {
    const TemporaryFolder io;
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"demo", "--help"}, {"render", "--help"}, {"view", "--help"}, {"pick", "--help"}}) {
        SCOPED_TRACE(arguments.front());
        const Outcome outcome = RunTool(arguments, io);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_NE(outcome.out.find("Exit status:\n"), std::string::npos) << outcome.out;
        std::string text = outcome.out;
        std::replace(text.begin(), text.end(), '\n', ' ');
        EXPECT_NE(text.find("quorviz-model(5) describes every field: man quorviz-model."), std::string::npos)
            << outcome.out;
    }
}
