/*
 * Draws one body or one free entity into the scene. For a body, renderBody first facets it, then
 * opens the groups for faces, edges and vertices one after the other. Each group is filled by a
 * Private function that picks a base colour and lets addEntityNodes make one node per listed
 * entity. The facets last from facetForDisplay to facets.Now(), so all drawing of the body has to
 * happen between the two. Free entities are drawn without faceting here, and some go straight into
 * their group.
 */
#include "KernelRelease.h"
#include "RendererPrivate.h"
#include "SceneItems.h"
#include "SceneText.h"
#include <QELVizCore/Contexts.h>
#include <QELVizCore/Debug.h>
#include <QELVizCore/RenderingOptions.h>
#include <QuorKernel/Api.h>
#include <QuorKernel/Entity.h>
#include <QuorKernel/EntityList.h>
#include <QuorKernel/Faceting.h>
#include <QuorKernel/Topology.h>
#include <QuorViz/AQuorRenderer.h>
#include <QuorViz/EntityColors.h>
#include <QuorViz/MeshManagerGuard.h>

namespace QuorViz {

namespace {

using QELVizCore::RGBAColor;

/// Facets `body` while a fresh indexed mesh manager is the kernel's; the previous manager is
/// back when this returns, before anything is drawn.
outcome facetForDisplay(BODY* body) {
    // Must outlive the faceting call below; the result is computed before this is destroyed.
    const MeshManagerGuard manager;
    facet_options_visualization options;
    return api_facet_entity(body, &options, nullptr);
}

/// Removes a body's facets: they serve one pass only.
struct DeleteFacets {
    BODY* body;
    outcome operator()() const { return api_delete_entity_facets(body, 1, nullptr); }
};

/// Opens the entity-type group (type, name) in the current node and runs `fill` inside it
/// when it opened; the group is closed before this returns.
template <class Fill>
void inGroup(QELVizCore::SceneBuilder* scene, QELVizCore::EntityType type, const char* name, Fill&& fill) {
    const QELVizCore::EntityTypeContext group(scene, type, sceneText(name));
    // A null builder gives a context that is not OK, so `fill` is then skipped.
    if (group.IsOK()) fill();
}

using Listing = outcome (*)(ENTITY*, ENTITY_LIST&, int, QUOR_OPTIONS*);

/// How the entity nodes of one group are made: their name, the colour each entity's own
/// colour refines, and whether the result is made opaque.
struct NodeStyle {
    const char* name;
    RGBAColor base;
    bool opaque;
};

/// One entity node per entity that `listing` gives for `entity` (its tag, the style's name,
/// its resolved colour), with `emit` drawing into each node that opens.
template <class TagOf, class Emit>
void addEntityNodes(QELVizCore::SceneBuilder* scene, ENTITY* entity, Listing listing, const NodeStyle& style,
                    TagOf&& tagOf, Emit&& emit) {
    ENTITY_LIST entities;
    listing(entity, entities, 0, nullptr);
    // Made once and shared by all nodes of the group.
    const SceneText name = sceneText(style.name);
    entities.init();
    for (ENTITY* member = entities.next(); member != nullptr; member = entities.next()) {
        const std::uint64_t tag = tagOf(member);
        // Starts from the base again for each entity, so one entity's colour does not carry over
        // to the next that has none.
        RGBAColor color = style.base;
        getEntityRGBAColor(member, color);
        // Only alpha changes: (10, 20, 30, 128) becomes (10, 20, 30, 255).
        if (style.opaque) color.alpha = 255;
        // Closed at the end of each round, so the entities become siblings. It is opened after the
        // colour is settled, because node and drawing must use the same one.
        const QELVizCore::EntityContext node(scene, tag, name, true, color);
        if (node.IsOK()) emit(member, color);
    }
}

} // namespace

// Returns false only when faceting fails, and then no group has been opened. The results of the
// three fill steps are not passed on.
bool AQuorRenderer::renderBody(BODY* body) {
    // Set up before the faceting so that both ways out of this method remove the facets.
    KernelRelease<DeleteFacets> facets(DeleteFacets{body}); // also what a failed faceting left
    outcome faceted = facetForDisplay(body);
    if (!faceted.ok()) {
        faceted.ignore();
        QELVizCore::dbg << "AQuorRenderer::renderBody failed :" << find_err_mess(faceted.error_number()) << std::endl;
        facets.Now();
        return false;
    }
    QELVizCore::SceneBuilder* scene = getSceneBuilder();
    inGroup(scene, QELVizCore::ET_FACE, "faces", [&] { renderBodyFaces(body); });
    inGroup(scene, QELVizCore::ET_EDGE, "edges", [&] { renderBodyEdges(body); });
    inGroup(scene, QELVizCore::ET_VERTEX, "vertices", [&] { renderBodyVertices(body); });
    // The three groups are filled and closed by now, so nothing here still reads the facets.
    facets.Now();
    return true;
}

bool AQuorRenderer::renderBodyFaces(BODY* body) { return Private::fillFaceNodes(*this, body); }
bool AQuorRenderer::renderBodyEdges(BODY* body) { return Private::fillEdgeNodes(*this, body); }
bool AQuorRenderer::renderBodyVertices(BODY* body) { return Private::fillVertexNodes(*this, body); }

// Colours are settled from the general to the particular: the default, then the entity's own
// colour, then that of each face. Alpha is kept, so a translucent face stays translucent, unlike
// edges and vertices.
bool AQuorRenderer::Private::fillFaceNodes(AQuorRenderer& renderer, ENTITY* entity) {
    RGBAColor base = renderingOptionsOf(renderer.getSceneBuilder()).GetDefaultFaceColor();
    getEntityRGBAColor(entity, base);
    addEntityNodes(
        renderer.getSceneBuilder(), entity, &api_get_faces, NodeStyle{"f", base, false},
        [&renderer](ENTITY* face) { return renderer.tagEntity(face); },
        [&renderer](ENTITY* face, const RGBAColor& color) { renderer.renderFace(static_cast<FACE*>(face), color); });
    return true;
}

bool AQuorRenderer::Private::fillEdgeNodes(AQuorRenderer& renderer, ENTITY* entity) {
    RGBAColor base = renderingOptionsOf(renderer.getSceneBuilder()).GetDefaultEdgeColor();
    RGBAColor bodyColor;
    // The entity's colour reaches its edges only if it is a wire body. The edges of a red solid
    // therefore start from the default edge colour, and each edge's own colour can still refine
    // that.
    if (getEntityRGBAColor(entity, bodyColor) && is_wire_body(entity)) base = bodyColor;
    addEntityNodes(
        renderer.getSceneBuilder(), entity, &api_get_edges, NodeStyle{"e", base, true},
        [&renderer](ENTITY* edge) { return renderer.tagEntity(edge); },
        [&renderer](ENTITY* edge, const RGBAColor& color) { renderer.renderEdge(static_cast<EDGE*>(edge), color); });
    return true;
}

// The entity's own colour is not looked up as a base here: a vertex starts from the default vertex
// colour.
bool AQuorRenderer::Private::fillVertexNodes(AQuorRenderer& renderer, ENTITY* entity) {
    addEntityNodes(
        renderer.getSceneBuilder(), entity, &api_get_vertices,
        NodeStyle{"v", renderingOptionsOf(renderer.getSceneBuilder()).GetDefaultVertexColor(), true},
        [&renderer](ENTITY* vertex) { return renderer.tagEntity(vertex); },
        [&renderer](ENTITY* vertex, const RGBAColor& color) {
            renderer.renderVertex(static_cast<VERTEX*>(vertex), color);
        });
    return true;
}

// Picks groups by the entity's kind. A kind without a branch draws nothing, and the result is
// still true.
bool AQuorRenderer::renderFreeEntity(ENTITY* entity) {
    QELVizCore::SceneBuilder* scene = getSceneBuilder();
    const QELVizCore::RenderingOptions& defaults = renderingOptionsOf(scene);
    if (is_VERTEX(entity)) {
        // The vertex itself is passed as the entity whose vertices are listed, so it is drawn
        // through the same path as a body's vertices.
        inGroup(scene, QELVizCore::ET_VERTEX, "FREEVERTICES", [&] { Private::fillVertexNodes(*this, entity); });
    } else if (is_APOINT(entity)) {
        // A bare point goes straight into the group, without passing through addEntityNodes.
        inGroup(scene, QELVizCore::ET_VERTEX, "FREEVERTICES", [&] { renderPoint(static_cast<APOINT*>(entity)); });
    } else if (is_EDGE(entity)) {
        // The edge is drawn with the default colour directly in its group; its vertices get nodes
        // in a second group, opened after the first has closed.
        const RGBAColor edgeColor = defaults.GetDefaultEdgeColor();
        inGroup(scene, QELVizCore::ET_EDGE, "FREE_EDGES", [&] { renderEdge(static_cast<EDGE*>(entity), edgeColor); });
        inGroup(scene, QELVizCore::ET_VERTEX, "FREE_EDGES_VERTICES", [&] { Private::fillVertexNodes(*this, entity); });
    } else if (is_FACE(entity)) {
        const RGBAColor faceColor = defaults.GetDefaultFaceColor();
        // As with a free edge, the face goes directly into its group, while its edges and vertices
        // are listed from it into nodes of their own groups.
        inGroup(scene, QELVizCore::ET_FACE, "FREE_FACES", [&] { renderFace(static_cast<FACE*>(entity), faceColor); });
        inGroup(scene, QELVizCore::ET_EDGE, "FREE_FACES_EDGES", [&] { Private::fillEdgeNodes(*this, entity); });
        inGroup(scene, QELVizCore::ET_VERTEX, "FREE_FACES_VERTICES", [&] { Private::fillVertexNodes(*this, entity); });
    }
    return true;
}

} // namespace QuorViz
