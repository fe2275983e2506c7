// Planted use: a compiler builtin. The surface check must reject this file.
#include <QuorKernel/EntityList.h>
#include <QuorViz/AQuorRenderer.h>

namespace QuorViz {

void askAhead(const ENTITY_LIST& entities, int index) { __builtin_prefetch(entities[index]); }

} // namespace QuorViz
