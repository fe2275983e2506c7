#pragma once
#include "ExtentTree.h"
#include <QELVizCore/Ids.h>
#include <QuorKernel/Values.h>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ENTITY;
class HISTORY_STREAM;

namespace QuorViz {

/// What the body-level node of an entity to render is called and who draws into it.
enum class BodyKind { FacetBody, Body, Wcs, Free, Owned };

BodyKind bodyKindOf(ENTITY* entity);
const char* nodeNameOf(BodyKind kind);

/// One entity's part of the extent as the last extent step found it, kept while incremental
/// passes are on so that an unchanged entity need not be asked again. `known`: its block ended
/// well; `widens`: it adds `box` (a hidden entity, a failed or degenerate box add nothing).
struct ExtentPart {
    QELbox box;
    bool widens = false;
    bool known = false;
};

/// One entity to render as the last pass drew it: its body-level node's id and path, and
/// whether it was shown (a hidden one has an empty node).
struct TopLevelRecord {
    ENTITY* entity = nullptr;
    std::uint64_t tag = 0;
    BodyKind kind = BodyKind::Owned;
    bool shown = false;
    bool container = false; ///< a collection or a group
    QELVizCore::RenderId path;
    ExtentPart extent; ///< its part of the extent of the last pass
};

/// The entities to render of the last pass, in list order, kept while incremental passes are
/// on: what an incremental pass compares the model with. Usable only when the pass drew every
/// node and knew its path, and no entity or id stood twice.
struct TopLevelRecords {
    std::vector<TopLevelRecord> list;
    std::unordered_map<const ENTITY*, std::size_t> index; ///< entity -> its place in `list`
    std::unordered_set<std::uint64_t> tags;
    /// Places of entities that belong to another entity: the bulletins of their attributes
    /// name that owner, so their ids and visibility are checked at every incremental pass.
    std::vector<std::size_t> owned;
    /// Places whose part of the extent is asked again at every pass: those of `owned` (their
    /// box follows their owner's placement) and those whose last extent block failed.
    std::vector<std::size_t> recheck;
    std::vector<char> inRecheck; ///< per place: whether it stands in `recheck`
    /// The union of the records' parts of the extent, in list order.
    ExtentTree extentTree;
    /// The history stream every recorded entity posts in (null when there are none); with
    /// `mixedStreams`, they post in more than one or in none.
    const HISTORY_STREAM* stream = nullptr;
    bool mixedStreams = false;
    std::size_t shownWcs = 0;        ///< shown coordinate systems, whose glyph follows the extent
    QELbox extent;                   ///< the extent the pass drew with
    bool boardEmptyAtRecord = false; ///< the recorded state had no bulletin yet when recorded
    bool secondRendererDrew = false; ///< the pass ran a second renderer, whose nodes only a full pass clears
    bool usable = false;

    /// Forgets everything; not usable.
    void clear();
    /// Forgets everything, then takes the list and builds the index, the ids and the counts;
    /// usable when every record has a path and no entity or id repeats. The state's board and
    /// the extent are postRender's to note.
    void assign(std::vector<TopLevelRecord> records);
    /// Gives the record at `at` its new part of the extent (in the tree too); a part that is
    /// not known is asked again at every pass.
    void setExtent(std::size_t at, const ExtentPart& part);
};

/// What the change test decided for the walk of the same pass, while incremental passes are
/// on. `owner` is the thread whose change test made it: a pass on another thread in between
/// leaves the plan to that thread, and this pass then draws everything.
struct IncrementalPlan {
    enum class Kind { None, Full, Partial };
    Kind kind = Kind::None;
    std::thread::id owner;
    std::vector<std::size_t> redraw;           ///< places in the records of shown entities to redraw
    std::vector<std::size_t> removed;          ///< places in the records of entities no longer to render
    std::vector<ENTITY*> added;                ///< entities to render that have no record, in list order
    std::vector<ENTITY*> order;                ///< the entities to render, when the list changed
    std::unordered_set<const ENTITY*> changed; ///< recorded entities with a change: their extent is asked again
    int count = 0;                             ///< the number of entities to render
};

} // namespace QuorViz
