#pragma once
#include <QELVizCore/SceneBuilder.h>
#include <string>

namespace QuorVizFuzz {

/// Requires `glb` to be the GLB of `scene` as the tool writes it: a well-formed container
/// that the glTF library reads, one feature per scene node that holds geometry, the outline
/// nodes' runs of feature ids covering them all in order, and every vertex's feature id one
/// of them.
void CheckGlb(const std::string& glb, const QELVizCore::SceneBuilder& scene);

} // namespace QuorVizFuzz
