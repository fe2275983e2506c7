// Planted use: the layout of a platform class. The surface check must reject this file.
#include <QuorKernel/Topology.h>
#include <QuorViz/AQuorRenderer.h>

#include <cstddef>

namespace QuorViz {

std::size_t bodyBytes() { return sizeof(BODY); }

} // namespace QuorViz
