/*
 * Carries out the render, demo and pick commands, each inside Guarded, which turns exceptions into
 * an exit status. A command obtains its model data, builds a RenderSession from it and runs the
 * passes before it reads the scene or questions the renderer. Render and demo plan their output
 * files before the session exists, then encode them in memory and commit them together after the
 * last pass. Pick writes no files and prints only its answer.
 */
#include "Commands.h"
#include "DefaultColours.h"
#include "DemoModel.h"
#include "GlbExporter.h"
#include "InputError.h"
#include "ModelLoader.h"
#include "OutputFiles.h"
#include "Picking.h"
#include "PngEncoder.h"
#include "RenderIdText.h"
#include "RenderSession.h"
#include "SceneSummary.h"
#include "SceneWalk.h"
#include "SoftwareRenderer.h"
#include <filesystem>
#include <functional>

namespace QuorVizTool {

namespace {

/// Runs a command, turning the tool's failures into one line on `err` and an exit status.
int Guarded(std::ostream& err, const std::function<int()>& command) {
    // std::bad_alloc derives from std::exception, so its handler has to come earlier to be
    // reached. Only InputError gives 2; the other failures give 1. The final catch-all matters
    // because main calls the commands outside its own try block.
    try {
        return command();
    } catch (const InputError& error) {
        err << error.what() << "\n";
        return 2;
    } catch (const OutputError& error) {
        err << error.what() << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        // Streams a literal; building the message in a std::string, as the next handler does,
        // would allocate again just when memory has run out.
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

/// The one warning line about colours that have no effect, if any.
void Warn(const ModelData& data, std::ostream& err) {
    const std::string warning = DefaultColourWarning(data);
    if (!warning.empty()) err << PrintableLine(warning) << "\n";
}

void PrintPasses(RenderSession& session, std::ostream& out, bool report) {
    // The callback prints each pass as RunAll hands it over. A pass that was not rendered gets its
    // pass line but no report line.
    session.RunAll([&out, report](const PassResult& pass) {
        out << FormatPassLine(pass) << "\n";
        if (report && pass.rendered) out << "  report: points=" << pass.reportedPoints << "\n";
    });
}

/// The outputs of a command, checked before any pass runs; the report of what was written
/// goes to `text`.
class Outputs {
public:
    Outputs(const std::vector<std::string>& inputs, const std::string& glb, const std::string& png,
            std::ostream& standardOutput)
        : files_(inputs, standardOutput), glb_(glb), png_(png) {
        if (!glb_.empty()) glbNumber_ = files_.Plan(glb_);
        if (!png_.empty()) pngNumber_ = files_.Plan(png_);
    }

    /// Makes the requested files in memory, then writes them all.
    void Write(RenderSession& session, const PictureSize& size, std::ostream& text) {
        // The lines are gathered here and printed only after Commit returns, so a failed commit
        // never claims that a file was written.
        std::string report;
        if (!glb_.empty()) {
            std::string bytes = ExportGlb(session.Scene(), session.Renderer(), session.Names());
            // The size has to be read before std::move gives the bytes away.
            report += "wrote " + glb_ + " (" + std::to_string(bytes.size()) + " bytes)\n";
            files_.Fill(glbNumber_, std::move(bytes));
        }
        if (!png_.empty()) {
            files_.Fill(pngNumber_,
                        EncodePng(RenderPicture(session.Scene(), session.Renderer(), size.width, size.height)));
            report += "wrote " + png_ + " (" + std::to_string(size.width) + "x" + std::to_string(size.height) + ")\n";
        }
        // Reached only when every requested file has been encoded: if making the picture throws,
        // the finished glTF is not committed either.
        files_.Commit();
        text << report;
    }

private:
    OutputFiles files_;
    std::string glb_, png_;
    // Numbers from Plan, by which Fill finds its file. 0 is also the default, so Write tests
    // whether the path is empty, not the number.
    std::size_t glbNumber_ = 0, pngNumber_ = 0;
};

} // namespace

// Splits at the first "x" and writes `size` only on success, so a refused text leaves the caller's
// value alone. Both limits are inclusive: 16x4096 passes, 15x720 does not. The range is checked on
// the 64-bit values, so the casts to int cannot overflow.
bool ParsePictureSize(const std::string& text, PictureSize& size) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const std::optional<std::uint64_t> width = ParseUnsigned(text.substr(0, x));
    const std::optional<std::uint64_t> height = ParseUnsigned(text.substr(x + 1));
    if (!width || !height || *width < 16 || *width > 4096 || *height < 16 || *height > 4096) return false;
    size.width = static_cast<int>(*width);
    size.height = static_cast<int>(*height);
    return true;
}

int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err) {
    return Guarded(err, [&] {
        const ModelData data = LoadModelFile(options.model, options.load);
        Warn(data, err);
        // Needs the loaded data for the list of input files, and comes before the session so that
        // a path Plan refuses costs no rendering.
        Outputs outputs(InputFiles(data), options.glb, options.png, out);
        // With a file on standard output, what the tool says goes to standard error.
        std::ostream& text = options.glb == "-" || options.png == "-" ? err : out;
        RenderSession session(data, options.report);
        PrintPasses(session, text, options.report);
        if (options.tree) text << session.Scene().Dump();
        outputs.Write(session, options.size, text);
        return 0;
    });
}

int RunDemo(const DemoOptions& options, std::ostream& out, std::ostream& err) {
    return Guarded(err, [&] {
        std::error_code error;
        // The error_code overload reports failure without throwing, so it can become an
        // OutputError that names the folder. A folder that already exists is no error, though the
        // call then returns false; hence the test is on `error`.
        std::filesystem::create_directories(options.directory, error);
        if (error) throw OutputError(options.directory + ": cannot create: " + error.message());
        const std::filesystem::path directory(options.directory);
        Outputs outputs({}, (directory / "demo.glb").string(), (directory / "demo.png").string(), out);
        RenderSession session(LoadDemoModel(), false);
        PrintPasses(session, out, false);
        out << SummariseScene(session.Scene(), session.Renderer(), session.Model());
        outputs.Write(session, options.size, out);
        return 0;
    });
}

int RunPick(const PickOptions& options, std::ostream& out, std::ostream& err) {
    return Guarded(err, [&] {
        // Equal answers mean both or neither were given; either way the command stops before
        // loading the model.
        if (options.entity.has_value() == options.node.has_value()) {
            throw InputError("pick: give either --entity or --node");
        }
        const ModelData data = LoadModelFile(options.model, options.load);
        Warn(data, err);
        RenderSession session(data, false);
        // The passes run for their effect on the scene and the renderer, which the lookups below
        // depend on; their results are not printed.
        session.RunAll([](const PassResult&) {});
        QuorViz::AQuorRenderer& renderer = session.Renderer();
        const std::uint64_t partId = FindPartId(session.Scene().Root());
        QELVizCore::RenderId node;
        if (options.entity) {
            const QELVizCore::EntityId entity = ParseEntityArgument(*options.entity, session.Model(), partId);
            out << "asked: " << FormatEntityId(entity) << "\n";
            // An empty path counts as not found even when Convert returns true.
            if (!renderer.Convert(entity, node) || node.Length() == 0) {
                out << "render id: none ("
                    << MissingNodeReason(renderer, entity, session.Model(), session.Scene().Root(), partId) << ")\n";
                return 1;
            }
        } else {
            const std::optional<QELVizCore::RenderId> parsed = ParseRenderId(*options.node, partId);
            // Text that does not parse is bad input, status 2; a well-formed path to a node that
            // is not in the scene is a pick that found nothing, status 1.
            if (!parsed) throw InputError("--node: expected node ids separated by \"/\" (\"part\" for the part)");
            node = *parsed;
            if (!session.Scene().Find(node)) {
                out << "render id: none (no node " << FormatRenderId(node, partId) << " in the scene)\n";
                return 1;
            }
        }
        // Both branches arrive with `node` filled: from Convert for an entity, or from the parsed
        // text once Find has confirmed it.
        out << "render id: " << FormatRenderId(node, partId) << "\n";
        out << DescribeNode(renderer, node, partId);
        return 0;
    });
}

} // namespace QuorVizTool
