// Planted use: a member of a stand-in class that the platform surface does not list. The
// surface check must reject this file.
#include <QuorKernel/Topology.h>
#include <QuorViz/AQuorRenderer.h>

namespace QuorViz {

bool hasLumps(const BODY* body) { return !body->lumps().empty(); }

} // namespace QuorViz
