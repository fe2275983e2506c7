#pragma once
#include "KernelModel.h"
#include <QELVizCore/Ids.h>
#include <QELVizCore/Renderer.h>
#include <QELVizCore/SceneNode.h>
#include <cstdint>
#include <string>

namespace QuorVizTool {

/// Reads "KIND:TARGET[:OWNER]". KIND is vertex, edge, face, body, part or an entity type
/// number. TARGET and OWNER are tags (numbers, as the scene shows them) or entity names of
/// the model (standing for their tags); for vertex, edge and face, TARGET may be "NAME.INDEX",
/// the INDEX-th one of the named entity in the kernel's listing order, whose owner is then
/// the named entity. OWNER defaults to that owner, or else to TARGET. "part" alone names the
/// part itself. Throws InputError "--entity: message".
QELVizCore::EntityId ParseEntityArgument(const std::string& text, const KernelModel& model, std::uint64_t partId);

/// Why `renderer` finds no node for `asked`, for "render id: none (REASON)". The renderer
/// looks for faces, edges and vertices in bodies only; for a free one the reason names the
/// scene node to pick instead: the first node below its top-level node that converts back to
/// it, else that top-level node.
std::string MissingNodeReason(QELVizCore::ARenderer& renderer, const QELVizCore::EntityId& asked,
                              const KernelModel& model, const QELVizCore::SceneNode& root, std::uint64_t partId);

/// What the renderer answers about a picked node: the entity id it converts to, the nodes to
/// highlight and the tooltip, one "label: value" line each (several highlight lines; the
/// tooltip's further lines indented).
std::string DescribeNode(QELVizCore::ARenderer& renderer, const QELVizCore::RenderId& node, std::uint64_t partId);

} // namespace QuorVizTool
