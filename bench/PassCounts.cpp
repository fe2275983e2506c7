// One render pass of a model, for an instruction-counting run (bench/instruction_counts runs it
// under callgrind with collection toggled on CountedPass). The model is built and rendered once
// before, so the counted pass is a host's steady-state pass, not the first one that makes the
// scene. Usage: pass_counts sphere TRIANGLES | facet-body FACES CELLS | blocks COUNT |
// unchanged COUNT. Prints the units the pass covers ("triangles N" or "entities N").
#include "ModelScenes.h"
#include <QuorViz/HistoryStreamGuard.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

/// The pass that is counted: a full pass when `full`, else a pass over the unchanged model.
/// Kept out of line so that the counting run can toggle collection on its name.
[[gnu::noinline]] bool CountedPass(RenderedPart& part, bool full) {
    return full ? part.RenderAll() : part.renderer->Render();
}

namespace {

int usage() {
    std::fprintf(stderr, "usage: pass_counts sphere TRIANGLES | facet-body FACES CELLS | blocks COUNT | "
                         "unchanged COUNT\n");
    return 2;
}

/// Renders `part` once, then runs the counted pass; 0 when both did what they should.
int countPass(RenderedPart& part, bool full, const char* unit, long long units) {
    const QuorViz::HistoryStreamGuard history(part.model.Stream());
    if (!part.RenderAll()) {
        std::fprintf(stderr, "pass_counts: the first pass did not render\n");
        return 1;
    }
    if (CountedPass(part, full) != full) {
        std::fprintf(stderr, "pass_counts: the counted pass did not do what it should\n");
        return 1;
    }
    std::printf("%s %lld\n", unit, units);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string pass = argv[1];
    const int size = std::atoi(argv[2]);
    if (size <= 0) return usage();
    if (pass == "sphere") {
        RenderedPart part;
        BODY* sphere = AddSphereOfAbout(part.model, size);
        return countPass(part, true, "triangles", CountFacets(sphere).triangles);
    }
    if (pass == "facet-body" && argc == 4 && std::atoi(argv[3]) > 0) {
        RenderedPart part;
        const int cells = std::atoi(argv[3]);
        AddGridFacetBody(part.model, size, cells);
        return countPass(part, true, "triangles", 2LL * size * cells * cells);
    }
    if (pass == "blocks" || pass == "unchanged") {
        PlacedScene part(Shape::Block, size);
        return countPass(part, pass == "blocks", "entities", size);
    }
    return usage();
}
