#pragma once
#include <QELVizCore/SceneBuilder.h>
#include <QuorViz/AQuorRenderer.h>

namespace QuorVizFuzz {

/// Asks `renderer` everything a visualization core asks between passes, for every node of
/// `scene`, and fails the run where an answer breaks the renderer's contract:
/// - a node converts to an entity id (always true);
/// - when `tagsUnique` (no two entities of the model share a tag, so no two sibling nodes share
///   an id): body-level nodes convert to bodies and they and the face, edge and vertex nodes of
///   bodies to their own node id; the part container, body-level nodes with content (hidden
///   entities leave theirs empty) and the face, edge and vertex nodes of bodies convert back to
///   their own path;
/// - a node's tooltip is never empty, and for vertices, edges, faces and bodies it is the label
///   with the target and owner ids;
/// - the highlight set of a node is a fresh array holding just that node;
/// - a finite extent box has low <= high, its centre inside it and a radius >= 0.
void CheckScene(const QELVizCore::SceneBuilder& scene, QuorViz::AQuorRenderer& renderer, bool tagsUnique);

} // namespace QuorVizFuzz
