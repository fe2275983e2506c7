// Writes the tests' STEP assembly (AssemblySample.h) for the browser test.
// Usage: quorviz_cad_sample FILE.step   (exit 77 when occt-misc's samples are missing)
#include "AssemblySample.h"
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorviz_cad_sample FILE.step\n");
        return 2;
    }
    if (CadSampleFolder().empty()) {
        std::fprintf(stderr, "quorviz_cad_sample: occt-misc's sample CAD files are not installed\n");
        return 77;
    }
    return WriteAssemblySample(argv[1]) ? 0 : 1;
}
