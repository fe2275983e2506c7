#pragma once
#include "SceneTally.h"
#include "support/ModelBuilder.h"
#include <QELVizCore/SceneBuilder.h>
#include <QuorViz/QUORPARTRenderer.h>
#include <memory>

/// A model, the scene it is rendered into and a renderer over the model's part, as a host has
/// them. Passes run with the model's stream as the kernel's default history (install it with
/// a HistoryStreamGuard around the work), as a host that owns the stream does.
struct RenderedPart {
    ModelBuilder model;
    QELVizCore::SceneBuilder scene;
    std::unique_ptr<QuorViz::QUORPARTRenderer> renderer{
        QuorViz::QUORPARTRenderer::MakeRenderer(&model.Part(), &scene, nullptr)};

    /// One pass that renders: marks the part modified, renders, and clears the flag again as
    /// the host does after a pass. The renderer's result.
    bool RenderAll();
    /// What the scene holds now.
    SceneTally Tally() const { return TallyScene(scene.Root()); }
};
