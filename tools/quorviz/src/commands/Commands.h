#pragma once
#include "ModelLoader.h"
#include <optional>
#include <ostream>
#include <string>

namespace QuorVizTool {

/// The tool's commands. Each returns the exit status: 0 done, 1 a failure while producing
/// output (nothing of the failed output is left behind), 2 bad input (one line on `err`,
/// nothing written).

struct PictureSize {
    int width = 960;
    int height = 720;
};

/// Reads "WIDTHxHEIGHT", each from 16 to 4096; false when `text` is not that.
bool ParsePictureSize(const std::string& text, PictureSize& size);

/// How much a command says besides its result.
struct Verbosity {
    bool quiet = false;    ///< no pass lines, summary or "wrote" lines (warnings and errors stay)
    bool progress = false; ///< the step it is at, on `err` (meant for a terminal)
};

struct RenderOptions {
    std::string model; ///< "-": standard input
    LoadOptions load;
    std::string glb; ///< empty: none
    std::string png; ///< empty: none
    PictureSize size;
    bool tree = false;
    bool report = false;
    bool incremental = false; ///< incremental passes on; each pass line says what it redrew
    Verbosity verbosity;
};

/// Pass 1 and one pass after each edit step, a line each; the summary of the final scene;
/// then the scene's text with `tree`, and the files.
int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err);

struct DemoOptions {
    std::string directory = "out";
    PictureSize size{1200, 900};
    Verbosity verbosity;
};

/// The built-in model: its passes, a summary of the scene, DIR/demo.glb, DIR/demo.png and
/// DIR/demo.html (the view page).
int RunDemo(const DemoOptions& options, std::ostream& out, std::ostream& err);

struct ViewOptions {
    std::string model; ///< "-": standard input
    LoadOptions load;
    std::string page; ///< empty: the model file's name with ".html", in the current folder
    Verbosity verbosity;
};

/// Every pass of the model file, and one HTML page that shows the scene after each in a
/// browser, with the renderer's tooltips and highlight sets (see ViewPage.h).
int RunView(const ViewOptions& options, std::ostream& out, std::ostream& err);

struct PickOptions {
    std::string model; ///< "-": standard input
    LoadOptions load;
    std::optional<std::string> entity; ///< KIND:TARGET[:OWNER]
    std::optional<std::string> node;   ///< a render path
};

/// Renders the model file (every pass, quietly) and asks the renderer about one entity or
/// node: its render id, entity id, highlight set and tooltip. 1 when the entity has no node.
int RunPick(const PickOptions& options, std::ostream& out, std::ostream& err);

} // namespace QuorVizTool
