/*
 * Declares the interface through which bridge code reads kernel models and turns them into scene
 * nodes. On the kernel side, api_ functions return an outcome and hand their results back through
 * reference parameters; entities, the bulletins of delta states and meshes are then read through
 * their members. On the scene side, a class derived from ARenderer works with a SceneBuilder:
 * context objects mark out nodes, and geometry items made by the factory are coloured and added.
 * EntityId and RenderId name the same things on the two sides, and Convert translates in both
 * directions.
 */
#pragma once
// The platform surface: everything of the modeling kernel, the visualization core and Win32 that
// the bridge (src/ and include/QuorViz/) may use, declared the way the vendors' headers offer it.
// Nothing else of the two libraries, no compiler builtin and no layout of a platform class is
// used by the bridge; the build checks it:
//
//  - the bridge's sources are compiled (not linked) against headers made from this file, one
//    per include name below, in place of the stand-ins' headers, so a call, member, type or
//    constant that is not declared here does not compile;
//  - a lint rejects compiler builtins and intrinsics, and sizeof / alignof / offsetof of a class
//    declared here (the bridge holds platform objects only through their members);
//  - the stand-ins' own headers are checked to declare everything here with this signature.
//
// Classes carry only the members listed; their data is the vendor's and not declared. Values
// given to constants are the values the bridge relies on. Parameter names are always written.
// One declaration a statement; no templates, no inline bodies.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <ostream>
#include <string>
#include <vector>

// ---- <QuorKernel/Memory.h> ------------------------------------------------------------------

enum QuorMemType : int { QUOR_MEM_GENERAL = 1 };
enum QuorCallKind : int { QUOR_CALL_ARRAY = 10 };

void* quor_allocate(std::size_t bytes, QuorMemType type, QuorCallKind kind, const char* file, int line,
                    int* alloc_index);

// delete[] on a pointer of this type picks the operator below instead of the global one. The type
// has a trivial destructor, so no element destructors run for a block released this way.
struct QUOR_STD_TYPE_OBJECT {
    static void operator delete[](void* block) noexcept;
};

// Classes derived from this one inherit its operator new and delete, so their objects go through
// the kernel's memory functions. The virtual destructor lets delete through a base pointer reach
// the right destructor.
class QUOR_OBJECT {
public:
    static void* operator new(std::size_t bytes);
    // The operators declared in this class hide the global placement new, so new (address) T on a
    // derived class does not compile without a leading ::.
    static void* operator new(std::size_t bytes, QuorMemType type, const char* file, int line, int* alloc_index);
    static void operator delete(void* block) noexcept;
    // Called only when a constructor throws after the matching operator new above; an ordinary
    // delete expression uses the one-argument form.
    static void operator delete(void* block, QuorMemType type, const char* file, int line, int* alloc_index) noexcept;
    virtual ~QUOR_OBJECT();
};

void initialize_mmgr_system();
void terminate_mmgr_system();

// ---- <QuorKernel/Errors.h> ------------------------------------------------------------------

typedef int err_mess_type;

const char* find_err_mess(err_mess_type err);

// Appears only as a pointer that is passed along; it offers nothing to read.
class error_info {};

// The api_ functions below return one by value, so ask ok() before using what a call wrote to its
// reference parameters.
class outcome {
public:
    outcome();
    // Explicit, so a bare error number does not silently turn into an outcome.
    explicit outcome(err_mess_type err, error_info* info = nullptr);
    bool ok() const;
    err_mess_type error_number() const;
    error_info* get_error_info() const;
    void ignore();
};

// Also caught by a handler for std::exception; put the handler for this class first where
// error_number() is needed.
class quor_exception : public std::exception {
public:
    const char* what() const noexcept override;
    err_mess_type error_number() const;
    error_info* get_error_info() const;
};

// Control does not come back to the caller, so code placed after the call never runs, and a
// function may end in it without returning a value.
[[noreturn]] void sys_error(err_mess_type err, error_info* info = nullptr);
bool quor_interrupted();
int get_error_mark();

// Works through its constructor and destructor, so it must be a named local that lives as long as
// the scope it covers; an unnamed temporary would end at its own semicolon.
class exception_save {
public:
    exception_save();
    ~exception_save();
};

class problems_list_prop {
public:
    // Takes a non-const reference, so the return value of an api_ call has to be stored in a
    // variable before it can be passed.
    static void process_result(outcome& result, int type = 1, bool clear = false);
};

void update_from_bb();

// ---- <QuorKernel/Values.h> ------------------------------------------------------------------

class QELtransf {
public:
    // A default one is the identity. With no other constructor declared here, transforms with an
    // effect come from get_owner_transf.
    QELtransf();
};

class QELvector {
public:
    QELvector();
    QELvector(double x, double y, double z);
    double x() const;
    double y() const;
    double z() const;
    double len() const;
};

// Can be passed wherever a QELvector is expected, but is then treated as a plain vector, which
// matters for the transform operators below.
class QELunit_vector : public QELvector {
public:
    QELunit_vector();
    QELunit_vector(double x, double y, double z);
};

class QELposition {
public:
    QELposition();
    QELposition(double x, double y, double z);
    double x() const;
    double y() const;
    double z() const;
    QELposition& operator*=(const QELtransf& t);
};

// The type on the left decides what the transform does: a position is scaled, turned and moved, a
// vector scaled and turned, a unit vector only turned. Under a scaling by 2, (1,0,0) becomes
// (2,0,0) as a vector and stays (1,0,0) as a unit vector. The overload follows the declared type,
// so a unit vector held as a QELvector reference is scaled.
QELposition operator*(const QELposition& p, const QELtransf& t);
QELvector operator*(const QELvector& v, const QELtransf& t);
QELunit_vector operator*(const QELunit_vector& v, const QELtransf& t);
QELvector operator-(const QELposition& a, const QELposition& b);
QELposition operator+(const QELposition& p, const QELvector& v);
// The factor stands on the right only: v * 2 compiles, 2 * v does not.
QELvector operator*(const QELvector& v, double s);
// A zero vector gives a result of length 0, so check the length before using the result as a
// direction.
QELunit_vector normalise(const QELvector& v);

class QELinterval {
public:
    QELinterval();
    double length() const;
};

class QELbox {
public:
    // Makes an empty box, whose corners read as zeros. It is the right start for a union, since
    // joining it with another box gives that box unchanged.
    QELbox();
    // Explicit, so growing a box by a point is written box |= QELbox(p).
    explicit QELbox(const QELposition& p);
    QELbox(const QELposition& a, const QELposition& b);
    QELposition low() const;
    QELposition high() const;
    QELposition mid() const;
    QELinterval x_range() const;
    QELinterval y_range() const;
    QELinterval z_range() const;
    // Takes the smaller low and the larger high on each axis: (1,-1,0) to (3,4,2) joined with the
    // point (-5,0,10) gives (-5,-1,0) to (3,4,10). An empty operand changes nothing.
    QELbox& operator|=(const QELbox& other);
};

// A variable, not a constant: its value is read at run time and cannot be used in a constant
// expression.
extern double QELresabs;

// ---- <QuorKernel/Entity.h> ------------------------------------------------------------------

class HISTORY_STREAM;

class ENTITY : public QUOR_OBJECT {
public:
    // An entity belongs to the stream that was the calling thread's default when it was made.
    HISTORY_STREAM* history() const;
};

// These tests take the base pointer, so use the matching one before a static_cast to the derived
// class; the cast itself checks nothing.
bool is_BODY(const ENTITY* e);
bool is_wire_body(const ENTITY* e);
bool is_FACE(const ENTITY* e);
bool is_LOOP(const ENTITY* e);
bool is_COEDGE(const ENTITY* e);
bool is_EDGE(const ENTITY* e);
bool is_VERTEX(const ENTITY* e);
bool is_APOINT(const ENTITY* e);
bool is_SURFACE(const ENTITY* e);
bool is_CURVE(const ENTITY* e);
bool is_PCURVE(const ENTITY* e);
bool is_WCS(const ENTITY* e);
bool is_FACET_BODY(const ENTITY* e);
bool is_QELCOLLECTION(const ENTITY* e);
bool is_QELGROUP(const ENTITY* e);
bool is_ATTRIB(const ENTITY* e);

// Gives the topmost owner, not the direct one: for a vertex of an edge of a free face it is the
// face.
ENTITY* get_owner(ENTITY* e);
QELtransf get_owner_transf(ENTITY* e);

// ---- <QuorKernel/EntityList.h> --------------------------------------------------------------

class ENTITY_LIST {
public:
    ENTITY_LIST();
    ENTITY_LIST(const ENTITY_LIST& other);
    ENTITY_LIST& operator=(const ENTITY_LIST& other);
    ~ENTITY_LIST();
    int add(ENTITY* e, int check = 1);
    int lookup(const ENTITY* e) const;
    int count() const;
    int iteration_count() const;
    // Iteration is init() and then next() until it returns null. The position is kept in the list
    // even though both are const, so a nested loop over the same list would disturb the outer one,
    // and two threads must not iterate one list at once.
    void init() const;
    ENTITY* next() const;
    ENTITY* operator[](int index) const;
    ENTITY* first() const;
    void clear();
};

// ---- <QuorKernel/Attributes.h> --------------------------------------------------------------

enum : int { ATTRIB_ST_TYPE = 100, ID_ATTRIB_TYPE = 101, ATTRIB_RH_TYPE = 200, ATTRIB_RENDER_TYPE = 201 };

class ATTRIB : public ENTITY {};

class ATTRIB_GEN_NAME : public ATTRIB {};

// api_find_named_attribute returns the base ATTRIB_GEN_NAME, so reading value() takes a downcast,
// valid only if the attribute found is of this class.
class ATTRIB_GEN_INTEGER : public ATTRIB_GEN_NAME {
public:
    int value() const;
};

class ID_ATTRIB : public ATTRIB {
public:
    // Unsigned, while api_get_entity_id gives an int: values above 2147483647 do not fit there.
    unsigned int get_id() const;
};

class material {};

int rh_get_material_transparency(const material* m, double& t);

// Its member function has the same name as the global class material, so the return type needs the
// leading :: to mean the class.
class ATTRIB_RENDER : public ATTRIB {
public:
    ::material* material();
};

// Components are double, while RGBAColor holds whole numbers. Convert them explicitly: a plain
// assignment cuts off the fraction, so 0.9 would become 0.
class rgb_color {
public:
    rgb_color();
    double red() const;
    double green() const;
    double blue() const;
};

// Returns the base class; the caller casts to the class that goes with the type codes it asked
// for.
ATTRIB* find_attrib(const ENTITY* e, int type, int subtype = -1, int subsubtype = -1, int subsubsubtype = -1);

// ---- <QuorKernel/History.h> -----------------------------------------------------------------

enum BULLETIN_TYPE : int { CREATE_BULLETIN = 1, CHANGE_BULLETIN = 2, DELETE_BULLETIN = 3 };

// One link of a chain: start from DELTA_STATE::bb(), then start_bulletin(), and follow next().
// type() tells whether an entity was created, changed or deleted.
class BULLETIN {
public:
    BULLETIN_TYPE type() const;
    ENTITY* new_entity_ptr() const;
    ENTITY* old_entity_ptr() const;
    BULLETIN* next() const;
};

class BULLETIN_BOARD {
public:
    BULLETIN* start_bulletin() const;
};

class DELTA_STATE {
public:
    int stamp;
    DELTA_STATE* partner() const;
    BULLETIN_BOARD* bb() const;
    const char* get_name() const;
};

// Made by the caller and filled by HISTORY_STREAM::list_delta_states; read it by index below
// count().
class DELTA_STATE_LIST {
public:
    DELTA_STATE_LIST();
    int count() const;
    DELTA_STATE* operator[](int i) const;
};

// Streams are made and ended through api_create_history and api_delete_history, not with new and
// delete.
class HISTORY_STREAM {
public:
    void list_delta_states(DELTA_STATE_LIST& out) const;
    void set_distribute_flag(int on);
};

// ---- <QuorKernel/Part.h> --------------------------------------------------------------------

class PART {
public:
    HISTORY_STREAM* history_stream() const;
    int is_modified() const;
    void collect_entities(ENTITY_LIST& out, int flag = 0) const;
};

// ---- <QuorKernel/Geometry.h> ----------------------------------------------------------------

class SURFACE : public ENTITY {};
// Adds no members of its own here. The topology queries accept geometry too and answer for the
// topology that uses it: the curve of a cuboid edge gives 2 faces, 1 edge and 2 vertices.
class CURVE : public ENTITY {};
class PCURVE : public ENTITY {};

// ---- <QuorKernel/Topology.h> ----------------------------------------------------------------

class APOINT : public ENTITY {
public:
    // A reference, not a copy: take a copy before transforming it in place or keeping it longer
    // than the point.
    const QELposition& coords() const;
};

class VERTEX : public ENTITY {
public:
    APOINT* geometry() const;
};

// The topology classes from here to BODY declare no way to their neighbours; go through
// api_get_faces, api_get_edges and api_get_vertices.
class EDGE : public ENTITY {};
class COEDGE : public ENTITY {};
class LOOP : public ENTITY {};
class FACE : public ENTITY {};
class BODY : public ENTITY {};

class WCS : public ENTITY {
public:
    QELposition origin() const;
    QELunit_vector x_axis() const;
    QELunit_vector y_axis() const;
    QELunit_vector z_axis() const;
};

// Counts are in vertices and triangles, not in array elements: 2 triangles have 6 indices.
// Coordinates are double, so they must be copied into a float array for CreateMesh.
class Qel_raw_mesh {
public:
    virtual ~Qel_raw_mesh();
    virtual int vertex_count() const = 0;
    virtual const double* vertex_coordinates() const = 0;
    virtual int triangle_count() const = 0;
    virtual const int* triangle_indices() const = 0;
};

class FACET_BODY : public ENTITY {
public:
    int num_faces() const;
    // Returns a reference, so the mesh is not the caller's to delete.
    const Qel_raw_mesh& get_face_mesh(int i) const;
};

class QELCOLLECTION : public ENTITY {
public:
    // Same pattern as ENTITY_LIST, with the position kept in the collection, so loops over one
    // collection must not be nested.
    void init() const;
    ENTITY* next() const;
};

class QELGROUP : public ENTITY {};

// ---- <QuorKernel/Faceting.h> ----------------------------------------------------------------

struct MESH_NODE {};
struct MESH_POLYGON {};
struct MESH_POLYNODE {};

// Read with small handles that the caller declares: a first_ call sets the handle, a next_ call
// moves it on. Nodes and polygons are walked separately, and polynode_node_index links a polygon's
// corner to its node, so polygons can share nodes.
class SEQUENTIAL_MESH : public QUOR_OBJECT {
public:
    virtual int node_count() const = 0;
    virtual int polygon_count() const = 0;
    virtual int first_node(MESH_NODE& node) const = 0;
    virtual int next_node(MESH_NODE& node) const = 0;
    virtual const QELposition& node_position(const MESH_NODE& node) const = 0;
    virtual const QELunit_vector& node_normal(const MESH_NODE& node) const = 0;
    virtual int first_polygon(MESH_POLYGON& polygon) const = 0;
    virtual int next_polygon(MESH_POLYGON& polygon) const = 0;
    // The number of corners is asked for each polygon, so do not take it to be 3.
    virtual int polygon_node_count(const MESH_POLYGON& polygon) const = 0;
    virtual int first_polynode(const MESH_POLYGON& polygon, MESH_POLYNODE& corner) const = 0;
    virtual int next_polynode(MESH_POLYNODE& corner) const = 0;
    virtual int polynode_node_index(const MESH_POLYNODE& corner) const = 0;
};

SEQUENTIAL_MESH* GetSequentialMesh(FACE* face);

class AF_POINT : public QUOR_OBJECT {
public:
    const QELposition& get_position() const;
    AF_POINT* next(int dir) const;
    // Sets both ends of the run of points, so a walk with next() can stop at last.
    static int find(EDGE* edge, int which, AF_POINT*& first, AF_POINT*& last);
};

class facet_options {};

class facet_options_visualization : public facet_options {
public:
    facet_options_visualization();
};

class MESH_MANAGER : public QUOR_OBJECT {};

// Destroying a manager takes it out of every thread that had it installed, and
// api_get_mesh_manager then gives null there.
class INDEXED_MESH_MANAGER : public MESH_MANAGER {
public:
    INDEXED_MESH_MANAGER();
    ~INDEXED_MESH_MANAGER() override;
};

// ---- <QuorKernel/Api.h> ---------------------------------------------------------------------

class QUOR_OPTIONS;
// Only declared, never defined here, so the bridge cannot create one and leaves the options
// arguments at their null defaults.
class QELbox_options;

// This query and the two below append to out only what it does not hold yet, so a reused list
// mixes results. A null entity or a pattern other than 0 gives an error.
outcome api_get_faces(ENTITY* e, ENTITY_LIST& out, int pattern = 0, QUOR_OPTIONS* ao = nullptr);
outcome api_get_edges(ENTITY* e, ENTITY_LIST& out, int pattern = 0, QUOR_OPTIONS* ao = nullptr);
outcome api_get_vertices(ENTITY* e, ENTITY_LIST& out, int pattern = 0, QUOR_OPTIONS* ao = nullptr);
outcome api_get_entity_box(ENTITY* e, QELposition& low, QELposition& high, QELbox_options* bo = nullptr,
                           QUOR_OPTIONS* ao = nullptr);
outcome api_get_entity_id(ENTITY* e, int& id);
outcome api_get_entity_from_id(int id, ENTITY*& e, HISTORY_STREAM* stream = nullptr);
outcome api_find_named_attribute(ENTITY* e, const char* name, ATTRIB_GEN_NAME*& attrib, QUOR_OPTIONS* ao = nullptr);
// Two separate answers: the outcome tells whether the call worked, found whether there is a
// colour. Check both before using color.
outcome api_rh_get_entity_rgb(ENTITY* e, rgb_color& color, int inherit, int& found);
outcome api_get_active_state(DELTA_STATE*& state, HISTORY_STREAM* stream = nullptr);
outcome api_get_default_history(HISTORY_STREAM*& stream);
// The default belongs to the calling thread, and new entities go into it. Code that changes it for
// a while should read the old one first and put it back afterwards.
outcome api_set_default_history(HISTORY_STREAM* stream);
outcome api_create_history(HISTORY_STREAM*& stream);
// Refused while the stream is some thread's default or the one new threads start with. On success
// its entities go too, so pointers to them become invalid.
outcome api_delete_history(HISTORY_STREAM* stream);
outcome api_note_state(DELTA_STATE*& state, HISTORY_STREAM* stream = nullptr, int delete_if_empty = 0);
outcome api_facet_entity(ENTITY* e, facet_options* fo = nullptr, QUOR_OPTIONS* ao = nullptr);
outcome api_delete_entity_facets(ENTITY* e, int flag = 1, QUOR_OPTIONS* ao = nullptr);
outcome api_facet_edge(EDGE* edge, double tol, double angle, double max_len, int& npts, AF_POINT*& head,
                       QUOR_OPTIONS* ao = nullptr);
// Takes the head of a list, such as the one api_facet_edge returns, and releases the whole list,
// so no pointer into it may be used afterwards.
outcome api_delete_all_AF_POINTs(AF_POINT* head, QUOR_OPTIONS* ao = nullptr);
outcome api_get_mesh_manager(MESH_MANAGER*& mm, QUOR_OPTIONS* ao = nullptr);
// Installs for the calling thread only; a new thread starts with none. Null takes the current
// manager out.
outcome api_set_mesh_manager(MESH_MANAGER* mm, QUOR_OPTIONS* ao = nullptr);

// ---- <QELVizCore/Color.h> -------------------------------------------------------------------

namespace QELVizCore {

struct RGBAColor {
    unsigned short red;
    unsigned short green;
    unsigned short blue;
    unsigned short alpha;
    RGBAColor();
    // With three arguments alpha is 255.
    RGBAColor(unsigned short r, unsigned short g, unsigned short b, unsigned short a = 255);
};

} // namespace QELVizCore

// ---- <QELVizCore/Ids.h> ---------------------------------------------------------------------

namespace QELVizCore {

// The numbers are spelled out and have gaps, 10011 for one, so do not use them as array indices or
// renumber them.
enum EntityType : int {
    ET_UNKNOWN = -1,
    ET_VERTEX = 10000,
    ET_EDGE = 10001,
    ET_FACE = 10002,
    ET_BODY = 10003,
    ET_CLOUD = 10004,
    ET_PMI = 10005,
    ET_VIS = 10006,
    ET_GROUP = 10007,
    ET_LINK = 10008,
    ET_TEXT = 10009,
    ET_VIEWS = 10010,
    ET_CAPTURES = 10012,
    ET_PMI_UNKNOWN = 10100,
    ET_NOTE = 10101,
    ET_DATUM = 10102,
    ET_DIMENSION = 10103,
    ET_GEOMTOL = 10104,
    ET_ROUGHNESS = 10105,
    ET_KVT_GEOMETRY = 11000,
    ET_PART = 40000
};

enum ContainerType : int { CT_PART = 0 };

struct Node {
    // Declared without a value, so it is known only once linked and cannot serve as a case label.
    static const std::uint64_t RootNodeId;
};

class RenderId {
public:
    RenderId();
    std::uint32_t Leading() const;
    // A reference into the id; copy the path if it is needed after Clear() or after the id is
    // gone.
    const std::vector<std::uint64_t>& Path() const;
    std::size_t Length() const;
    void Clear();
    // RenderId has equality but no ordering, and EntityId the reverse, so of the two only EntityId
    // works directly as a std::map key.
    bool operator==(const RenderId& o) const;
};

class EntityId {
public:
    EntityId();
    EntityId(std::uint64_t first, EntityType type, std::uint64_t second);
    std::uint64_t GetFirstId() const;
    EntityType GetType() const;
    std::uint64_t GetSecondId() const;
    bool IsBody() const;
    bool IsFace() const;
    bool IsEdge() const;
    bool IsVertex() const;
    bool IsAnnotation() const;
    bool operator<(const EntityId& o) const;
};

} // namespace QELVizCore

// ---- <QELVizCore/Debug.h> -------------------------------------------------------------------

namespace QELVizCore {

// Defined elsewhere, so the initialiser of a static object may run before this stream exists; do
// not write to it from there.
extern std::ostream dbg;

} // namespace QELVizCore

// ---- <QELVizCore/View.h> --------------------------------------------------------------------

namespace QELVizCore {

class AView3D {
public:
    virtual bool IsReady() const;
    virtual void SetViewFlag(bool on);
};

// The way to the view is SceneBuilder::GetView3DAdapter(), then GetView().
class AView3DAdapter {
public:
    virtual AView3D* GetView() const;
};

} // namespace QELVizCore

// ---- <QELVizCore/RenderingOptions.h> --------------------------------------------------------

namespace QELVizCore {

class RenderingOptions {
public:
    RenderingOptions();
    // Virtual, so a derived class can supply its own colours; an override must repeat the const,
    // or it becomes a separate function.
    virtual RGBAColor GetDefaultFaceColor() const;
    virtual RGBAColor GetDefaultEdgeColor() const;
    virtual RGBAColor GetDefaultVertexColor() const;
};

} // namespace QELVizCore

// ---- <QELVizCore/GeometryItems.h> -----------------------------------------------------------

namespace QELVizCore {

class AGeometryItem {
public:
    virtual ~AGeometryItem();
    void SetColor(const RGBAColor& c);
};

class AGeometryItemFactory {
public:
    // Positions are float, with about 7 significant digits: near 100000 the steps are 1/128, so
    // finer detail in the kernel's doubles is lost there.
    virtual AGeometryItem* CreateMesh(const std::uint64_t& id, const float* positions, const float* normals,
                                      const int* indices, int positionCount, int normalCount, int indexCount,
                                      int flags);
    virtual AGeometryItem* CreatePolyline(const std::uint64_t& id, const float* points, int count);
    virtual AGeometryItem* CreatePoint(const std::uint64_t& id, const float* xyz);
};

} // namespace QELVizCore

// ---- <QELVizCore/SceneBuilder.h> ------------------------------------------------------------

namespace QELVizCore {

class SceneBuilder {
public:
    bool GetCurrentRenderId(RenderId& out);
    bool HasContent() const;
    AView3DAdapter* GetView3DAdapter() const;
    virtual RenderingOptions* GetRenderingOptions();
    virtual bool AddGeometryItem(AGeometryItem* item);
    virtual bool ClearNode(const RenderId& node);
    virtual bool RemoveNode(const RenderId& node);
    // node is passed by non-const reference, so the call may change it; ResolveEntityId goes the
    // other way and leaves the node alone.
    virtual bool ResolveRenderId(RenderId& node, const EntityId& entity, const RGBAColor& ownerColor,
                                 const RGBAColor& entityColor);
    virtual bool ResolveEntityId(const RenderId& node, EntityId& entity);
};

} // namespace QELVizCore

// ---- <QELVizCore/Contexts.h> ----------------------------------------------------------------

namespace QELVizCore {

// Constructors return nothing, so ask IsOK() after making a context. Contexts must be named
// locals: C++ destroys them in reverse order, which ends an inner one before the one around it.
class ASceneBuilderContext {
public:
    virtual ~ASceneBuilderContext();
    bool IsOK() const;
};

class ConstructionContext : public ASceneBuilderContext {
public:
    explicit ConstructionContext(SceneBuilder* builder);
};

class SceneContext : public ASceneBuilderContext {
public:
    // The name type is neither std::wstring nor std::u16string, and text of those types does not
    // convert to it by itself; copy it unit by unit.
    SceneContext(SceneBuilder* builder, std::uint64_t id, const std::basic_string<unsigned short>& name);
};

class ContainerContext : public ASceneBuilderContext {
public:
    ContainerContext(SceneBuilder* builder, std::uint64_t id, const std::basic_string<unsigned short>& name,
                     ContainerType type);
};

class BodyContext : public ASceneBuilderContext {
public:
    BodyContext(SceneBuilder* builder, std::uint64_t id, const std::basic_string<unsigned short>& name);
};

class EntityTypeContext : public ASceneBuilderContext {
public:
    EntityTypeContext(SceneBuilder* builder, EntityType type, const std::basic_string<unsigned short>& name);
};

class EntityContext : public ASceneBuilderContext {
public:
    EntityContext(SceneBuilder* builder, std::uint64_t id, const std::basic_string<unsigned short>& name, bool flag,
                  const RGBAColor& color);
};

// Used only by opt-in incremental passes (AQuorRenderer::SetIncrementalPasses): reopens an
// existing node by its path to redraw it in place. A platform without it keeps them off.
class ReopenContext : public ASceneBuilderContext {
public:
    ReopenContext(SceneBuilder* builder, const RenderId& node);
};

} // namespace QELVizCore

// ---- <QELVizCore/Renderer.h> ----------------------------------------------------------------

namespace QELVizCore {

struct RendererReport {
    std::uint32_t pointCount;
};

class IRendererReportProvider {
public:
    virtual ~IRendererReportProvider();
    // An override must take const bool& as well; with a plain bool it would be a different
    // function and the class would stay abstract.
    virtual void SetReportMode(const bool& on) = 0;
    virtual bool GetReportMode() = 0;
    virtual void ClearReport() = 0;
    // A non-const reference, so the caller can write to the report through it.
    virtual RendererReport& GetReport() = 0;
};

// Abstract: a derived class has to define the functions marked = 0, while Activate comes with a
// default.
class ARenderer : public IRendererReportProvider {
public:
    ARenderer(SceneBuilder* sceneBuilder, RenderId* parent);
    ARenderer(const ARenderer& other);
    ARenderer& operator=(const ARenderer& other);
    ~ARenderer() override;
    void SetReportMode(const bool& on) override;
    bool GetReportMode() override;
    void ClearReport() override;
    RendererReport& GetReport() override;
    virtual bool Render() = 0;
    virtual void ClearAll() = 0;
    // Define both Convert overloads together: declaring only one in a derived class hides the
    // other and leaves the class abstract.
    virtual bool Convert(const EntityId& entity, RenderId& node) = 0;
    virtual bool Convert(const RenderId& node, EntityId& entity) = 0;
    virtual bool ConvertToHighlight(const RenderId& node, RenderId*& nodes, int& count) = 0;
    virtual bool Activate(RenderId& node);
    virtual void GetGeometryCenter(float* out) const = 0;
    virtual float GetGeometryRadius() const = 0;
    // No length is passed, so the callee cannot check the array; the caller must provide enough
    // room.
    virtual void GetGeometryBox(float* out) const = 0;
    virtual std::basic_string<unsigned short> GetToolTip(const RenderId& node) = 0;
    SceneBuilder* getSceneBuilder() const;
    AGeometryItemFactory* getGeometryItemFactory() const;
    AView3DAdapter* getView3DAdapter() const;
    static std::uint64_t getSignedId(std::uint64_t value);

protected:
    // A plain pointer, which does not keep the builder alive.
    SceneBuilder* sceneBuilder;
    RenderId baseRenderId;
};

} // namespace QELVizCore

// ---- <QuorWin32/CriticalSection.h> ----------------------------------------------------------

struct CRITICAL_SECTION {};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
typedef unsigned long DWORD;
typedef int BOOL;

// Must succeed once before the first Enter; a result of 0 means failure. The object must not be
// copied or moved while it is in use.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount);
// The owning thread may enter again without blocking, but each Enter needs its own Leave on that
// same thread.
void EnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
// Call only when no thread is inside or waiting; after that the section must be initialised again
// before use.
void DeleteCriticalSection(LPCRITICAL_SECTION cs);
