/*
 * Runs the tool's four commands: render, demo, view and pick. The first three check their output
 * paths, build a session, run every pass and write their files at the end; pick runs the passes
 * silently and then looks up one node. Guarded wraps each command and turns exceptions into a
 * message and an exit status. Results and reports go to `out`, warnings, progress and failures to
 * `err`, and the reports of render and view move to `err` when a file itself goes to standard
 * output.
 */
#include "Commands.h"
#include "DefaultColors.h"
#include "DemoModel.h"
#include "GlbExporter.h"
#include "InputError.h"
#include "ModelLoader.h"
#include "OutputFiles.h"
#include "Picking.h"
#include "PngEncoder.h"
#include "Progress.h"
#include "RenderIdText.h"
#include "RenderSession.h"
#include "SceneSummary.h"
#include "SceneWalk.h"
#include "SoftwareRenderer.h"
#include "ViewPage.h"
#include "ViewPasses.h"
#include <filesystem>
#include <functional>
#include <memory>

namespace QuorVizTool {

namespace {

/// Runs a command, turning the tool's failures into one line on `err`, "quorviz: " and what
/// went wrong, and an exit status.
int Guarded(std::ostream& err, const std::function<int()>& command) {
    // The first matching handler wins, so std::bad_alloc must stand before std::exception, its
    // base. Status 2 means an InputError, 1 any other failure; a command's own return value passes
    // through unchanged.
    try {
        return command();
    } catch (const InputError& error) {
        err << "quorviz: " << error.what() << "\n";
        return 2;
    } catch (const OutputError& error) {
        err << "quorviz: " << error.what() << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        err << "quorviz: out of memory\n";
        return 1;
    } catch (const std::exception& error) {
        err << PrintableLine(std::string("quorviz: ") + error.what()) << "\n";
        return 1;
    } catch (...) {
        err << "quorviz: unexpected failure\n";
        return 1;
    }
}

/// The warning lines: CAD files read in part, and colours that have no effect.
void Warn(const ModelData& data, std::ostream& err) {
    for (const std::string& line : data.warnings)
        err << PrintableLine(line) << "\n";
    const std::string warning = DefaultColorWarning(data);
    if (!warning.empty()) err << PrintableLine(warning) << "\n";
}

/// Where a command's own lines go: nowhere when it is quiet.
class Lines {
public:
    // Keeps a pointer to `out`, null when quiet. Arguments are still evaluated then, so a costly
    // text is built and dropped.
    Lines(std::ostream& out, const Verbosity& verbosity) : out_(verbosity.quiet ? nullptr : &out) {}
    template <class Text> Lines& operator<<(const Text& text) {
        if (out_) *out_ << text;
        return *this;
    }

private:
    std::ostream* out_;
};

/// Every pass, a line each; `after` sees each pass as it ends.
void PrintPasses(RenderSession& session, Lines& out, Progress& progress, bool report,
                 const std::function<void(const PassResult&)>& after = {}) {
    const int passes = session.PassCount();
    const auto step = [&progress, passes](int next) {
        // The step after the last pass is ignored: with three passes, the end of pass 3 asks for
        // step 4 and nothing is shown.
        if (next <= passes) progress.Step("pass " + std::to_string(next) + " of " + std::to_string(passes));
    };
    step(1);
    session.RunAll([&](const PassResult& pass) {
        progress.Clear();
        out << FormatPassLine(pass) << "\n";
        if (report && pass.rendered) out << "  report: points=" << pass.reportedPoints << "\n";
        // Called while the session still stands at this pass, so the callback can read the scene
        // as the pass left it.
        if (after) after(pass);
        step(pass.number + 1);
    });
}

/// Every pass, and the scene after each for the view page.
std::vector<ViewScene> CaptureViews(RenderSession& session, Lines& out, Progress& progress) {
    ViewPasses scenes;
    PrintPasses(session, out, progress, false, [&](const PassResult& pass) {
        std::string label = "pass " + std::to_string(pass.number) + (pass.rendered ? " (rendered)" : " (skipped)");
        // The scene has to be taken inside the callback, because the session goes on to the next
        // pass and holds only its current scene. Skipped passes are added too, marked as such.
        scenes.Add(session.Scene(), session.Renderer(), session.Names(), session.Placements(), std::move(label),
                   pass.rendered);
    });
    return scenes.Release();
}

/// An output path as the lines about written files name it.
std::string Shown(const std::string& path) { return path == "-" ? "<stdout>" : path; }

/// The outputs of a command, checked before any pass runs; the report of what was written
/// goes to `text`.
class Outputs {
public:
    Outputs(const std::vector<std::string>& inputs, const std::string& glb, const std::string& png,
            std::ostream& standardOutput, const std::string& page = std::string())
        : files_(inputs, standardOutput), glb_(glb), png_(png), page_(page) {
        // Each number ties a planned path to the later Fill. An output that was not asked for
        // keeps the number 0, so Write tests the path, not the number.
        if (!glb_.empty()) glbNumber_ = files_.Plan(glb_);
        if (!png_.empty()) pngNumber_ = files_.Plan(png_);
        if (!page_.empty()) pageNumber_ = files_.Plan(page_);
    }

    /// Makes the requested files in memory, then writes them all; `page` is the view page's
    /// text when one is planned.
    void Write(RenderSession& session, const PictureSize& size, Lines& text, Progress& progress,
               std::string page = std::string()) {
        std::string report;
        if (!page_.empty()) {
            // The size is read before the text is moved into files_.
            report += "wrote " + Shown(page_) + " (" + std::to_string(page.size()) + " bytes)\n";
            files_.Fill(pageNumber_, std::move(page));
        }
        if (!glb_.empty()) {
            progress.Step("making the GLB");
            std::string bytes = ExportGlb(session.Scene(), session.Renderer(), session.Names(), session.Placements());
            report += "wrote " + Shown(glb_) + " (" + std::to_string(bytes.size()) + " bytes)\n";
            files_.Fill(glbNumber_, std::move(bytes));
        }
        if (!png_.empty()) {
            progress.Step("drawing the picture");
            files_.Fill(pngNumber_,
                        EncodePng(RenderPicture(session.Scene(), session.Renderer(), size.width, size.height)));
            report +=
                "wrote " + Shown(png_) + " (" + std::to_string(size.width) + "x" + std::to_string(size.height) + ")\n";
        }
        progress.Step("writing the files");
        // Commit comes after every output has been made, so a failure while exporting or drawing
        // throws before it is reached. The report is printed only afterwards, so it claims no file
        // that Commit failed to write.
        files_.Commit();
        progress.Clear();
        text << report;
    }

private:
    OutputFiles files_;
    std::string glb_, png_, page_;
    std::size_t glbNumber_ = 0, pngNumber_ = 0, pageNumber_ = 0;
};

} // namespace

bool ParsePictureSize(const std::string& text, PictureSize& size) {
    // Accepts width, "x", height, such as "800x600", each side from 16 to 4096. `size` is left as
    // it was when the text is refused.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const std::optional<std::uint64_t> width = ParseUnsigned(text.substr(0, x));
    const std::optional<std::uint64_t> height = ParseUnsigned(text.substr(x + 1));
    if (!width || !height || *width < 16 || *width > 4096 || *height < 16 || *height > 4096) return false;
    // The range check above makes the narrowing to int lossless.
    size.width = static_cast<int>(*width);
    size.height = static_cast<int>(*height);
    return true;
}

/// The output files of a command (empty: none), checked against the model's inputs.
struct OutputPaths {
    std::string glb, png, page;
};

// Pointers let LoadForOutputs hand both objects back without moving either of them.
struct OutputsAndSession {
    std::unique_ptr<Outputs> outputs;
    std::unique_ptr<RenderSession> session;
};

/// How the session's renderer is to run.
struct RendererModes {
    bool report = false;
    bool incremental = false;
};

/// Reads `model`, warns of colours without effect, checks the outputs against its inputs and
/// builds the session. What the model file said is not kept: only the kernel model needs it.
OutputsAndSession LoadForOutputs(const std::string& model, const LoadOptions& load, const OutputPaths& paths,
                                 const RendererModes& modes, Progress& progress, std::ostream& out, std::ostream& err) {
    progress.Step("reading the model");
    const ModelData data = LoadModelFile(model, load);
    progress.Clear();
    Warn(data, err);
    OutputsAndSession loaded;
    // Comes before the session is built, so that a refused output path ends the command before the
    // model is built or any pass runs.
    loaded.outputs = std::make_unique<Outputs>(InputFiles(data), paths.glb, paths.png, out, paths.page);
    progress.Step("building the model");
    loaded.session = std::make_unique<RenderSession>(data, modes.report, modes.incremental);
    return loaded;
}

int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err) {
    return Guarded(err, [&] {
        Progress progress(options.verbosity.progress ? &err : nullptr);
        // `loaded` is const, but that covers only the pointers; the outputs and the session behind
        // them can still be changed.
        const OutputsAndSession loaded = LoadForOutputs(options.model, options.load, {options.glb, options.png, ""},
                                                        {options.report, options.incremental}, progress, out, err);
        Outputs& outputs = *loaded.outputs;
        RenderSession& session = *loaded.session;
        // With a file on standard output, what the tool says goes to standard error.
        Lines text(options.glb == "-" || options.png == "-" ? err : out, options.verbosity);
        PrintPasses(session, text, progress, options.report);
        // After PrintPasses the session holds the scene of the last pass, which is what the tree,
        // the GLB and the picture show.
        if (options.tree) text << session.Scene().Dump();
        outputs.Write(session, options.size, text, progress);
        return 0;
    });
}

int RunDemo(const DemoOptions& options, std::ostream& out, std::ostream& err) {
    return Guarded(err, [&] {
        Progress progress(options.verbosity.progress ? &err : nullptr);
        Lines text(out, options.verbosity);
        std::error_code error;
        // A directory that exists already is no error here, so the demo can be run again into the
        // same place.
        std::filesystem::create_directories(options.directory, error);
        if (error) throw OutputError(options.directory + ": cannot create: " + error.message());
        const std::filesystem::path directory(options.directory);
        Outputs outputs({}, (directory / "demo.glb").string(), (directory / "demo.png").string(), out,
                        (directory / "demo.html").string());
        // Loaded before the passes run, so that a failure to load the scripts comes before the
        // rendering work.
        const PageScripts scripts = LoadPageScripts(PageScriptFolder());
        RenderSession session(LoadDemoModel(), false);
        const std::vector<ViewScene> scenes = CaptureViews(session, text, progress);
        text << SummariseScene(session.Scene(), session.Renderer(), session.Names());
        // The page text is complete before Write starts, since it is an argument. The GLB and the
        // picture show the last pass, while the page holds the scene of each pass.
        outputs.Write(session, options.size, text, progress, WriteViewPage("demo", scenes, scripts));
        return 0;
    });
}

int RunView(const ViewOptions& options, std::ostream& out, std::ostream& err) {
    return Guarded(err, [&] {
        Progress progress(options.verbosity.progress ? &err : nullptr);
        const bool fromInput = options.model == "-";
        // Without a page option, the name comes from the model's file name with its folder
        // dropped: "parts/gear.step" gives "gear.html" in the current directory. A model read from
        // standard input gives "model.html".
        const std::string page =
            !options.page.empty() ? options.page
            : fromInput           ? "model.html"
                                  : std::filesystem::path(options.model).filename().replace_extension(".html").string();
        const OutputsAndSession loaded =
            LoadForOutputs(options.model, options.load, {"", "", page}, RendererModes(), progress, out, err);
        Outputs& outputs = *loaded.outputs;
        RenderSession& session = *loaded.session;
        const PageScripts scripts = LoadPageScripts(PageScriptFolder());
        // A page sent to standard output must not be mixed with the pass lines, so those go to
        // standard error.
        Lines text(page == "-" ? err : out, options.verbosity);
        const std::vector<ViewScene> scenes = CaptureViews(session, text, progress);
        const std::string title = fromInput ? "model" : std::filesystem::path(options.model).filename().string();
        // The default picture size is only a filler: no PNG was planned, so Write does not read
        // it.
        outputs.Write(session, PictureSize(), text, progress, WriteViewPage(title, scenes, scripts));
        return 0;
    });
}

int RunPick(const PickOptions& options, std::ostream& out, std::ostream& err) {
    return Guarded(err, [&] {
        // Equal answers mean both options or neither were given, and both cases are refused before
        // the model is read.
        if (options.entity.has_value() == options.node.has_value()) {
            throw InputError("pick: give either --entity or --node");
        }
        const ModelData data = LoadModelFile(options.model, options.load);
        Warn(data, err);
        RenderSession session(data, false);
        // The passes are run for the scene they leave behind, so the callback does nothing. The
        // lookups below depend on that finished scene.
        session.RunAll([](const PassResult&) {});
        QuorViz::AQuorRenderer& renderer = session.Renderer();
        const std::uint64_t partId = FindPartId(session.Scene().Root());
        QELVizCore::RenderId node;
        if (options.entity) {
            const QELVizCore::EntityId entity = ParseEntityArgument(*options.entity, session.Model(), partId);
            out << "asked: " << FormatEntityId(entity, partId) << "\n";
            // An entity can fail to give a node in two ways: the conversion fails, or it succeeds
            // with an empty id.
            if (!renderer.Convert(entity, node) || node.Length() == 0) {
                out << "render id: none ("
                    << MissingNodeReason(renderer, entity, session.Model(), session.Scene().Root(), partId) << ")\n";
                // Having no node is an answer, not an exception: the reason goes to `out`, and the
                // status is 1, the same as for a failure.
                return 1;
            }
        } else {
            const std::optional<QELVizCore::RenderId> parsed = ParseRenderId(*options.node, partId);
            if (!parsed) throw InputError("--node: expected node ids separated by \"/\" (\"part\" for the part)");
            node = *parsed;
            // A well-formed id may still name no node of the scene, so it is looked up before it
            // is described.
            if (!session.Scene().Find(node)) {
                out << "render id: none (no node " << FormatRenderId(node, partId) << " in the scene)\n";
                return 1;
            }
        }
        out << "render id: " << FormatRenderId(node, partId) << "\n";
        out << DescribeNode(renderer, node, partId);
        return 0;
    });
}

} // namespace QuorVizTool
