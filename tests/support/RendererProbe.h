/*
 * Republishes a renderer's protected steps and records through using-declarations, so a test calls
 * the renderer's own code and reads its live state, not a copy. The class template adds no data
 * and overrides nothing, so a probe renders as its base does. Both aliases share the one list of
 * names, so a name listed here has to exist, and be accessible to a derived class, in each
 * renderer that a probe is instantiated for; otherwise that instantiation does not compile.
 */
#pragma once
#include <QuorViz/QUORPARTRenderer.h>
#include <QuorViz/QuorRenderer.h>
#include <type_traits>
#include <utility>

/// Test access to the protected steps and records of the renderers. `Probe<QUORPARTRenderer>`
/// is constructed like the renderer itself.
template <class Renderer> class Probe : public Renderer {
public:
    using Model = std::remove_pointer_t<decltype(std::declval<Renderer&>().GetPart())>;
    // Model is whatever GetPart() returns with the pointer removed, so the parameter type follows
    // the renderer: SceneFixture hands its ListProbe the address of an ENTITY_LIST. GetPart() is
    // named through a plain Renderer&, so it has to be public; protected access would not be
    // enough there.
    Probe(Model* model, QELVizCore::SceneBuilder* sceneBuilder, QELVizCore::RenderId* renderId)
        : Renderer(model, sceneBuilder, renderId) {}

    // Change tracking.
    using Renderer::findModifiedFacesAndEdges;
    using Renderer::getCurrentStateId;
    using Renderer::postRender;
    using Renderer::preRender;
    // Selection and extent.
    using Renderer::computeTessParams;
    using Renderer::getEntitiesToRender;
    // Scene construction and emission.
    using Renderer::renderBody;
    using Renderer::renderBodyEdges;
    using Renderer::renderBodyFaces;
    using Renderer::renderBodyVertices;
    using Renderer::renderEdge;
    using Renderer::renderFace;
    using Renderer::renderFacetBody;
    using Renderer::renderFreeEntity;
    using Renderer::renderPMI;
    using Renderer::renderPoint;
    using Renderer::renderQUORPart;
    using Renderer::renderVertex;
    using Renderer::renderWCS;
    // Identity and colours.
    using Renderer::getEntityById;
    using Renderer::getObjectRGBAColor;
    using Renderer::tagEntity;
    // Model source.
    using Renderer::getEntitiesImpl;
    using Renderer::getHistoryStreamImpl;
    using Renderer::getPartIDImpl;
    using Renderer::isModifiedImpl;
    // Records.
    using Renderer::baseRenderId;
    using Renderer::bodyRenderIds;
    using Renderer::defaultEdgeColor;
    using Renderer::defaultFaceColor;
    using Renderer::defaultVertexColor;
    using Renderer::faceOverrideColor;
    using Renderer::geometryBox;
    using Renderer::hasFaceOverrideColor;
    using Renderer::lastEntityCount;
    using Renderer::lastState;
    using Renderer::lastStateStamp;
    using Renderer::partId;
    using Renderer::partRenderId;
    using Renderer::pmiRenderer;
    using Renderer::publishGeometryBox;
    using Renderer::recordBodyRenderId;
    using Renderer::renderLock;
};

using PartProbe = Probe<QuorViz::QUORPARTRenderer>;
using ListProbe = Probe<QuorViz::QuorRenderer>;
