#include "AfChains.h"
#include "Angles.h"
#include "ApiChecks.h"
#include "CurrentMeshManager.h"
#include "EdgeChains.h"
#include "EntityRecords.h"
#include "Faceter.h"
#include "FaultPoints.h"
#include "KindCast.h"
#include "MeshSurfaceFacets.h"
#include "Prefetch.h"
#include "QuorKernel/Api.h"
#include "QuorKernel/EntityList.h"
#include "QuorKernel/Faceting.h"
#include "QuorKernel/Topology.h"
#include "ThreadScratch.h"
#include "TopologyWalk.h"

#include <cmath>
#include <memory>
#include <utility>

// Faceting works in two phases: every chain and mesh of the call is made first, and only when
// all succeeded are they attached (replacing the old ones), so a failed call leaves the model
// as it was. Chains are made before meshes because faces take their boundary nodes from them.
// Attaching facets is derived data: nothing is posted.

namespace {

/// The faces and edges under an entity, each once, in the order of the structure.
class FacetTargets {
public:
    /// False for an entity that faceting does not cover.
    bool collect(ENTITY* e) {
        const auto add_face = [this](FACE* face) { faces.push_back(face); };
        switch (e->entity_type()) {
        case QUOR_BODY_TYPE:
            for_each_face_below(e, add_face);
            add_face_edges();
            for_each_wire_edge(*static_cast<BODY*>(e), [this](EDGE* edge) { add_edge(edge); });
            return true;
        case QUOR_LUMP_TYPE:
        case QUOR_SHELL_TYPE:
            for_each_face_below(e, add_face);
            add_face_edges();
            return true;
        case QUOR_FACE_TYPE:
            add_face(static_cast<FACE*>(e));
            add_face_edges();
            return true;
        case QUOR_EDGE_TYPE:
            add_edge(static_cast<EDGE*>(e));
            return true;
        default:
            return false;
        }
    }

    /// Keeps, as `body`'s footprint, the stretch of memory its collected objects lie in (the
    /// geometry sized as a plane and a line: a hint need not be exact).
    void keep_footprint(const BODY& body) const {
        std::uintptr_t low = reinterpret_cast<std::uintptr_t>(&body);
        std::uintptr_t high = low + sizeof(BODY);
        const auto widen = [&low, &high](const void* object, std::size_t bytes) {
            quor_memory_span::widen(low, high, object, bytes);
        };
        for (const LUMP* lump : body.lumps()) {
            widen(lump, sizeof(LUMP));
            for (const SHELL* shell : lump->shells())
                widen(shell, sizeof(SHELL));
        }
        for (const FACE* face : faces) {
            widen(face, sizeof(FACE));
            widen(face->geometry(), sizeof(PLANE));
        }
        for (const LOOP* loop : loops_)
            widen(loop, sizeof(LOOP));
        for (const COEDGE* coedge : coedges_)
            widen(coedge, sizeof(COEDGE));
        for (const EDGE* edge : edges) {
            widen(edge, sizeof(EDGE));
            widen(edge->geometry(), sizeof(STRAIGHT));
            for (const VERTEX* vertex : {edge->start(), edge->end()}) {
                widen(vertex, sizeof(VERTEX));
                widen(vertex->geometry(), sizeof(APOINT));
            }
        }
        footprint(body).keep(low, high);
    }

    void clear() {
        recycle(faces);
        recycle(edges);
        recycle(loops_);
        recycle(coedges_);
        recycle(seen_);
    }

    std::vector<FACE*> faces;
    std::vector<EDGE*> edges;

private:
    void add_edge(EDGE* edge) {
        const int fresh = seen_.count();
        if (seen_.add(edge) == fresh) edges.push_back(edge);
    }

    /// The edges of the faces' loops in face, loop and coedge order, gathered one level at a
    /// time, each level's objects asked for whole before any is read: the loads of a level do
    /// not wait on each other, so a body far out of the cache costs a few memory round trips
    /// instead of one per face, loop, coedge and cache line.
    void add_face_edges() {
        gather_level(
            faces, loops_, [](const FACE& face) -> const auto& { return loops_of(face); });
        gather_level(
            loops_, coedges_, [](const LOOP& loop) -> const auto& { return coedges_of(loop); });
        for (const COEDGE* coedge : coedges_)
            prefetch_object(coedge);
        for (const COEDGE* coedge : coedges_)
            prefetch_object(coedge->edge());
        for (const COEDGE* coedge : coedges_)
            add_edge(coedge->edge());
        // What faceting reads next, asked for now, all at once.
        for (const FACE* face : faces)
            prefetch_object(face->geometry());
        for (const EDGE* edge : edges) {
            prefetch_object(edge->geometry());
            prefetch_object(edge->start());
            prefetch_object(edge->end());
            __builtin_prefetch(coedges_of(*edge).data());
        }
    }

    /// Appends the children of every parent to `out` in order, asking for the parents whole
    /// and for their children's arrays (kept apart once they outgrow the parent) first.
    template <class Parents, class Out, class ChildrenOf>
    static void gather_level(const Parents& parents, Out& out, const ChildrenOf& children_of) {
        for (const auto* parent : parents)
            prefetch_object(parent);
        for (const auto* parent : parents)
            __builtin_prefetch(children_of(*parent).data());
        for (const auto* parent : parents) {
            const auto& children = children_of(*parent);
            out.insert(out.end(), children.begin(), children.end());
        }
    }

    std::vector<const LOOP*> loops_;
    std::vector<const COEDGE*> coedges_;
    ENTITY_LIST seen_; // short for most bodies: scanned, no allocation per edge
};

/// The working buffers of one faceting call, kept per thread (ThreadScratch); the meshes
/// left in it when a call fails are freed as it is emptied.
struct FacetCall {
    FacetTargets targets;
    EdgeChains chains;
    std::vector<std::unique_ptr<SEQUENTIAL_MESH>> meshes;

    void clear() {
        targets.clear();
        chains.clear();
        recycle(meshes);
    }
};

/// Facet-point chains made but not yet attached; frees whatever it still holds.
class PendingChains {
public:
    /// Room for `count` chains, so that adding one never fails after it was made.
    explicit PendingChains(std::size_t count) { chains_.reserve(count); }
    PendingChains(const PendingChains&) = delete;
    PendingChains& operator=(const PendingChains&) = delete;
    ~PendingChains() {
        for (const auto& chain : chains_)
            free_af_chain(chain.first);
    }
    void add(const ChainPoints& points) {
        AF_POINT* last = nullptr;
        AF_POINT* first = make_af_chain(points.begin(), points.size(), last);
        chains_.emplace_back(first, last);
    }
    /// Hands chain i to `edge` for good.
    void attach(std::size_t i, EDGE* edge) {
        edge->set_af_points(chains_[i].first, chains_[i].second);
        chains_[i] = {nullptr, nullptr};
    }

private:
    std::vector<std::pair<AF_POINT*, AF_POINT*>> chains_;
};

/// The mesh of `face`: a host's triangulation as it stands, a plane triangulated exactly over
/// its boundary chains, a curved surface gridded to `tol`.
err_mess_type facet_face(const FACE& face, const FacetTolerance& tol, const EdgeChains& chains,
                         std::unique_ptr<SEQUENTIAL_MESH>& out) {
    // Planes first: they are most faces, and each kind asked for in vain costs a comparison of
    // type names.
    const auto* plane = kind_cast<PLANE>(face.geometry());
    const auto* triangulation = plane == nullptr ? kind_cast<MESH_SURFACE>(face.geometry()) : nullptr;
    if (triangulation != nullptr) {
        out = std::make_unique<MeshSurfaceFacets>(*triangulation);
        return QUOR_NO_ERROR;
    }
    auto mesh = std::make_unique<INDEXED_MESH>();
    const err_mess_type err =
        plane != nullptr ? facet_planar_face(face, *plane, chains, *mesh) : facet_curved_face(face, tol, chains, *mesh);
    if (err == QUOR_NO_ERROR) out = std::move(mesh);
    return err;
}

/// Makes and attaches the facets of `call`'s targets; `ahead` takes one step per chain and
/// per mesh made.
err_mess_type facet_targets(FacetCall& call, const FacetTolerance& tol, prefetch_stream& ahead) {
    const FacetTargets& targets = call.targets;
    EdgeChains& chains = call.chains;
    chains.reserve(targets.edges.size());
    for (const EDGE* edge : targets.edges) {
        const int segments = group_segments(edge, tol);
        if (segments < 1) return QUOR_FACET_FAILED;
        chains.add(edge, segments);
        ahead.step();
    }
    std::vector<std::unique_ptr<SEQUENTIAL_MESH>>& meshes = call.meshes;
    meshes.reserve(targets.faces.size());
    for (const FACE* face : targets.faces) {
        std::unique_ptr<SEQUENTIAL_MESH> mesh;
        if (err_mess_type err = facet_face(*face, tol, chains, mesh)) return err;
        meshes.push_back(std::move(mesh));
        ahead.step();
    }
    PendingChains pending(targets.edges.size());
    for (std::size_t i = 0; i < targets.edges.size(); ++i)
        pending.add(chains[i]);

    for (std::size_t i = 0; i < targets.edges.size(); ++i)
        pending.attach(i, targets.edges[i]);
    MESH_MANAGER* manager = current_mesh_manager();
    for (std::size_t i = 0; i < targets.faces.size(); ++i) {
        targets.faces[i]->set_mesh(meshes[i].release());
        if (manager != nullptr) manager->announce_face(targets.faces[i]);
    }
    return QUOR_NO_ERROR;
}

// The longest footprint asked for at once: about the memory of a body of a dozen faces. Beyond
// it the body's objects are spread out or many, and asking for all of them would only crowd
// out what the walk needs first.
constexpr std::size_t kFootprintLimit = 32 * 1024;

/// A start and a length in bytes.
struct Stretch {
    std::uintptr_t low;
    std::size_t bytes;
};

/// The footprint of `body`, empty when it is longer than the limit.
Stretch usable_footprint(const BODY& body) {
    const quor_memory_span& footprint = ::footprint(body);
    const std::size_t bytes = footprint.bytes();
    return {footprint.low(), bytes <= kFootprintLimit ? bytes : 0};
}

/// Asks for the memory `body` took up at its last faceting.
void prefetch_footprint(const BODY& body) {
    const Stretch footprint = usable_footprint(body);
    prefetch_bytes(reinterpret_cast<const void*>(footprint.low), footprint.bytes);
}

/// A stream over as much memory as `body`'s footprint, right after it, in `steps` steps.
/// Bodies built one after another lie one after another in the block store, and a render pass
/// facets them in that order: the next body most likely lies there, and is in the cache when
/// its turn comes.
prefetch_stream memory_after(const BODY& body, std::size_t steps) {
    const Stretch footprint = usable_footprint(body);
    return prefetch_stream(footprint.low + footprint.bytes, footprint.bytes, steps);
}

bool finite_at_least_zero(double v) { return std::isfinite(v) && v >= 0.0; }

} // namespace

outcome api_facet_entity(ENTITY* e, facet_options* fo, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_facet_entity")) return outcome(err);
    if (err_mess_type err = entity_error(e)) return outcome(err);
    const ThreadScratch<FacetCall> call;
    const BODY* body = is_BODY(e) ? static_cast<const BODY*>(e) : nullptr;
    if (body != nullptr) prefetch_footprint(*body);
    if (!call->targets.collect(e)) return outcome(QUOR_WRONG_TYPE);
    prefetch_stream next_body;
    if (body != nullptr) {
        call->targets.keep_footprint(*body);
        next_body = memory_after(*body, call->targets.faces.size() + call->targets.edges.size());
    }
    FacetTolerance tol;
    if (err_mess_type err = resolve_facet_tolerance(fo, e, tol)) return outcome(err);
    return outcome(facet_targets(*call, tol, next_body));
}

outcome api_delete_entity_facets(ENTITY* e, int flag, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_delete_entity_facets")) return outcome(err);
    if (err_mess_type err = entity_error(e)) return outcome(err);
    if (flag != 0 && flag != 1) return outcome(QUOR_BAD_ARGUMENT);
    const ThreadScratch<FacetCall> call;
    FacetTargets& targets = call->targets;
    if (!targets.collect(e)) return outcome(QUOR_WRONG_TYPE);
    for (FACE* face : targets.faces)
        face->set_mesh(nullptr);
    if (flag == 1) {
        for (EDGE* edge : targets.edges)
            edge->set_af_points(nullptr, nullptr);
    }
    return outcome();
}

// `angle` is in degrees, like the normal tolerance of facet options.
outcome api_facet_edge(EDGE* edge, double tol, double angle, double max_len, int& npts, AF_POINT*& head,
                       QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_facet_edge")) return outcome(err);
    if (err_mess_type err = entity_error(edge)) return outcome(err);
    if (!is_EDGE(edge)) return outcome(QUOR_WRONG_TYPE);
    if (!std::isfinite(tol) || tol <= 0.0 || !finite_at_least_zero(angle) || !finite_at_least_zero(max_len)) {
        return outcome(QUOR_BAD_ARGUMENT);
    }
    const int segments = curve_segments(*edge, FacetTolerance{tol, angle * (kPi / 180.0), max_len});
    if (segments < 1) return outcome(QUOR_FACET_FAILED);
    std::vector<QELposition> points;
    append_chain_points(*edge, segments, points);
    AF_POINT* last = nullptr;
    head = make_af_chain(points.data(), points.size(), last);
    npts = segments + 1;
    return outcome();
}

outcome api_delete_all_AF_POINTs(AF_POINT* head, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_delete_all_AF_POINTs")) return outcome(err);
    free_af_chain(head);
    return outcome();
}
