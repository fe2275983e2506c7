#include "FuzzTargets.h"
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

/// One kept input of a fuzz target: a seed of its corpus or a crash input kept as a regression.
struct KeptInput {
    std::string target; ///< the folder name under corpus/ and regressions/
    int (*entry)(const std::uint8_t*, std::size_t);
    std::filesystem::path file;
};

/// Names the input's file in test output.
void PrintTo(const KeptInput& input, std::ostream* out) { *out << input.file.string(); }

std::vector<KeptInput> KeptInputs() {
    const struct {
        const char* target;
        int (*entry)(const std::uint8_t*, std::size_t);
    } targets[] = {{"model_loader", &QuorVizFuzz::FuzzModelLoader},
                   {"model_generator", &QuorVizFuzz::FuzzModelGenerator},
                   {"mesh_file", &QuorVizFuzz::FuzzMeshFile}};
    std::vector<KeptInput> inputs;
    for (const auto& target : targets) {
        for (const char* kind : {"corpus", "regressions"}) {
            const std::filesystem::path folder = std::filesystem::path(QUORVIZ_FUZZ_DIR) / kind / target.target;
            std::vector<std::filesystem::path> files;
            if (!std::filesystem::is_directory(folder)) continue;
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
                    files.push_back(entry.path());
                }
            }
            std::sort(files.begin(), files.end());
            for (const auto& file : files)
                inputs.push_back({target.target, target.entry, file});
        }
    }
    return inputs;
}

std::string TestName(const testing::TestParamInfo<KeptInput>& info) {
    std::string name = info.param.target + "_" + info.param.file.parent_path().parent_path().filename().string() + "_" +
                       info.param.file.filename().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class FuzzInputsTest : public testing::TestWithParam<KeptInput> {};

// Every kept input runs through the target's own entry function, which aborts on a finding;
// reaching the end is the pass.
TEST_P(FuzzInputsTest, RunsCleanThroughItsTarget) {
    std::ifstream in(GetParam().file, std::ios::binary);
    ASSERT_TRUE(in) << GetParam().file;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(GetParam().entry(bytes.data(), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzInputsTest, testing::ValuesIn(KeptInputs()), TestName);

} // namespace
