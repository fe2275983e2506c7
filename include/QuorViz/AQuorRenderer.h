#pragma once
#include "BodyRenderIds.h"
#include "Export.h"
#include <QELVizCore/Color.h>
#include <QELVizCore/Ids.h>
#include <QELVizCore/Renderer.h>
#include <QuorKernel/Values.h>
#include <QuorWin32/CriticalSection.h>
#include <cstdint>
#include <memory>
#include <string>

class ENTITY;
class ENTITY_LIST;
class BODY;
class FACE;
class EDGE;
class VERTEX;
class APOINT;
class WCS;
class FACET_BODY;
class HISTORY_STREAM;
class DELTA_STATE;

namespace QELVizCore {
class SceneBuilder;
}

namespace QuorViz {

/// Renders one kernel model into the scene of one SceneBuilder and answers the visualization
/// core's picking and extent questions about it. Concrete renderers (QuorRenderer over an
/// ENTITY_LIST, QUORPARTRenderer over a PART) are made with their MakeRenderer factories and
/// deleted through this virtual destructor. The host owns the model, the scene builder and the
/// parent render id; the renderer owns only its second (annotation) renderer.
///
/// Threads: Render, ClearAll, the conversions, GetToolTip and the extent queries may be called
/// from any thread; the setters (SetPMIRenderer, SetFaceOverrideColor) while no other thread
/// uses the renderer. The kernel keeps its default history stream and mesh manager for each
/// thread, so the scope guards of a pass (and a host's) change only the calling thread's and
/// take no lock: passes of different renderers on different threads run side by side, and a
/// guard a host holds delays no pass.
///
/// Locks, in the order they are taken (a lock is only ever taken while holding those above it):
///  1. `renderLock` (a recursive critical section, one per renderer): held by `Render` from
///     after the extent step to the end of the pass, by `ClearAll` for its whole run, by
///     GetRecordedState, and briefly by the change test and the extent step to compare with
///     and keep the records (calling no host code but the ClearAll the change test makes). A
///     second renderer that is itself an AQuorRenderer takes its own `renderLock` below its
///     owner's, never above.
///  2. the records lock (one per renderer): held only to copy partId, partRenderId and
///     bodyRenderIds in or out, with no call into other code while it is held.
///  3. the extent lock (one per renderer): held only to copy geometryBox in or out.
/// The conversions, GetToolTip and the extent queries take only 2 or 3, so they never wait for a
/// pass. Host code that runs under `renderLock`: in the walk of a pass, the model-source hooks
/// (getEntitiesImpl, getHistoryStreamImpl, getPartIDImpl), the scene builder's calls and the
/// second renderer's Render; in ClearAll (also the one a pass makes in its change test), the
/// scene builder's RemoveNode and ClearNode and the second renderer's ClearAll. Under no lock
/// of the renderer run the view check (IsReady), the change test's hooks (isModifiedImpl,
/// getEntitiesImpl, getHistoryStreamImpl, postsMembershipImpl, and the second renderer's
/// ClearAll it starts with) and the extent step's hooks: these may also wait for another thread
/// that calls Render or ClearAll of the same renderer. Host code may call any operation of any
/// renderer, and make guards, from anywhere; what it must not do under `renderLock` is wait for
/// another thread that is calling Render or ClearAll of the same renderer.
class QUORVIZ_API AQuorRenderer : public QELVizCore::ARenderer {
public:
    /// Copies every record; the copy gets a lock of its own and no second renderer. The
    /// incremental passes' per-entity records are not copied: the copy's next pass that finds
    /// a change is full.
    AQuorRenderer(const AQuorRenderer& other);
    /// Copies every record; keeps this renderer's own lock and second renderer, and drops its
    /// incremental passes' per-entity records (they were of its own last pass), so its next
    /// pass that finds a change is full.
    AQuorRenderer& operator=(const AQuorRenderer& other);
    /// Deletes the second renderer. Leaves the scene as it is.
    ~AQuorRenderer() override;

    /// Takes ownership of `renderer` (null: none), deleting the one held before unless it is
    /// the same object.
    void SetPMIRenderer(QELVizCore::ARenderer* renderer);
    /// Stores a face override colour; no render step applies it.
    void SetFaceOverrideColor(const QELVizCore::RGBAColor& color);
    /// Opt-in incremental passes (off by default; off, every pass is all or nothing). On, a
    /// pass that finds a change redraws, in place, only the body-level nodes of the shown
    /// top-level entities the kernel's bulletins since the recorded state attribute a change
    /// to, removes the nodes of those that went and adds nodes (after the others) for those
    /// that came; nothing else is faceted or drawn. It falls back to a full pass whenever it
    /// cannot be sure: no usable record of the last pass (none yet, a ClearAll, a pass that
    /// ended early, a copy), the recorded state not on the active state's chain of partners,
    /// changes posted in the recorded state after it was recorded when it already held some,
    /// a model or an entity to draw that is not on the calling thread's default history stream
    /// (the one whose bulletins it reads; an entity on no stream posts none), the model going
    /// from empty to not empty or back, a collection or group that changed, came or went, a
    /// change in which entities are shown or of their ids, a coordinate system shown while the
    /// extent changed, a second renderer set now or run by the last pass, or a change not
    /// attributed to a shown top-level entity. The scene and the records then equal those of a
    /// full pass over the same model, except that nodes added after the others may stand
    /// elsewhere in a full pass's order. A ClearAll from host code during the redraw (from a
    /// scene call) ends it: nothing is recorded and the next pass is full. A pass in which
    /// isModifiedImpl says no and the kernel's active state and its stamp are those recorded
    /// ends at once, without listing the model (so a model whose entities change without its
    /// modified flag or a bulletin, say a list source's, must say it is modified). Where the
    /// whole entity list is still walked: a list source's change test compares the host's list
    /// with the records entry by entry; a model that posts its membership (postsMembershipImpl,
    /// a part) is listed only when a creation names an entity without owner (one made, or taken
    /// into any part of the stream), when every entity left, and in a full pass; an entity of
    /// another stream that such a model takes in is posted in that stream, which the change test
    /// does not read, so a host that does so calls ClearAll before the next pass. Otherwise an
    /// incremental pass costs what the changes touch: the extent step asks again only the
    /// entities it redraws (and listed entities of other entities, and those whose box failed).
    /// Needs the scene builder's ReopenContext. Set while no other thread uses the renderer.
    void SetIncrementalPasses(bool on);
    /// Whether incremental passes are on.
    bool GetIncrementalPasses() const;
    /// How many top-level entities the last pass that ran drew: every shown one in a full
    /// pass, the redrawn and added ones in an incremental pass; 0 before the first pass. Any
    /// thread.
    int GetRedrawnCount() const;
    /// The kernel state the next change test compares with (null when nothing is recorded:
    /// before the first pass, after ClearAll, after a pass that ended early). The change test
    /// reads it and the states after it, so a host that prunes its history passes this state
    /// (or an older one) to api_prune_history, never a newer one; the state is the kernel's.
    /// Waits for a pass or ClearAll on another thread to end.
    DELTA_STATE* GetRecordedState() const;
    /// Fills `list` with the model's entities, unfiltered: a list source makes it a copy of the
    /// host's list (its order and repeated entries kept), a part adds its entities to it.
    void GetEntities(ENTITY_LIST& list) const;
    /// The extent of the last pass (empty before the first), copied under the extent lock.
    /// Any thread.
    QELbox GetGeometryBox() const;
    /// The same box as GetGeometryBox.
    QELbox GetPartBox() const;

    /// Removes the renderer's nodes from the scene and forgets every record of the last pass;
    /// keeps the part id and the extent. Holds `renderLock` throughout (so it waits for a pass
    /// on another thread to end); the records are emptied at one moment under the records lock.
    void ClearAll() override;
    /// One render pass. False when it did not run (view missing or not ready, nothing changed,
    /// a scene node that did not open or whose path the scene builder could not give); true
    /// when it ran, also when it ended in an exception, which is reported as one line on
    /// QELVizCore::dbg. Takes `renderLock` after the extent step, so a ClearAll or a pass on
    /// another thread may run between the change test and the walk.
    ///
    /// The node it draws under: "QUORPart" below the host's node when the parent path has two
    /// or more elements, otherwise "ROOT" inside a construction context. Once a pass has opened
    /// "ROOT", the renderer stays at "ROOT" for every later pass, whatever the length of the
    /// path it then records: "ROOT" and "QUORPart" share the id RootNodeId, so going by the
    /// length alone would open a "QUORPart" beside "ROOT" on the second pass and pile up "PART"
    /// nodes that ClearAll could no longer find.
    bool Render() override;

    /// Entity id -> render path of its node: annotations from the second renderer, bodies and
    /// the part from the records of the last pass, anything else looked up in the model and
    /// resolved by the scene builder. Types 10004 and 10007 give an empty path. False (node
    /// untouched) for type -1, for entities not found, and when there is no scene builder to
    /// resolve the path. Safe beside a pass or ClearAll on another thread: the records are read
    /// at one moment under the records lock, then the model lookup (under a HistoryStreamGuard
    /// of this thread) and the scene builder run under no lock. During a pass, a body not yet
    /// recorded is answered as after ClearAll.
    bool Convert(const QELVizCore::EntityId& entity, QELVizCore::RenderId& node) override;
    /// Render path -> entity id: the second renderer, the part's node, the body records (in
    /// O(log n)), then the scene builder. Always true; `entity` keeps its value when nothing
    /// resolves. An empty path names no node: no record answers it. Safe beside a pass or ClearAll on another thread,
    /// as the other direction; the second renderer and the scene builder are asked under no lock.
    bool Convert(const QELVizCore::RenderId& node, QELVizCore::EntityId& entity) override;
    /// The nodes to highlight for `node`: the second renderer's answer when it gives one,
    /// otherwise a fresh one-element array holding `node`. The caller owns the array and frees
    /// it with delete[]; the previous value of `nodes` is overwritten, not freed. Always true.
    /// Reads no record and takes no lock.
    bool ConvertToHighlight(const QELVizCore::RenderId& node, QELVizCore::RenderId*& nodes, int& count) override;
    /// Writes the centre of the last pass's extent to out[0..2]. Any thread.
    void GetGeometryCenter(float* out) const override;
    /// The longest side of the last pass's extent (not half of it). Any thread.
    float GetGeometryRadius() const override;
    /// Writes the extent's low and high corners to out[0..5]. Any thread.
    void GetGeometryBox(float* out) const override;
    /// "Label\ntarget id: N\nowner id: M" and the other forms; empty when the node does not
    /// convert. Safe from any thread, as the conversion it makes.
    std::basic_string<unsigned short> GetToolTip(const QELVizCore::RenderId& node) override;

protected:
    /// Takes the default face, edge and vertex colours from the scene builder's rendering
    /// options (those of fresh options when it offers none; face green when there is no
    /// builder). Neither pointer is owned; both must outlive the renderer. Holds no record.
    AQuorRenderer(QELVizCore::SceneBuilder* sceneBuilder, QELVizCore::RenderId* renderId);

    // -- 1. Change test (ChangeTracking.cpp). Render calls preRender before taking any lock of
    //    its own; preRender calls the model source's hooks first, under no lock, then takes
    //    `renderLock` to compare them with the records.

    /// Despite its name, decides whether the pass runs and, when it does, clears: true (after a
    /// ClearAll) when the model went from empty to not empty or back, when isModifiedImpl says
    /// so, or when the kernel's active state moved since the last pass (its stamp changed, or
    /// its bulletins name an added, removed or changed face or edge); false (scene untouched)
    /// otherwise. Always clears the second renderer first. Asks isModifiedImpl at every call,
    /// also when the count decides; with incremental passes on, when it says no and the active
    /// state and its stamp are those recorded, returns false without listing the model. Any
    /// thread; the hooks under no lock, the comparison under `renderLock`, so a ClearAll on
    /// another thread lands wholly before or after it.
    virtual bool preRender();
    /// Remembers the kernel's active state, its stamp and the entity count for the next change
    /// test. Called by Render under `renderLock` after a walk that drew.
    virtual void postRender();
    /// Fills the four lists with the faces and edges that the bulletins of `previous` (when
    /// `current` is its partner) show removed or added; a changed face-shaping entity (point,
    /// vertex, curve, coedge, edge, loop, surface, face) puts its faces, and an edge-shaping
    /// one its edges, in both lists. Leaves the lists as they are when either state is null or
    /// both are the same. The lists are the caller's; nothing is locked.
    void findModifiedFacesAndEdges(DELTA_STATE* current, DELTA_STATE* previous, ENTITY_LIST& removedFaces,
                                   ENTITY_LIST& addedFaces, ENTITY_LIST& removedEdges, ENTITY_LIST& addedEdges);
    /// The name of the newest delta state of the model's history stream; empty when there is
    /// no stream, no state or no name.
    std::string getCurrentStateId();

    // -- 2. Selection (EntitySelection.cpp).

    /// Empties `result` and fills it with the model's entities (getEntitiesImpl) minus the
    /// members of every collection whose ATTRIB_XQUOR_GROUP_TYPE is 3, wherever in the list
    /// the collection stands. The list is the caller's; nothing is locked.
    void getEntitiesToRender(ENTITY_LIST& result);

    // -- 3. Extent (ModelExtent.cpp).

    /// Despite its name, computes the extent: the box of every shown entity to render
    /// (attributes, collections and groups left out; facet bodies from their mesh vertices,
    /// others from the kernel's box unless degenerate), each under a kernel error trap whose
    /// outcome goes to the kernel's problem list, all under a HistoryStreamGuard of the
    /// model's stream; then publishes it (publishGeometryBox). Always true. Called by Render
    /// before `renderLock`, so it takes no lock but the extent lock; with incremental passes on,
    /// it also takes `renderLock` to read the pass's plan and keep each entity's part of the
    /// extent (no host code runs under it there).
    bool computeTessParams();

    // -- 4. The walk (PartTraversal.cpp). Render runs it under `renderLock`, inside the
    //    "QUORPart" or "ROOT" node (RenderDriver.cpp).

    /// Walks the model into a "PART" container in the current node: records the part id (on
    /// the first pass into an empty scene) and the container's path, then opens one
    /// body-level node per entity to render ("BODY", "FACET_BODY", "WCS" or "NOBODY", id the
    /// entity's tag), records each shown one's path and draws it with the step of its kind;
    /// hidden entities get an empty node. False only when the "PART" container does not open
    /// (nothing walked: the pass then counts as not run, like an unopened scene node);
    /// otherwise true, whatever the steps below returned.
    bool renderQUORPart();
    /// Runs the second renderer's Render; true when there is none. Called after the walk.
    bool renderPMI();

    // -- 5. Bodies (BodyRendering.cpp), each drawing into the body-level node just opened.

    /// Facets `body` under a MeshManagerGuard, draws the "faces", "edges" and "vertices" groups
    /// and deletes the facets again (also when a step throws). False, with one line on
    /// QELVizCore::dbg and nothing drawn, when the faceting fails; otherwise true.
    bool renderBody(BODY* body);
    /// A free vertex, point, edge or face: its geometry in a "FREE..." group, then the groups
    /// of its vertices (and edges). Other entities draw nothing. Always true.
    bool renderFreeEntity(ENTITY* entity);
    /// One entity node "f" per face of `body`, coloured by the options' face colour refined by
    /// the body's and then the face's own colour, each drawn by renderFace. Always true.
    bool renderBodyFaces(BODY* body);
    /// One opaque entity node "e" per edge, coloured by the options' edge colour (a wire
    /// body's own colour instead), refined by the edge's own, each drawn by renderEdge. Always
    /// true.
    bool renderBodyEdges(BODY* body);
    /// One opaque entity node "v" per vertex, coloured by the options' vertex colour refined by
    /// the vertex's own, each drawn by renderVertex. Always true.
    bool renderBodyVertices(BODY* body);

    // -- 6. Geometry items, each added to the current node, which owns it from then on.

    /// (FaceMeshes.cpp) One mesh item of the face's facets, placed by its owner's transform;
    /// a free face without facets is faceted here and keeps them. False for null, no facets,
    /// an unreadable mesh or a refused item; an exception is reported on QELVizCore::dbg.
    bool renderFace(FACE* face, const QELVizCore::RGBAColor& color);
    /// (EdgePolylines.cpp) One polyline item of the edge's stored facet points, or else of a
    /// chain the kernel makes for this call and gets back. False for null, no points or a
    /// refused item; an exception is reported on QELVizCore::dbg.
    bool renderEdge(EDGE* edge, const QELVizCore::RGBAColor& color);
    /// (VerticesAndPoints.cpp) One point item at the vertex's point, placed by its owner's
    /// transform, counted in the report when reporting is on. False for null, no point or no
    /// item (a line on QELVizCore::dbg).
    bool renderVertex(VERTEX* vertex, const QELVizCore::RGBAColor& color);
    /// (VerticesAndPoints.cpp) Opens an opaque entity node "v" for the point (the options'
    /// vertex colour refined by its own) and adds its point item. False for null, a node that
    /// does not open or no item.
    bool renderPoint(APOINT* point);
    /// (FacetBodies.cpp) A "faces" group with one mesh item per face mesh (ids 1, 2, ...),
    /// placed by the owner's transform, in the body's colour. False when the group does not
    /// open or the body has no face. A kernel error ends it with a line on QELVizCore::dbg
    /// and is then raised again (as is a pending interrupt) for the caller's handler.
    bool renderFacetBody(FACET_BODY& body);
    /// (CoordinateSystemGlyph.cpp) Three axis nodes "X", "Y", "Z" (red, green, blue), each a
    /// line from the origin a hundredth of the extent's diagonal long (at least 1). False only
    /// for null.
    bool renderWCS(WCS* wcs);

    // -- Identity and colour, used by the steps above and the conversions.

    /// (EntityTag.cpp) The entity's node id, by the rule of entityTag (EntityTag.h): its
    /// ID_ATTRIB id when it has one, else its kernel id + 1. Any thread.
    std::uint64_t tagEntity(ENTITY* entity) const;
    /// (EntityTags.cpp) Finds the body (and, for a face, edge or vertex id, the entity of it)
    /// that `id` names among the model's bodies by tag. False, outputs untouched, when none
    /// matches. Reads the model: the caller installs its history stream. A body the last pass
    /// drew, under a tag no other body it drew carries, is found in constant time until the
    /// next pass (as long as it is not deleted and keeps its tag), as its record answers for
    /// it; any other is looked for by a walk over the model's bodies in list order.
    bool getEntityById(const QELVizCore::EntityId& id, ENTITY*& owner, ENTITY*& target) const;
    /// (EntityColors.cpp) Sets `color` to the entity's own rgb colour, opaque, and returns true;
    /// false (colour untouched) for null or an entity without one. `isDefault` is always set
    /// false.
    bool getObjectRGBAColor(ENTITY* entity, QELVizCore::RGBAColor& color, bool& isDefault) const;

    // -- The model source, supplied by each concrete renderer.

    /// Appends the model's entities to `out`. Called in the change test and the extent step
    /// (under no lock of the renderer), in the walk (under `renderLock`) and by GetEntities,
    /// from the calling thread.
    virtual void getEntitiesImpl(ENTITY_LIST& out) const = 0;
    /// Sets `out` to the model's history stream; leaves it untouched when there is none.
    /// Called in the change test and the extent step (under no lock of the renderer), in the
    /// walk (under `renderLock`) and by the conversions.
    virtual void getHistoryStreamImpl(HISTORY_STREAM*& out) const = 0;
    /// True when the model says it changed since the last pass. Called by the change test,
    /// under no lock of the renderer.
    virtual bool isModifiedImpl() const = 0;
    /// The part id the "PART" container takes (0: none yet).
    virtual std::uint64_t getPartIDImpl() const = 0;
    /// True when every change of which entities getEntitiesImpl gives is posted on the model's
    /// history stream: a creation bulletin for an entity that joins the model, a deletion
    /// bulletin for one that leaves it. With incremental passes on, the change test then lists
    /// the model only when a creation names an entity without owner (one that may have joined),
    /// when every entity left, or when nothing it follows changed but the count may have. The
    /// default is false (a list source: the host's list changes without a bulletin). Called by
    /// the change test with incremental passes on, under no lock of the renderer.
    virtual bool postsMembershipImpl() const;

    // -- The records (AQuorRenderer.cpp): partId, partRenderId and bodyRenderIds are read by
    //    the conversions, from any thread, under the records lock. A derived class that
    //    changes them while conversions may run on another thread does it through these two;
    //    directly, only where none can.

    /// Records the path of a shown body-level node in bodyRenderIds, under the records lock.
    void recordBodyRenderId(const QELVizCore::EntityId& key, const QELVizCore::RenderId& path);
    /// Sets partId and partRenderId, under the records lock.
    void recordPart(std::uint64_t id, const QELVizCore::RenderId& path);
    /// (ModelExtent.cpp) Replaces the extent box under the extent lock.
    void publishGeometryBox(const QELbox& box);

    /// The "PART" container's id and path.
    std::uint64_t partId;
    QELVizCore::RenderId partRenderId;
    /// The extent of the last pass; read it with GetGeometryBox, write it with
    /// publishGeometryBox.
    QELbox geometryBox;
    /// The scene builder's default colours, taken at construction.
    QELVizCore::RGBAColor defaultFaceColor;
    QELVizCore::RGBAColor defaultEdgeColor;
    QELVizCore::RGBAColor defaultVertexColor;
    /// What SetFaceOverrideColor stored, and whether it was called.
    QELVizCore::RGBAColor faceOverrideColor;
    bool hasFaceOverrideColor;
    /// What the change test compares against: the kernel's active state, its stamp and the
    /// entity count after the last pass (null, -1 and 0 after ClearAll). Not owned.
    DELTA_STATE* lastState;
    int lastStateStamp;
    int lastEntityCount;
    /// The second (annotation) renderer; owned.
    QELVizCore::ARenderer* pmiRenderer;
    /// The body-level nodes of the last pass.
    BodyRenderIds bodyRenderIds;
    /// Serialises passes and ClearAll; lock 1 of the order above.
    CRITICAL_SECTION renderLock;

private:
    /// The renderer's private machinery (the records and extent locks, the node it draws
    /// under, the group fillers), defined in the library's sources.
    struct Private;
    std::unique_ptr<Private> internals;
};

} // namespace QuorViz
