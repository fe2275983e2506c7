#include "DebugLines.h"
#include "FuzzCheck.h"
#include "FuzzTargets.h"
#include "HostedRenderer.h"
#include "KernelBaseline.h"
#include "RandomModel.h"
#include "SceneChecks.h"
#include <QELVizCore/UString.h>
#include <QuorViz/EntityTag.h>
#include <SceneComparison.h>
#include <SceneCounts.h>
#include <SceneText.h>
#include <SceneWalk.h>
#include <set>
#include <string>

namespace QuorVizFuzz {

namespace {

constexpr std::size_t kMaxFirstEntities = 8;
constexpr std::size_t kMaxPasses = 6;
constexpr std::size_t kMaxEditsPerStep = 4;

struct RenderedParts {
    bool partContainer = false;     ///< a "PART" container is in the scene
    std::size_t bodyLevelNodes = 0; ///< nodes directly under "PART" containers
};

RenderedParts FindRenderedParts(const QELVizCore::SceneBuilder& scene) {
    RenderedParts found;
    QuorVizTool::WalkScene(scene.Root(), [&found](const QELVizCore::SceneNode& node, const QELVizCore::RenderId&, int) {
        const auto isPart = [](const QELVizCore::SceneNode* n) {
            return n != nullptr && n->kind == QELVizCore::NodeKind::Container && QELVizCore::ToUtf8(n->name) == "PART";
        };
        if (isPart(&node)) found.partContainer = true;
        if (isPart(node.parent)) ++found.bodyLevelNodes;
    });
    return found;
}

/// The hosted renderer, with incremental passes off, and one beside it over the same model,
/// placed alike, with them on.
struct RendererPair {
    RendererPair(RandomModel& model, std::size_t placement) : full(model, placement), incremental(model, placement) {
        incremental.Renderer().SetIncrementalPasses(true);
    }
    /// One pass of each; whether they rendered, which must be the same.
    bool Render() {
        const bool rendered = full.Render();
        Require(incremental.Render() == rendered, "an incremental pass and a full pass disagree on rendering");
        return rendered;
    }

    HostedRenderer full;
    HostedRenderer incremental;
};

/// The incremental renderer's scene is the full one's, except that the nodes of entities the
/// edits put in may stand after the others; with unique tags both answer every picking
/// question alike (with a tag given twice, a path names the first of its nodes).
void CheckIncrementalAgainstFull(const RandomModel& model, RendererPair& pair) {
    std::set<std::uint64_t> movable;
    for (ENTITY* entity : model.ListedByEdits())
        movable.insert(QuorViz::entityTag(entity));
    const std::string full = QuorVizTool::SceneText(pair.full.Scene().Root(), movable);
    const std::string incremental = QuorVizTool::SceneText(pair.incremental.Scene().Root(), movable);
    if (incremental != full) {
        FailCheck("an incremental pass built another scene than a full pass:\n" + incremental + "\nfull:\n" + full);
    }
    if (!model.TagsUnique()) return;
    const std::string difference = QuorVizTool::FirstAnswerDifference(
        pair.incremental.Scene().Root(), pair.incremental.Renderer(), pair.full.Renderer());
    if (!difference.empty()) FailCheck("the incremental renderer answers otherwise than the full one: " + difference);
}

/// A pass straight after a pass: a part renderer finds nothing changed and skips it, a list
/// renderer renders every pass; either way the scene stays the same.
void CheckRepeatedPass(RandomModel& model, RendererPair& pair) {
    HostedRenderer& hosted = pair.full;
    const std::string before = hosted.Scene().Dump();
    const bool rendered = pair.Render();
    model.PassSeen();
    Require(rendered == (model.Part() == nullptr), "a pass with nothing changed did not do what its source promises");
    if (hosted.Scene().Dump() != before) {
        FailCheck("a pass with nothing changed changed the scene:\n" + before + "\nafter:\n" + hosted.Scene().Dump());
    }
}

/// The scene the passes built is the scene a fresh renderer builds from the model as it is.
void CheckAgainstFreshRenderer(RandomModel& model, HostedRenderer& hosted, std::size_t placement) {
    HostedRenderer fresh(model, placement);
    model.MarkModified();
    fresh.Render();
    model.PassSeen();
    if (FindRenderedParts(hosted.Scene()).partContainer) {
        if (fresh.Scene().Dump() != hosted.Scene().Dump()) {
            FailCheck("the passes built another scene than a fresh renderer does:\n" + hosted.Scene().Dump() +
                      "\nfresh:\n" + fresh.Scene().Dump());
        }
    } else {
        // Cleared by the host with nothing to render since: a fresh renderer draws an empty part.
        Require(FindRenderedParts(fresh.Scene()).bodyLevelNodes == 0,
                "the passes left no part in the scene while the model has something to show");
    }
}

} // namespace

int FuzzModelGenerator(const std::uint8_t* data, std::size_t size) {
    FuzzBytes bytes(data, size);
    const KernelBaseline baseline;
    const DebugLines debug;
    {
        RandomModel model(bytes, !bytes.Flag());
        for (std::size_t n = bytes.Pick(kMaxFirstEntities + 1); n > 0; --n)
            model.AddEntity();
        const std::size_t placement = bytes.Pick(HostedRenderer::kPlacements);
        RendererPair pair(model, placement);
        HostedRenderer& hosted = pair.full;
        hosted.Renderer().SetReportMode(bytes.Flag());

        const std::size_t passes = 1 + bytes.Pick(kMaxPasses);
        for (std::size_t pass = 0; pass < passes; ++pass) {
            if (pass > 0) {
                for (std::size_t n = bytes.Pick(kMaxEditsPerStep + 1); n > 0; --n)
                    model.Edit();
                if (bytes.Pick(8) == 0) {
                    hosted.Renderer().ClearAll();
                    pair.incremental.Renderer().ClearAll();
                }
            }
            const bool rendered = pair.Render();
            model.PassSeen();
            // Report mode counts every point item the pass added, and nothing else.
            if (rendered && hosted.Renderer().GetReportMode()) {
                Require(hosted.Renderer().GetReport().pointCount ==
                            static_cast<std::uint32_t>(QuorVizTool::CountScene(hosted.Scene().Root()).points),
                        "the report's point count is not the number of points the pass drew");
            }
            baseline.RequireDefaults(model.Stream());
            CheckScene(hosted.Scene(), hosted.Renderer(), model.TagsUnique());
            CheckIncrementalAgainstFull(model, pair);
            if (bytes.Flag()) {
                CheckRepeatedPass(model, pair);
                CheckIncrementalAgainstFull(model, pair);
            }
        }
        CheckAgainstFreshRenderer(model, hosted, placement);

        for (HostedRenderer* renderer : {&pair.full, &pair.incremental}) {
            renderer->Renderer().ClearAll();
            Require(!FindRenderedParts(renderer->Scene()).partContainer,
                    "ClearAll left the renderer's nodes in the scene");
        }
    }
    debug.RequireNoBridgeFailure();
    baseline.RequireRestored();
    return 0;
}

} // namespace QuorVizFuzz
