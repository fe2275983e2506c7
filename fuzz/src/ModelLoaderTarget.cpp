#include "DebugLines.h"
#include "FuzzCheck.h"
#include "FuzzOutputs.h"
#include "FuzzTargets.h"
#include "KernelBaseline.h"
#include "MeshReferences.h"
#include "SceneChecks.h"
#include <InputError.h>
#include <ModelLoader.h>
#include <RenderSession.h>
#include <cstring>
#include <string>

namespace QuorVizFuzz {

namespace {

/// Without id attributes every tag comes from a kernel id, and no two entities share one.
template <class Model> bool TagsUnique(const Model& model) {
    for (const auto& entity : model.entities) {
        if (entity.id) return false;
    }
    for (const auto& step : model.edits) {
        for (const auto& op : step) {
            if (op.entity && op.entity->id) return false;
        }
    }
    return true;
}

} // namespace

int FuzzModelLoader(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!NamesOnlyFuzzMeshes(text)) return 0;
    const KernelBaseline baseline;
    const DebugLines debug;
    try {
        const auto model = QuorVizTool::LoadModelText(text, "fuzz.json", FuzzMeshDirectory());
        // Report mode is the input's to choose: on when the text ends in a line break.
        const bool reportMode = !text.empty() && text.back() == '\n';
        QuorVizTool::RenderSession session(model, reportMode);
        const bool tagsUnique = TagsUnique(model);
        session.RunAll([&](const QuorVizTool::PassResult& pass) {
            if (reportMode && pass.rendered) {
                Require(pass.reportedPoints == static_cast<std::uint32_t>(pass.counts.points),
                        "the report's point count is not the number of points the pass drew");
            }
            baseline.RequireDefaults(session.Model().Stream());
            CheckScene(session.Scene(), session.Renderer(), tagsUnique);
        });
        CheckOutputs(session, data, size);
    } catch (const QuorVizTool::InputError&) {
        // Refused with the tool's one-line message: what bad input must get. Anything else
        // thrown is a finding.
    }
    debug.RequireNoBridgeFailure();
    baseline.RequireRestored();
    return 0;
}

} // namespace QuorVizFuzz
