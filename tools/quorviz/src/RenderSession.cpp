/*
 * Owns a model, a scene and the renderer that fills the scene from the model, and replays the
 * model's edits as a series of passes. RunAll renders once before any edit and once after each,
 * and RunPass times the render, clears the part's change marks and counts what the scene holds.
 */
#include "RenderSession.h"
#include <QuorKernel/Part.h>
#include <QuorViz/QUORPARTRenderer.h>
#include <QuorViz/QuorRenderer.h>
#include <chrono>
#include <cstdio>

namespace QuorVizTool {

std::string FormatPassLine(const PassResult& pass) {
    // A line longer than 255 characters would be cut, not overrun the buffer.
    char line[256];
    std::snprintf(line, sizeof line, "pass %d: %s entities=%d bodies=%d faces=%d edges=%d points=%d ms=%.2f",
                  pass.number, pass.rendered ? "rendered" : "skipped", pass.counts.entities, pass.counts.bodies,
                  pass.counts.faces, pass.counts.edges, pass.counts.points, pass.milliseconds);
    return line;
}

RenderSession::RenderSession(const ModelData& data, bool reportMode) : edits_(data.edits), model_(data) {
    // model_ is built before this body runs, so its source can decide which renderer is made; both
    // kinds draw into the same scene_.
    if (model_.Source() == ModelSource::Part) {
        renderer_.reset(QuorViz::QUORPARTRenderer::MakeRenderer(model_.Part(), &scene_, nullptr));
    } else {
        renderer_.reset(QuorViz::QuorRenderer::MakeRenderer(model_.List(), &scene_, nullptr));
    }
    renderer_->SetReportMode(reportMode);
}

RenderSession::~RenderSession() = default;

PassResult RenderSession::RunPass() {
    PassResult pass;
    pass.number = ++passes_;
    const auto start = std::chrono::steady_clock::now();
    pass.rendered = renderer_->Render();
    const auto end = std::chrono::steady_clock::now();
    pass.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    // The host's side of change tracking: what this pass saw is no longer news.
    if (PART* part = model_.Part()) part->clear_modified();
    // Counted for skipped passes too, so their lines show what the scene still holds.
    pass.counts = CountScene(scene_.Root());
    if (renderer_->GetReportMode()) pass.reportedPoints = renderer_->GetReport().pointCount;
    return pass;
}

// Three edits give four passes. The callback runs before the next edit is applied, so it sees the
// scene as its own pass left it.
void RenderSession::RunAll(const std::function<void(const PassResult&)>& onPass) {
    onPass(RunPass());
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        model_.ApplyStep(edits_[i], static_cast<int>(i + 1));
        onPass(RunPass());
    }
}

} // namespace QuorVizTool
