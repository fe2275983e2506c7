#pragma once
#include <QuorKernel/QuorKernel.h>
#include <initializer_list>
#include <memory>
#include <vector>

/// Builds kernel models for tests. The builder makes a history stream of its own and keeps it
/// the default of the thread that made the builder for its lifetime, so every entity it makes
/// there lives in it (another thread that makes entities installs the stream first). Each maker
/// adds its entity to the model: the builder's PART (in that stream) and its ENTITY_LIST, in the
/// order made. At its end the builder deletes what it made that still exists, then the part,
/// puts the earlier default stream back and deletes its own, so a test that also frees what it
/// rendered leaves the kernel's allocation accounting where it started.
///
/// A kernel call that fails while building throws std::runtime_error naming the call and the
/// kernel's message; GoogleTest reports it as a failure of the test.
class ModelBuilder {
public:
    ModelBuilder();
    ~ModelBuilder();
    ModelBuilder(const ModelBuilder&) = delete;
    ModelBuilder& operator=(const ModelBuilder&) = delete;

    HISTORY_STREAM* Stream() const { return stream_; }
    PART& Part() { return *part_; }
    ENTITY_LIST& List() { return list_; }

    // Bodies, made centred at the origin.
    BODY* Block(double x, double y, double z);
    BODY* Cylinder(double radius, double height);
    BODY* Sphere(double radius);
    /// A planar sheet in the xy plane: one face.
    BODY* Sheet(double width, double height);
    BODY* Wire(const std::vector<QELposition>& points, bool closed = false);
    FACET_BODY* FacetBody(const std::vector<facet_face_data>& faces);
    WCS* Wcs(const QELposition& origin, const QELvector& xAxis, const QELvector& yAxis);

    // Free entities.
    APOINT* Point(const QELposition& at);
    VERTEX* FreeVertex(const QELposition& at);
    EDGE* FreeEdge(const QELposition& from, const QELposition& to);
    FACE* FreeFace(const std::vector<QELposition>& corners);

    // Containers; the members are added in the order given.
    QELCOLLECTION* Collection(std::initializer_list<ENTITY*> members = {});
    QELGROUP* Group(std::initializer_list<ENTITY*> members = {});

    /// Adds an entity that is already in the builder's stream (a body's face, say) to the
    /// model's list; top-level entities go into the part too.
    void AddToModel(ENTITY* entity);
    /// Takes `entity` out of the part and the list; it stays alive and is still deleted at the end.
    void RemoveFromModel(ENTITY* entity);
    /// Deletes a top-level entity now (and takes it out of the model).
    void Delete(ENTITY* entity);

    // Changes.
    static void Translate(ENTITY* entity, const QELvector& by);
    static void AddFlag(ENTITY* entity, const char* name);
    static void AddInteger(ENTITY* entity, const char* name, int value);
    static void AddReal(ENTITY* entity, const char* name, double value);
    /// Closes the active state of the builder's stream and opens a new one; returns the new one.
    DELTA_STATE* NoteState();
    DELTA_STATE* ActiveState() const;

    /// The entities of `list` in its order.
    static std::vector<ENTITY*> Entities(const ENTITY_LIST& list);
    // Topology, in the kernel's order.
    static std::vector<FACE*> Faces(ENTITY* entity);
    static std::vector<EDGE*> Edges(ENTITY* entity);

    /// Two triangles of the unit square in the xy plane shifted by `offset`: one face mesh.
    static facet_face_data UnitSquareMesh(const QELvector& offset = QELvector());

private:
    template <class E> E* Keep(E* entity);

    HISTORY_STREAM* previousDefault_ = nullptr;
    HISTORY_STREAM* stream_ = nullptr;
    std::unique_ptr<PART> part_;
    ENTITY_LIST list_;
    std::vector<ENTITY*> made_;
};
