// Bodies made from a host's topology: building one and faceting it, swept over the number of
// faces at a fixed face size, so the time per triangle shows whether both stay linear. The body
// is a strip of square faces, each a grid of 10 x 10 cells (200 triangles), neighbours sharing
// the edge between them, every edge a polyline of 11 points.
#include <QuorKernel/Accounting.h>
#include <QuorKernel/QuorKernel.h>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kCells = 10;

QELposition strip_point(int face, double u, double v) { return QELposition(face + u, v, 0.0); }

std::vector<QELposition> strip_line(int face, double u0, double v0, double u1, double v1) {
    std::vector<QELposition> points;
    for (int i = 0; i <= kCells; ++i) {
        const double t = static_cast<double>(i) / kCells;
        points.push_back(strip_point(face, u0 + (u1 - u0) * t, v0 + (v1 - v0) * t));
    }
    return points;
}

/// Vertices 2i (bottom) and 2i + 1 (top) at x = i; edge 3i the upright at x = i, 3i + 1 the
/// bottom and 3i + 2 the top of face i.
body_topology_data strip(int faces) {
    body_topology_data data;
    for (int i = 0; i <= faces; ++i) {
        data.vertices.push_back({strip_point(i, 0, 0)});
        data.vertices.push_back({strip_point(i, 0, 1)});
        data.edges.push_back({2 * i, 2 * i + 1, strip_line(i, 0, 0, 0, 1)});
        if (i == faces) break;
        data.edges.push_back({2 * i, 2 * i + 2, strip_line(i, 0, 0, 1, 0)});
        data.edges.push_back({2 * i + 1, 2 * i + 3, strip_line(i, 0, 1, 1, 1)});
    }
    for (int f = 0; f < faces; ++f) {
        body_face_data face;
        for (int r = 0; r <= kCells; ++r) {
            for (int c = 0; c <= kCells; ++c) {
                const QELposition p = strip_point(f, static_cast<double>(c) / kCells, static_cast<double>(r) / kCells);
                face.nodes.insert(face.nodes.end(), {p.x(), p.y(), p.z()});
                face.normals.insert(face.normals.end(), {0.0, 0.0, 1.0});
            }
        }
        for (int r = 0; r < kCells; ++r) {
            for (int c = 0; c < kCells; ++c) {
                const int a = r * (kCells + 1) + c, b = a + 1, d = a + kCells + 1, e = d + 1;
                face.triangles.insert(face.triangles.end(), {a, b, e, a, e, d});
            }
        }
        face.loops.push_back({{3 * f + 1, false}, {3 * f + 3, false}, {3 * f + 2, true}, {3 * f, true}});
        data.faces.push_back(std::move(face));
    }
    return data;
}

void count_triangles(benchmark::State& state, int faces) {
    const double triangles = 2.0 * kCells * kCells * faces;
    state.counters["triangles"] = triangles;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * triangles));
}

/// Builds the body in a stream of its own, which is deleted (untimed) after each iteration;
/// reports the kernel blocks the body holds per face.
void BM_MakeHostBody(benchmark::State& state) {
    const int faces = static_cast<int>(state.range(0));
    const body_topology_data data = strip(faces);
    HISTORY_STREAM* previous = nullptr;
    api_get_default_history(previous);
    long long blocks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HISTORY_STREAM* stream = nullptr;
        api_create_history(stream);
        api_set_default_history(stream);
        const long long before = quor_get_memory_stats().live_blocks;
        state.ResumeTiming();
        BODY* body = nullptr;
        outcome result = api_make_body_from_topology(data, body);
        benchmark::DoNotOptimize(body);
        state.PauseTiming();
        blocks = quor_get_memory_stats().live_blocks - before;
        api_set_default_history(previous);
        api_delete_history(stream);
        state.ResumeTiming();
        if (!result.ok()) {
            state.SkipWithError(find_err_mess(result.error_number()));
            break;
        }
    }
    state.counters["blocks_per_face"] = static_cast<double>(blocks) / faces;
    count_triangles(state, faces);
}

BENCHMARK(BM_MakeHostBody)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// Facets the same body afresh each iteration, which also frees the facets of the one before.
void BM_FacetHostBody(benchmark::State& state) {
    const int faces = static_cast<int>(state.range(0));
    BODY* body = nullptr;
    if (!api_make_body_from_topology(strip(faces), body).ok()) {
        state.SkipWithError("the body could not be made");
        return;
    }
    for (auto _ : state) {
        outcome result = api_facet_entity(body);
        benchmark::DoNotOptimize(result);
        if (!result.ok()) {
            state.SkipWithError(find_err_mess(result.error_number()));
            break;
        }
    }
    count_triangles(state, faces);
    api_del_entity(body);
}

BENCHMARK(BM_FacetHostBody)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
