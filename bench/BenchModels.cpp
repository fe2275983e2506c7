/*
 * Builds the benchmark models by formula from loop indices, so the same arguments give the same
 * geometry. Kernel calls made directly here go through one check that turns a failed outcome into
 * an exception naming the call. Sizing the sphere is a feedback loop: it sets the process-wide
 * tolerance, facets and counts, then corrects the tolerance from the count.
 */
#include "BenchModels.h"
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

void require(const outcome& result, const char* call) {
    if (!result.ok()) throw std::runtime_error(std::string(call) + " failed: " + find_err_mess(result.error_number()));
}

} // namespace

FACET_BODY* AddGridFacetBody(ModelBuilder& model, int faces, int cells) {
    const int side = cells + 1;
    std::vector<facet_face_data> meshes(static_cast<std::size_t>(faces));
    for (int f = 0; f < faces; ++f) {
        facet_face_data& mesh = meshes[static_cast<std::size_t>(f)];
        mesh.coordinates.reserve(static_cast<std::size_t>(side) * side * 3);
        mesh.triangles.reserve(static_cast<std::size_t>(cells) * cells * 6);
        for (int j = 0; j < side; ++j) {
            for (int i = 0; i < side; ++i) {
                mesh.coordinates.push_back(i);
                mesh.coordinates.push_back(j);
                // Faces lie 10 apart in z and the wave stays within 1 either way, so neighbouring
                // faces cannot touch.
                mesh.coordinates.push_back(f * 10.0 + std::sin(i * 0.05) * std::cos(j * 0.05));
            }
        }
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                // Vertices are stored row by row. With cells = 2, side is 3, and the square at i =
                // 1, j = 0 has corner 1 and triangles (1, 2, 5) and (1, 5, 4), wound alike and
                // sharing the diagonal 1-5.
                const int corner = j * side + i;
                mesh.triangles.insert(mesh.triangles.end(), {corner, corner + 1, corner + side + 1});
                mesh.triangles.insert(mesh.triangles.end(), {corner, corner + side + 1, corner + side});
            }
        }
    }
    return model.FacetBody(meshes);
}

FacetCounts CountFacets(BODY* body) {
    facet_options_visualization options;
    require(api_facet_entity(body, &options), "api_facet_entity");
    FacetCounts counts;
    for (FACE* face : ModelBuilder::Faces(body)) {
        // A face without a mesh adds nothing to the counts.
        if (const SEQUENTIAL_MESH* mesh = GetSequentialMesh(face)) {
            counts.nodes += mesh->node_count();
            counts.triangles += mesh->polygon_count();
        }
    }
    require(api_delete_entity_facets(body), "api_delete_entity_facets");
    return counts;
}

BODY* AddSphereOfAbout(ModelBuilder& model, long long triangles) {
    BODY* sphere = model.Sphere(1.0);
    const double normalTolerance = facet_options_visualization::default_normal_tolerance();
    double relative = facet_options_visualization::default_relative_tolerance();
    // The triangle count of a chordal tolerance goes as its inverse; a few rescaled steps settle it.
    for (int step = 0; step < 12; ++step) {
        facet_options_visualization::set_defaults(relative, normalTolerance);
        const double got = static_cast<double>(CountFacets(sphere).triangles);
        if (got <= 0) throw std::runtime_error("the sphere facets to no triangles");
        const double ratio = got / static_cast<double>(triangles);
        // Leaving before the rescale keeps the tolerance that was just measured in force.
        if (std::fabs(ratio - 1.0) < 0.05) break;
        // Twice the wanted count gives ratio 2, which doubles the tolerance and so roughly halves
        // the next count.
        relative *= ratio;
    }
    return sphere;
}

std::vector<BODY*> AddPlacedBodies(ModelBuilder& model, Shape shape, int count) {
    std::vector<BODY*> bodies;
    bodies.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double x = 1.0 + (i % 3) * 0.25, y = 1.0 + (i % 5) * 0.125, z = 1.0 + (i % 7) * 0.0625;
        BODY* body = shape == Shape::Block ? model.Block(x, y, z) : model.Sheet(x, y);
        // Turned before it is moved, since a later turn would also swing the body's grid offset.
        require(api_transform_entity(body, QELtransf::rotation(i * 0.1, QELvector(1.0, i % 5, 2.0))),
                "api_transform_entity");
        // Rows of 100, layers of 10,000: i = 12345 goes to (135, 69, 3).
        ModelBuilder::Translate(body, QELvector((i % 100) * 3.0, (i / 100 % 100) * 3.0, (i / 10000) * 3.0));
        require(api_rh_set_entity_rgb(body, rgb_color((i % 7) / 6.0, (i % 11) / 10.0, (i % 13) / 12.0)),
                "api_rh_set_entity_rgb");
        bodies.push_back(body);
    }
    return bodies;
}

void SetTag(ENTITY* entity, unsigned id) { require(api_set_id_attribute(entity, id), "api_set_id_attribute"); }
