// Planted use: a construction call only the stand-in offers. The surface check must reject
// this file.
#include <QuorKernel/Api.h>
#include <QuorViz/AQuorRenderer.h>

namespace QuorViz {

BODY* makeBlock() {
    BODY* block = nullptr;
    api_make_cuboid(1.0, 2.0, 3.0, block);
    return block;
}

} // namespace QuorViz
