// Planted use: an internal type of the stand-in. The surface check must reject this file.
#include <QuorKernel/Entity.h>
#include <QuorViz/AQuorRenderer.h>

namespace QuorViz {

int countChildren(const quor_inline_vector<ENTITY*, 2>& children) { return static_cast<int>(children.size()); }

} // namespace QuorViz
