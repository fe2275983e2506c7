// The tool's files: where they go, by what the output path names; what a signal or a failed
// run leaves behind; the same bytes at every run.
#include "TemporaryFolder.h"
#include "ToolProcess.h"
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The mesh is named by a bare file name, and SetUp writes it into the model's own folder. It gives
// a run a second input file, so the tests can check that a mesh is guarded against overwriting as
// the model itself is.
const char* const kModel = R"({"format": "quorviz-model/1", "entities": [
    {"name": "blk", "kind": "block", "size": [4, 3, 2]},
    {"name": "tri", "kind": "mesh", "file": "tri.stl"}]})";
const char* const kTriangle = "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 "
                              "0\nendloop\nendfacet\nendsolid t\n";

// Looks only at the four-byte magic that opens a binary glTF and asks for more than its 12-byte
// header, so a header with nothing after it does not count. The rest is not parsed.
bool IsGlb(const std::string& bytes) { return bytes.size() > 12 && bytes.compare(0, 4, "glTF") == 0; }

// Follows links and keeps only the permission and set-id/sticky bits: 0100640 gives 0640. A failed
// stat gives 0, which cannot match the 0640 that a test expects.
mode_t Permissions(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// GoogleTest builds a new fixture for each test, so no test sees another's files. `folder` holds
// the inputs and outputs, while `io` goes to RunTool separately; the exact lists that Names() is
// compared with therefore hold nothing but model, mesh and what the tool left.
class OutputPathsCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = folder.Write("m.json", kModel);
        folder.Write("tri.stl", kTriangle);
    }

    /// Renders the model with `--glb glb` and, unless empty, `--png png`.
    Outcome Render(const std::string& glb, const std::string& png = "") {
        std::vector<std::string> arguments{"render", model, "--glb", glb, "--size", "32x32"};
        // Without a picture path the option is left out altogether, so the tool never receives an
        // empty path.
        if (!png.empty()) arguments.insert(arguments.end(), {"--png", png});
        return RunTool(arguments, io);
    }

    TemporaryFolder folder, io;
    std::string model;
};

} // namespace

TEST_F(OutputPathsCliTest, FilesAndLinksToThemAreReplacedWhole) {
    const std::string old = folder.Write("old.glb", "old bytes");
    // A mode that a new file would not normally get (0644 under the common umask 022), so finding
    // it afterwards shows that it was taken over from the replaced file.
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    const std::string target = folder.Write("target.glb", "old bytes");
    // The link's text is relative, so it resolves against the folder of the link, not the
    // directory the tool runs in.
    fs::create_symlink("target.glb", folder.Path() / "link.glb");
    // 246 + 4 = 250 characters, within the usual limit of 255 for one name. A temporary name that
    // added a dot, ".tmp" and a process id to the whole of it would be too long.
    const std::string longName = folder.File(std::string(246, 'n') + ".glb");
    struct Case {
        std::string path;    ///< given on the command line
        std::string written; ///< where the bytes must be
        mode_t mode;         ///< 0: the default of a new file
    };
    const Case cases[] = {
        {folder.File("new.glb"), folder.File("new.glb"), 0},
        {old, old, 0640},
        {folder.File("link.glb"), target, 0},
        {longName, longName, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome outcome = Render(c.path);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(IsGlb(ReadFile(c.written)));
        // The mode of a new file depends on the umask of whoever runs the test, so those cases
        // leave it unchecked.
        if (c.mode) {
            EXPECT_EQ(Permissions(c.written), c.mode);
        }
    }
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "link.glb")) << "the link stays a link";
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(OutputPathsCliTest, StandardOutputTakesTheFileAndTheReportMovesToStandardError) {
    const Outcome outcome = Render("-");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(IsGlb(outcome.out));
    EXPECT_NE(outcome.err.find("pass 1: rendered"), std::string::npos);
    EXPECT_NE(outcome.err.find("\nwrote <stdout> ("), std::string::npos) << outcome.err;
    // Taken as an ordinary relative path, "-" would have become a file in the working directory.
    EXPECT_FALSE(fs::exists(fs::current_path() / "-"));
}

TEST_F(OutputPathsCliTest, DevicesAndFifosAreWrittenDirectly) {
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0) << std::strerror(errno);
    std::string piped;
    // Opening a FIFO for writing blocks until someone opens it for reading, so the reader must be
    // running before the tool starts. `piped` is read only after the join, when the thread no
    // longer writes it.
    std::thread reader([&] { piped = ReadFile(folder.File("pipe")); });
    const Outcome toPipe = Render(folder.File("pipe"));
    reader.join();
    EXPECT_EQ(toPipe.status, 0) << toPipe.err;
    EXPECT_TRUE(IsGlb(piped));
    // Renaming a finished temporary file over the path would have left a regular file here.
    EXPECT_TRUE(fs::is_fifo(folder.Path() / "pipe"));

    const Outcome toNull = Render("/dev/null");
    EXPECT_EQ(toNull.status, 0) << toNull.err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // This device opens normally and fails each write with ENOSPC, so the error comes from
    // writing, not from opening.
    const Outcome toFull = Render("/dev/full");
    EXPECT_EQ(toFull.status, 1);
    EXPECT_EQ(toFull.err, "quorviz: /dev/full: cannot write: No space left on device\n");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(OutputPathsCliTest, PathsThatCannotTakeTheFileAreRefusedBeforeAnyPass) {
    // The folder must exist for two cases: as an output path itself, and as the step in
    // "dir/../new.glb".
    fs::create_directories(folder.Path() / "dir");
    fs::create_symlink("missing.glb", folder.Path() / "dangling.glb");
    fs::create_symlink("m.json", folder.Path() / "model-link");
    struct Case {
        const char* name;
        std::string glb, png;
        // The expected message without the "quorviz: " in front and the newline at the end, which
        // the loop adds.
        std::string line;
    };
    const Case cases[] = {
        {"a folder", folder.File("dir"), "", folder.File("dir") + ": cannot write: is a directory"},
        {"a link to nothing", folder.File("dangling.glb"), "",
         folder.File("dangling.glb") + ": cannot write: a symbolic link to nothing"},
        {"the model file", model, "", model + ": cannot write: it is the input file \"" + model + "\""},
        {"a link to the model file", folder.File("model-link"), "",
         folder.File("model-link") + ": cannot write: it is the input file \"" + model + "\""},
        {"a mesh file", folder.File("tri.stl"), "",
         folder.File("tri.stl") + ": cannot write: it is the input file \"" + folder.File("tri.stl") + "\""},
        {"both files at one path", folder.File("s.out"), folder.File("s.out"),
         folder.File("s.out") + ": cannot write: it names the same file as the other output \"" + folder.File("s.out") +
             "\""},
        // Paths of files that do not exist yet, compared after making them absolute and normal.
        {"a new file by two spellings", folder.File("new.glb"), folder.File("./new.glb"),
         folder.File("./new.glb") + ": cannot write: it names the same file as the other output \"" +
             folder.File("new.glb") + "\""},
        {"a new file through a folder and back", folder.File("dir/../new.glb"), folder.File("new.glb"),
         folder.File("new.glb") + ": cannot write: it names the same file as the other output \"" +
             folder.File("dir/../new.glb") + "\""},
        {"both files on standard output", "-", "-", "-: cannot write: standard output is taken by another file"},
    };
    // Taken once the folder and links are in place, so any output or temporary file that a refused
    // run leaves shows up as a difference.
    const std::vector<std::string> before = folder.Names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Render(c.glb, c.png);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "quorviz: " + c.line + "\n");
        // Pass lines go to standard output when no file does, so an empty one shows that the
        // refusal came before the first pass.
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(folder.Names(), before);
        EXPECT_EQ(ReadFile(model), kModel);
        EXPECT_EQ(ReadFile(folder.File("tri.stl")), kTriangle);
    }
}

TEST_F(OutputPathsCliTest, ASignalWhileWritingRemovesTheTemporaryFile) {
    // The GLB's temporary file is complete before the PNG goes into a FIFO that nobody reads:
    // the tool waits there, with the temporary file beside its target.
    ASSERT_EQ(::mkfifo(folder.File("pipe.png").c_str(), 0600), 0) << std::strerror(errno);
    // The rounds share one folder: each needs the previous one to have removed its temporary file,
    // or the wait below would end on a stale one.
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) {
        SCOPED_TRACE(signal);
        ToolProcess tool({"render", model, "--glb", folder.File("s.glb"), "--png", folder.File("pipe.png")}, io);
        const auto temporary = [&] {
            for (const auto& entry : fs::directory_iterator(folder.Path())) {
                if (entry.path().filename().string().rfind(".s.glb.tmp", 0) == 0) return true;
            }
            return false;
        };
        // Polling ends as soon as the file appears; the minute only bounds a run that never gets
        // that far.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!temporary() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(temporary()) << "no temporary file appeared";
        tool.Signal(signal);
        const Outcome outcome = tool.Wait();
        // The shell's convention for a process ended by a signal: SIGTERM, 15, gives 143.
        EXPECT_EQ(outcome.status, 128 + signal);
        // No s.glb either: the GLB was complete, but it does not reach its target when the run is
        // cut short.
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"m.json", "pipe.png", "tri.stl"}));
    }
}

// A run ended by SIGKILL leaves its temporary file; the next run that writes the same target
// removes it, and leaves those of processes that still run.
TEST_F(OutputPathsCliTest, TemporaryFilesOfRunsThatAreGoneAreRemoved) {
    // Yields a process id that belonged to a real process and is now free. The wait matters, since
    // an unreaped child still counts as existing; `_exit` keeps the child from running the test
    // program's exit handlers or flushing its buffers again.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string stale = ".s.glb.tmp" + std::to_string(gone) + "-0";
    // This test's own process is certain to be alive while the tool runs, so it stands for another
    // run in progress.
    const std::string live = ".s.glb.tmp" + std::to_string(::getpid()) + "-0";
    folder.Write(stale, "left by a killed run");
    folder.Write(live, "a run in progress");
    const Outcome outcome = Render(folder.File("s.glb"));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{live, "m.json", "s.glb", "tri.stl"}));
}

TEST_F(OutputPathsCliTest, EveryRunWritesTheSameBytes) {
    // The model lies at another address at every run, and the part's id is that address.
    std::string glb[2], png[2];
    // Both runs write to the same paths, so a difference cannot come from the file names.
    for (int run = 0; run < 2; ++run) {
        const Outcome outcome = Render(folder.File("s.glb"), folder.File("s.png"));
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        glb[run] = ReadFile(folder.File("s.glb"));
        png[run] = ReadFile(folder.File("s.png"));
    }
    EXPECT_TRUE(IsGlb(glb[0]));
    // Compared inside EXPECT_TRUE so that a failure prints the message and not two binary files.
    EXPECT_TRUE(glb[0] == glb[1]) << "the GLBs differ";
    EXPECT_TRUE(png[0] == png[1]) << "the pictures differ";
}

#if defined(__SANITIZE_ADDRESS__)
#define QUORVIZ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test for the feature is nested because a compiler without `__has_feature` could not parse it
// in the same condition as `defined`.
#define QUORVIZ_ADDRESS_SANITIZER 1
#endif
#endif

TEST(FailedRunCliTest, RunningOutOfMemoryAnywhereIsOneLineAndNoFile) {
#ifdef QUORVIZ_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer needs more address space than any limit here leaves";
#else
    // From the smallest limit under which the tool starts at all (its libraries, Open CASCADE's
    // among them, take most of it), where it cannot even load the model, to one under which it
    // writes both files: every run either succeeds whole or fails with one line and no file.
    long start = 8, enough = 1024; // in MiB: the tool does not start with `start`, does with `enough`
    // Bisection: `start` stays a limit that fails and `enough` one that works, until they are
    // neighbours. The first try is (8 + 1024) / 2 = 516 MiB, and about ten runs settle it.
    while (enough - start > 1) {
        const long middle = (start + enough) / 2;
        const TemporaryFolder io;
        ToolRun run;
        // MiB to bytes: 516 becomes 541065216.
        run.addressSpace = middle << 20;
        (RunTool({"--version"}, io, run).status == 0 ? enough : start) = middle;
    }
    int failed = 0, succeeded = 0;
    // Sixteen limits, from `enough` to `enough` + 480 in steps of 32.
    for (long megabytes = enough; megabytes <= enough + 488; megabytes += 32) {
        SCOPED_TRACE(megabytes);
        // A new output folder for each limit, so files of a run that succeeded cannot be mistaken
        // for leftovers of one that failed.
        const TemporaryFolder output, io;
        ToolRun run;
        run.addressSpace = megabytes << 20;
        const Outcome outcome = RunTool({"render", std::string(QUORVIZ_EXAMPLES_DIR) + "/tour.json", "--glb",
                                         output.File("s.glb"), "--png", output.File("s.png")},
                                        io, run);
        if (outcome.status == 0) {
            ++succeeded;
            EXPECT_EQ(output.Names(), (std::vector<std::string>{"s.glb", "s.png"}));
        } else {
            ++failed;
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.err, "quorviz: out of memory\n");
            // This also covers memory running out after one of the two files was finished: neither
            // may stay.
            EXPECT_EQ(output.Names(), std::vector<std::string>{});
        }
    }
    // Both outcomes must occur, or the range missed the boundary and one branch above was never
    // checked.
    EXPECT_GT(failed, 0);
    EXPECT_GT(succeeded, 0);
#endif
}
