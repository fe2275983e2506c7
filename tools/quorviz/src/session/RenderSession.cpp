#include "RenderSession.h"
#include <QELVizCore/Debug.h>
#include <QuorKernel/Entity.h>
#include <QuorKernel/History.h>
#include <QuorKernel/Part.h>
#include <QuorKernel/Values.h>
#include <QuorViz/EntityTag.h>
#include <QuorViz/QUORPARTRenderer.h>
#include <QuorViz/QuorRenderer.h>
#include <chrono>
#include <cstdio>

namespace QuorVizTool {

namespace {

/// The first line of `text` that is not empty, or empty.
std::string FirstLine(const std::string& text) {
    const std::size_t start = text.find_first_not_of('\n');
    if (start == std::string::npos) return std::string();
    return text.substr(start, text.find('\n', start) - start);
}

} // namespace

std::string FormatPassLine(const PassResult& pass) {
    char line[256];
    const std::string redrawn = pass.redrawn ? " redrawn=" + std::to_string(*pass.redrawn) : std::string();
    std::snprintf(line, sizeof line, "pass %d: %s entities=%d bodies=%d faces=%d edges=%d points=%d%s ms=%.2f",
                  pass.number, pass.rendered ? "rendered" : "skipped", pass.counts.entities, pass.counts.bodies,
                  pass.counts.faces, pass.counts.edges, pass.counts.points, redrawn.c_str(), pass.milliseconds);
    return line;
}

RenderSession::RenderSession(const ModelData& data, bool reportMode, bool incremental)
    : edits_(data.edits), model_(data) {
    if (model_.Source() == ModelSource::Part) {
        renderer_.reset(QuorViz::QUORPARTRenderer::MakeRenderer(model_.Part(), &scene_, nullptr));
    } else {
        renderer_.reset(QuorViz::QuorRenderer::MakeRenderer(model_.List(), &scene_, nullptr));
    }
    renderer_->SetReportMode(reportMode);
    renderer_->SetIncrementalPasses(incremental);
}

RenderSession::~RenderSession() = default;

EntityNames RenderSession::Names() const {
    EntityNames names;
    for (const auto& named : model_.Names())
        names.emplace(QuorViz::entityTag(named.second), named.first);
    return names;
}

BodyPlacements RenderSession::Placements() const {
    BodyPlacements placements;
    for (const auto& [entity, shape] : model_.Shapes()) {
        // The frame's origin and axes, placed: the transform's affine map, whatever its form.
        const QELtransf transform = get_owner_transf(entity);
        const QELposition origin = QELposition(0, 0, 0) * transform;
        BodyPlacement& placement = placements[QuorViz::entityTag(entity)];
        placement.shape = shape;
        const QELposition axes[3] = {QELposition(1, 0, 0) * transform, QELposition(0, 1, 0) * transform,
                                     QELposition(0, 0, 1) * transform};
        for (int column = 0; column < 3; ++column) {
            placement.matrix[3 * column] = axes[column].x() - origin.x();
            placement.matrix[3 * column + 1] = axes[column].y() - origin.y();
            placement.matrix[3 * column + 2] = axes[column].z() - origin.z();
        }
        placement.matrix[9] = origin.x();
        placement.matrix[10] = origin.y();
        placement.matrix[11] = origin.z();
    }
    return placements;
}

PassResult RenderSession::RunPass() {
    PassResult pass;
    pass.number = ++passes_;
    std::string diagnostics;
    // The renderer reads no state older than the one it says it recorded (none before it first
    // draws, when it draws everything): the bulletins of the older ones only cost memory.
    DELTA_STATE* needed = renderer_->GetRecordedState();
    if (needed == nullptr || needed->history() != model_.Stream()) needed = model_.ActiveState();
    model_.DropHistoryBefore(needed);
    const auto start = std::chrono::steady_clock::now();
    {
        const QELVizCore::DebugCapture capture;
        pass.rendered = renderer_->Render();
        diagnostics = capture.Text();
    }
    const auto end = std::chrono::steady_clock::now();
    // The renderer writes on its diagnostic stream only when something it drew, or the whole
    // pass, ended in a failure: the scene is then not the model's.
    const std::string failure = FirstLine(diagnostics);
    if (!failure.empty()) throw PassFailure("pass " + std::to_string(pass.number) + " failed: " + failure);
    pass.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    // The host's side of change tracking: what this pass saw is no longer news.
    if (PART* part = model_.Part()) part->clear_modified();
    pass.counts = CountScene(scene_.Root());
    if (renderer_->GetReportMode()) pass.reportedPoints = renderer_->GetReport().pointCount;
    if (renderer_->GetIncrementalPasses()) pass.redrawn = pass.rendered ? renderer_->GetRedrawnCount() : 0;
    return pass;
}

void RenderSession::RunAll(const std::function<void(const PassResult&)>& onPass) {
    onPass(RunPass());
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        model_.ApplyStep(edits_[i], static_cast<int>(i + 1));
        onPass(RunPass());
    }
}

} // namespace QuorVizTool
