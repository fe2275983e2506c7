// The kernel stand-in's faceting on its own: a sphere faceted to about 10k, 100k and 1M
// triangles. Each iteration facets afresh, which also frees the mesh of the iteration before.
#include <QuorKernel/QuorKernel.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

/// The chordal tolerance at which a unit sphere's grid of about `triangles` triangles meets
/// the surface: a grid step of 2 pi / sqrt(triangles), half the tolerance per direction.
double tolerance_for(double triangles) {
    const double step = 2.0 * kPi / std::sqrt(triangles);
    return 2.0 * (1.0 - std::cos(step / 2.0));
}

void BM_FacetSphere(benchmark::State& state) {
    BODY* sphere = nullptr;
    if (!api_make_sphere(1.0, sphere).ok()) {
        state.SkipWithError("the sphere could not be made");
        return;
    }
    facet_options_visualization options;
    options.set_surface_tolerance(tolerance_for(static_cast<double>(state.range(0))));
    for (auto _ : state) {
        outcome result = api_facet_entity(sphere, &options);
        benchmark::DoNotOptimize(result);
        if (!result.ok()) {
            state.SkipWithError(find_err_mess(result.error_number()));
            break;
        }
    }
    if (const SEQUENTIAL_MESH* mesh = GetSequentialMesh(sphere->lumps().front()->shells().front()->faces().front())) {
        state.counters["triangles"] = mesh->polygon_count();
        state.counters["nodes"] = mesh->node_count();
        state.SetItemsProcessed(state.iterations() * mesh->polygon_count());
    }
    api_del_entity(sphere);
}

BENCHMARK(BM_FacetSphere)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

/// A free planar face of `state.range(0)` corners, a star whose every other corner is reflex,
/// faceted afresh each iteration.
void BM_FacetPlanarFace(benchmark::State& state) {
    const int corners = static_cast<int>(state.range(0));
    std::vector<QELposition> ring;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2.0 * kPi * i / corners, radius = i % 2 ? 60.0 : 100.0;
        ring.emplace_back(radius * std::cos(angle), radius * std::sin(angle), 0.0);
    }
    FACE* face = nullptr;
    if (!api_make_free_planar_face(ring, face).ok()) {
        state.SkipWithError("the face could not be made");
        return;
    }
    for (auto _ : state) {
        outcome result = api_facet_entity(face);
        benchmark::DoNotOptimize(result);
        if (!result.ok()) {
            state.SkipWithError(find_err_mess(result.error_number()));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * corners);
    api_del_entity(face);
}

BENCHMARK(BM_FacetPlanarFace)->Arg(1000)->Arg(160000)->Unit(benchmark::kMillisecond);

} // namespace
