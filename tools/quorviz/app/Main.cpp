// The quorviz command line: parses the arguments and runs one command.
#include "Commands.h"
#include "InputError.h"
#include "OutOfMemory.h"
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <unistd.h>

#ifndef QUORVIZ_VERSION
// Fallback for a build that defines no version: --version then prints "quorviz 0".
#define QUORVIZ_VERSION "0"
#endif

namespace {

// The limits quoted here are plain text, not built from the constants that enforce them, so
// changing a limit means editing this string as well.
const char* const kModelHelp =
    "Model file (JSON, quorviz-model/1; - reads standard input), or a CAD file (.step, .stp, .iges, .igs, .brep) "
    "drawn as a model of its own. A model file may hold up to 256 MiB, a mesh or CAD file 128 MiB and all of "
    "them together 512 MiB: larger inputs are refused before they are read. Mesh files are STL, OBJ, PLY, OFF, "
    "glTF or GLB; a model's meshes (CAD files' included) hold at most 4000000 triangles and its entities at "
    "most 250000 points and vertices";
const char* const kDeflectionHelp =
    "CAD files: the mesh's linear deflection, in model units (default: 0.001 of the longest side of the model's "
    "box, as viewers choose; at least 0.00001 of it)";
const char* const kAngleHelp = "CAD files: the mesh's angular deflection in degrees, 1 to 90 (default 20)";
const char* const kAnyMeshPathHelp =
    "Allow mesh and CAD files outside the model file's folder (absolute paths, \"..\", links that lead out)";

const char* const kIncrementalHelp =
    "Turn incremental passes on (off by default): a pass that finds a change redraws only the entities "
    "it changed and falls back to a full pass whenever it cannot be sure; the scene is a full pass's, "
    "except that added entities may stand elsewhere among the others. Each pass line then ends its "
    "counts with redrawn=N, the top-level entities the pass drew (0 for a skipped pass)";

// The status codes are a contract with scripts: main itself returns 2 for arguments it cannot
// parse, and otherwise passes on what the Run function returns.
const char* const kFooter = R"(Exit status:
  0  done
  1  a file could not be written, a pass failed, memory ran out, or a pick found nothing
  2  bad input or arguments (one line on standard error, nothing written)

Model files are one JSON object: {"format": "quorviz-model/1", "source": "part" or "list",
"entities": [...], "edits": [[operation, ...], ...]}. An entity has a "kind" (block, cylinder,
cone, sphere, torus, sheet, wire, mesh, cad, wcs, point, vertex, edge, face, collection), its
geometry fields, and optionally "name", "color" [r, g, b], "transparency", "show", "id",
"transform" and per-face, -edge and -vertex styles. A "cad" entity places a CAD file's bodies
(one per solid instance, named by the path of instance and product names in the file, after
the entity's name and "/"). Edit operations: color, transparency, show, move, delete, add. The
README describes every field.)";

// A CLI11 check returns an empty string to accept a value and the error text to refuse it. The
// parsed size is thrown away here; main parses the same text again once the command line is known
// to be good.
std::function<std::string(std::string&)> SizeCheck() {
    return [](std::string& text) -> std::string {
        QuorVizTool::PictureSize size;
        return QuorVizTool::ParsePictureSize(text, size) ? std::string() : "expected WIDTHxHEIGHT, each 16 to 4096";
    };
}

/// A number within [low, high] (`low` itself excluded when `open`), for CAD meshing options.
CLI::Validator NumberCheck(double low, double high, bool open, const std::string& expected) {
    // The lambda copies the bounds and the message, because the validator is run during parsing,
    // long after this function has returned.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double value = 0.0;
            std::size_t used = 0;
            try {
                // std::stod stops at the first character it cannot use, and `used` tells where:
                // "20deg" gives 20 with used = 2 of 5 characters, which the length comparison
                // below refuses.
                value = std::stod(text, &used);
            } catch (const std::exception&) {
                // Reached for text that starts with no number ("abc") and for one too large for a
                // double ("1e999").
                return expected;
            }
            // NaN fails each comparison and infinity fails the upper one, so neither gets through.
            // With low = 0, "0" is refused when `open` is set and accepted when it is not.
            const bool inside = used == text.size() && (open ? value > low : value >= low) && value <= high;
            return inside ? std::string() : expected;
        },
        "");
}

/// An output path: never empty; `folder` (the demo's) never "-", which names no folder.
CLI::Validator OutputPath(bool folder) {
    // Checked while parsing, so a bad path ends with status 2 before a command has started. For a
    // single file "-" is let through, since it stands for standard output there.
    return CLI::Validator(
        [folder](std::string& text) -> std::string {
            if (text.empty()) return "an output path must not be empty";
            if (folder && text == "-") return "the files go to a folder, not to standard output";
            return std::string();
        },
        "");
}

/// A command that reads a model file: its MODEL argument, --any-mesh-path and the meshing of
/// CAD files.
CLI::App* ModelCommand(CLI::App& app, const char* name, const char* help, std::string& model,
                       QuorVizTool::LoadOptions& load) {
    // CLI11 keeps references to `model` and `load` and writes to them during parsing, so both must
    // outlive app.parse. That is why main declares the option structs as locals beside the app.
    // Options that are not given leave their fields untouched.
    CLI::App* command = app.add_subcommand(name, help);
    command->add_option("MODEL", model, kModelHelp)->required();
    command->add_flag("--any-mesh-path", load.meshFilesAnywhere, kAnyMeshPathHelp);
    // The lower bound is open: a deflection of 0 is refused, while 1e9 itself is still accepted.
    command->add_option("--deflection", load.cad.deflection, kDeflectionHelp)
        ->check(NumberCheck(0.0, 1e9, true, "expected a number above 0, at most 1e9"))
        ->type_name("D");
    command->add_option("--angle", load.cad.angle, kAngleHelp)
        ->check(NumberCheck(QuorVizTool::kSmallestAngle, QuorVizTool::kLargestAngle, false,
                            "expected degrees from 1 to 90"))
        ->type_name("DEG");
    return command;
}

} // namespace

int main(int argc, char** argv) {
    QuorVizTool::ExitOnOutOfMemory();
    CLI::App app{"quorviz: renders model files through the QuorViz bridge and shows the result"};
    app.set_version_flag("--version", std::string("quorviz ") + QUORVIZ_VERSION);
    // Exactly one command must be given, otherwise parsing throws. The last return in main relies
    // on this.
    app.require_subcommand(1);
    app.footer(kFooter);
    app.fallthrough(); // --quiet may come after the command
    bool quiet = false;
    app.add_flag("-q,--quiet", quiet, "Print no pass lines, summary or written files (warnings and errors stay)");

    QuorVizTool::DemoOptions demo;
    CLI::App* demoCommand = app.add_subcommand(
        "demo", "Render the built-in sample model; write DIR/demo.glb, DIR/demo.png and DIR/demo.html");
    demoCommand->add_option("-o,--output", demo.directory, "Folder for the files (default: out)")
        ->check(OutputPath(true));

    QuorVizTool::RenderOptions render;
    std::string renderSize;
    CLI::App* renderCommand = ModelCommand(
        app, "render", "Run pass 1 and one pass after each edit step of a model file", render.model, render.load);
    renderCommand->add_option("--glb", render.glb, "Write the final scene as binary glTF (- for standard output)")
        ->check(OutputPath(false));
    renderCommand->add_option("--png", render.png, "Write a picture of the final scene (- for standard output)")
        ->check(OutputPath(false));
    // Bound to a string rather than to render.size, as the parser does not know that type; the
    // text is converted after parsing.
    renderCommand->add_option("--size", renderSize, "Picture size WIDTHxHEIGHT (default 960x720)")
        ->check(CLI::Validator(SizeCheck(), ""))
        ->type_name("WIDTHxHEIGHT");
    renderCommand->add_flag("--tree", render.tree, "Print the scene after the last pass");
    renderCommand->add_flag("--report", render.report, "Turn the renderer's report mode on");
    renderCommand->add_flag("--incremental", render.incremental, kIncrementalHelp);

    QuorVizTool::ViewOptions view;
    CLI::App* viewCommand = ModelCommand(
        app, "view",
        "Write one HTML page that shows the model's scenes in a browser, offline: tree, section, measuring", view.model,
        view.load);
    viewCommand->add_option("-o,--output", view.page, "The page (default: the model's name with .html, here)")
        ->check(OutputPath(false));

    // The texts land in locals first and are copied into `pick` only when their option was really
    // given.
    QuorVizTool::PickOptions pick;
    std::string pickEntity, pickNode;
    CLI::App* pickCommand =
        ModelCommand(app, "pick", "Ask the renderer about one entity or scene node", pick.model, pick.load);
    CLI::Option* entity = pickCommand->add_option(
        "--entity", pickEntity, "KIND:TARGET[:OWNER]; KIND vertex, edge, face, body, part or a number");
    CLI::Option* node =
        pickCommand->add_option("--node", pickNode, "Render path as the tree shows it (\"part\" for the part id)");
    // Giving both options is a parse error. Giving neither is not, so RunPick also has to deal
    // with a pick where nothing was assigned.
    entity->excludes(node);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        // --help and --version arrive here as exceptions; exit prints their text and returns 0.
        // CLI::Success derives from CLI::ParseError, so this handler has to stay ahead of the next
        // one.
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        // Before a command, whatever is left over is what to name (the parser would only say
        // that the command is missing).
        const std::vector<std::string> left = app.remaining();
        std::string problem = error.what();
        // "quorviz paint" leaves "paint" over with no command parsed, so the message becomes an
        // unknown command; "quorviz --fast" likewise names an unknown option. Once a command was
        // recognised, the parser's own message is kept.
        if (app.get_subcommands().empty() && !left.empty()) {
            // rfind with position 0 only looks at the start of the text, so this is a "starts with
            // a dash" test.
            const bool option = left.front().rfind('-', 0) == 0;
            problem = (option ? "unknown option " : "unknown command ") + QuorVizTool::Quoted(left.front());
        }
        // The message may repeat arguments just as they were typed, so the whole line goes through
        // PrintableLine, not only the quoted part.
        std::cerr << QuorVizTool::PrintableLine("quorviz: " + problem + " (see --help)") << "\n";
        // A fixed 2, as the footer promises, instead of app.exit, which would return CLI11's own
        // error codes.
        return 2;
    }
    // The result can be ignored because SizeCheck has already accepted this very text. Without
    // --size the string is empty and render.size keeps its default.
    if (!renderSize.empty()) QuorVizTool::ParsePictureSize(renderSize, render.size);
    // Progress only where someone watches it.
    const QuorVizTool::Verbosity verbosity{quiet, !quiet && ::isatty(STDERR_FILENO) == 1};
    // `pick` is given no verbosity, so --quiet is accepted with that command but is not passed on
    // to it.
    render.verbosity = verbosity;
    demo.verbosity = verbosity;
    view.verbosity = verbosity;
    // count() tells whether the option was present, which the string alone could not show if its
    // value were empty.
    if (entity->count() > 0) pick.entity = pickEntity;
    if (node->count() > 0) pick.node = pickNode;

    if (demoCommand->parsed()) return QuorVizTool::RunDemo(demo, std::cout, std::cerr);
    if (renderCommand->parsed()) return QuorVizTool::RunRender(render, std::cout, std::cerr);
    if (viewCommand->parsed()) return QuorVizTool::RunView(view, std::cout, std::cerr);
    // No test is needed: exactly one command was parsed, and the other three have been ruled out.
    return QuorVizTool::RunPick(pick, std::cout, std::cerr);
}
