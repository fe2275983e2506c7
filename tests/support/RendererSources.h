#pragma once
#include "support/ModelBuilder.h"
#include <QELVizCore/SceneBuilder.h>
#include <QuorViz/QUORPARTRenderer.h>
#include <QuorViz/QuorRenderer.h>
#include <memory>
#include <string>

/// Which model source a renderer reads: the builder's entity list or its part.
enum class Source { List, Part };

inline const char* NameOf(Source source) { return source == Source::List ? "entity list" : "part"; }

/// A renderer over `model` made as a host makes one, with the scene's top level as parent.
inline std::unique_ptr<QuorViz::AQuorRenderer> MakeRenderer(Source source, ModelBuilder& model,
                                                            QELVizCore::SceneBuilder& scene) {
    if (source == Source::List)
        return std::unique_ptr<QuorViz::AQuorRenderer>(
            QuorViz::QuorRenderer::MakeRenderer(&model.List(), &scene, nullptr));
    return std::unique_ptr<QuorViz::AQuorRenderer>(
        QuorViz::QUORPARTRenderer::MakeRenderer(&model.Part(), &scene, nullptr));
}

/// The dump of the scene that one pass of a new renderer builds from `model` as it is now in
/// a scene of its own: what a single thread without faults makes of the model.
inline std::string SceneOnItsOwn(Source source, ModelBuilder& model) {
    QELVizCore::SceneBuilder scene;
    const std::unique_ptr<QuorViz::AQuorRenderer> renderer = MakeRenderer(source, model, scene);
    renderer->Render();
    return scene.Dump();
}
