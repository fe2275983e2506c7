#include "DebugLines.h"
#include "FuzzCheck.h"
#include "FuzzTargets.h"
#include "HostedRenderer.h"
#include "KernelBaseline.h"
#include "RandomModel.h"
#include "SceneChecks.h"
#include <QELVizCore/UString.h>
#include <SceneCounts.h>
#include <SceneWalk.h>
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

/// A pass straight after a pass: a part renderer finds nothing changed and skips it, a list
/// renderer renders every pass; either way the scene stays the same.
void CheckRepeatedPass(RandomModel& model, HostedRenderer& hosted) {
    const std::string before = hosted.Scene().Dump();
    const bool rendered = hosted.Render();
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
        HostedRenderer hosted(model, placement);
        hosted.Renderer().SetReportMode(bytes.Flag());

        const std::size_t passes = 1 + bytes.Pick(kMaxPasses);
        for (std::size_t pass = 0; pass < passes; ++pass) {
            if (pass > 0) {
                for (std::size_t n = bytes.Pick(kMaxEditsPerStep + 1); n > 0; --n)
                    model.Edit();
                if (bytes.Pick(8) == 0) hosted.Renderer().ClearAll();
            }
            const bool rendered = hosted.Render();
            model.PassSeen();
            // Report mode counts every point item the pass added, and nothing else.
            if (rendered && hosted.Renderer().GetReportMode()) {
                Require(hosted.Renderer().GetReport().pointCount ==
                            static_cast<std::uint32_t>(QuorVizTool::CountScene(hosted.Scene().Root()).points),
                        "the report's point count is not the number of points the pass drew");
            }
            baseline.RequireDefaults(model.Stream());
            CheckScene(hosted.Scene(), hosted.Renderer(), model.TagsUnique());
            if (bytes.Flag()) CheckRepeatedPass(model, hosted);
        }
        CheckAgainstFreshRenderer(model, hosted, placement);

        hosted.Renderer().ClearAll();
        Require(!FindRenderedParts(hosted.Scene()).partContainer, "ClearAll left the renderer's nodes in the scene");
    }
    debug.RequireNoBridgeFailure();
    baseline.RequireRestored();
    return 0;
}

} // namespace QuorVizFuzz
