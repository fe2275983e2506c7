#pragma once
#include "GlbExporter.h"
#include "KernelModel.h"
#include "ModelData.h"
#include "SceneCounts.h"
#include <QELVizCore/SceneBuilder.h>
#include <QuorViz/AQuorRenderer.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace QuorVizTool {

/// One render pass as the tool reports it.
struct PassResult {
    int number = 0;
    bool rendered = false;
    SceneCounts counts; ///< of the scene after the pass
    double milliseconds = 0.0;
    std::uint32_t reportedPoints = 0; ///< the renderer's report, when report mode is on
    /// With incremental passes on: the top-level entities the pass drew (0 for a skipped pass).
    std::optional<int> redrawn;
};

/// "pass N: rendered|skipped entities=E bodies=B faces=F edges=D points=P ms=T", with
/// " redrawn=N" before " ms=" when the pass says how many entities it drew.
std::string FormatPassLine(const PassResult& pass);

/// A pass the renderer could not finish as asked: it caught an exception or a kernel failure
/// and said so on QELVizCore::dbg. `what()` is "pass N failed: " followed by the renderer's
/// first line.
class PassFailure : public std::runtime_error {
public:
    explicit PassFailure(const std::string& line) : std::runtime_error(line) {}
};

/// A model, a scene and the renderer between them, run the way a host runs them: pass 1 on
/// the model as loaded, then one pass after each edit step, with the PART's modified flag
/// cleared after every pass. Not thread-safe.
class RenderSession {
public:
    /// Builds the model (throws InputError) and a renderer over it ("part": QUORPARTRenderer,
    /// "list": QuorRenderer) into a scene of its own, with its report mode and incremental
    /// passes as asked.
    RenderSession(const ModelData& data, bool reportMode, bool incremental = false);
    ~RenderSession();
    RenderSession(const RenderSession&) = delete;
    RenderSession& operator=(const RenderSession&) = delete;

    /// Every pass of the model file, in order; `onPass` sees each as it ends. A pass in which
    /// the renderer reports a failure throws PassFailure.
    void RunAll(const std::function<void(const PassResult&)>& onPass);

    /// How many passes RunAll runs: one, and one after each edit step.
    int PassCount() const { return static_cast<int>(edits_.size()) + 1; }

    QELVizCore::SceneBuilder& Scene() { return scene_; }
    QuorViz::AQuorRenderer& Renderer() { return *renderer_; }
    const KernelModel& Model() const { return model_; }
    /// The model's names of its live named entities, by their tags in the scene.
    EntityNames Names() const;
    /// Where the model's bodies stand now, by their tags, and which of them were built from
    /// the same geometry (KernelModel::Shapes).
    BodyPlacements Placements() const;

private:
    PassResult RunPass();

    std::vector<EditStep> edits_;
    KernelModel model_;
    QELVizCore::SceneBuilder scene_;
    std::unique_ptr<QuorViz::AQuorRenderer> renderer_;
    int passes_ = 0;
};

} // namespace QuorVizTool
