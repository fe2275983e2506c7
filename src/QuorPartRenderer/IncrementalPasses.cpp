#include "NamedAttributes.h"
#include "RendererPrivate.h"
#include "ShapingKinds.h"
#include <QELVizCore/Contexts.h>
#include <QELVizCore/SceneBuilder.h>
#include <QuorKernel/Api.h>
#include <QuorKernel/Entity.h>
#include <QuorKernel/EntityList.h>
#include <QuorKernel/History.h>
#include <QuorViz/AQuorRenderer.h>
#include <QuorViz/HistoryStreamGuard.h>
#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>

namespace QuorViz {

namespace {

/// The entity a bulletin names: the new one of a creation or change, the old one of a deletion;
/// null for other kinds.
ENTITY* bulletinEntity(const BULLETIN& bulletin) {
    switch (bulletin.type()) {
    case CREATE_BULLETIN:
    case CHANGE_BULLETIN:
        return bulletin.new_entity_ptr();
    case DELETE_BULLETIN:
        return bulletin.old_entity_ptr();
    default:
        return nullptr;
    }
}

/// Sorts the top-level owners of what the bulletins name into those with a record (by place)
/// and the others. False when a collection or a group is among them: their members decide
/// what is rendered, which only a full pass follows.
class ChangeAttribution {
public:
    explicit ChangeAttribution(const TopLevelRecords& records) : records_(records) {}

    bool addBoard(const DELTA_STATE& state) {
        const BULLETIN_BOARD* board = state.bb();
        if (board == nullptr) return true;
        for (const BULLETIN* bulletin = board->start_bulletin(); bulletin != nullptr; bulletin = bulletin->next()) {
            ENTITY* entity = bulletinEntity(*bulletin);
            if (entity == nullptr) continue;
            noteMembership(*bulletin, entity);
            if (!addOwner(entity)) return false;
            // A live entity that faces or edges use: their owners draw it too, in case another
            // entity than its own owner uses it.
            if (bulletin->type() != DELETE_BULLETIN && isFaceLike(entity) && !addUsers(entity)) return false;
        }
        return true;
    }

    /// Whether a creation names an entity without owner: one that may have joined the model.
    bool mayHaveJoined() const { return joined_; }
    /// The places of the records whose own entity a deletion names, each once, in list order:
    /// where a model posts its membership, the entities that left it.
    std::vector<std::size_t> left() {
        std::sort(left_.begin(), left_.end());
        left_.erase(std::unique(left_.begin(), left_.end()), left_.end());
        return left_;
    }

    /// The places of the records with a change, each once, in list order.
    std::vector<std::size_t> touched() {
        std::sort(touched_.begin(), touched_.end());
        touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());
        return touched_;
    }
    const std::unordered_set<const ENTITY*>& strays() const { return strays_; }

private:
    void noteMembership(const BULLETIN& bulletin, ENTITY* entity) {
        if (bulletin.type() == CREATE_BULLETIN && get_owner(entity) == entity) joined_ = true;
        if (bulletin.type() != DELETE_BULLETIN) return;
        const auto record = records_.index.find(entity);
        if (record != records_.index.end()) left_.push_back(record->second);
    }

    bool addOwner(ENTITY* entity) {
        ENTITY* owner = get_owner(entity);
        if (owner == nullptr || is_QELCOLLECTION(owner) || is_QELGROUP(owner)) return false;
        const auto record = records_.index.find(owner);
        if (record != records_.index.end())
            touched_.push_back(record->second);
        else
            strays_.insert(owner);
        return true;
    }

    bool addUsers(ENTITY* entity) {
        ENTITY_LIST users;
        api_get_faces(entity, users, 0, nullptr);
        api_get_edges(entity, users, 0, nullptr);
        users.init();
        while (ENTITY* user = users.next())
            if (!addOwner(user)) return false;
        return true;
    }

    const TopLevelRecords& records_;
    std::vector<std::size_t> touched_;
    std::unordered_set<const ENTITY*> strays_;
    std::vector<std::size_t> left_;
    bool joined_ = false;
};

/// The entities of `list` in order; false when one stands twice.
bool listInOrder(const ENTITY_LIST& list, std::vector<ENTITY*>& out, std::unordered_set<const ENTITY*>& members) {
    out.reserve(static_cast<std::size_t>(list.count()));
    members.reserve(static_cast<std::size_t>(list.count()));
    list.init();
    while (ENTITY* entity = list.next()) {
        if (!members.insert(entity).second) return false;
        out.push_back(entity);
    }
    return true;
}

/// True when `list` holds the recorded entities in their recorded order.
bool sameAsRecorded(const ENTITY_LIST& list, const TopLevelRecords& records) {
    if (static_cast<std::size_t>(list.count()) != records.list.size()) return false;
    std::size_t at = 0;
    list.init();
    while (ENTITY* entity = list.next())
        if (records.list[at++].entity != entity) return false;
    return true;
}

/// Fills the plan's removed, added and order from a list that differs from the records. False
/// when an entity stands twice or the entities both hold are in another order.
bool planListChange(const ENTITY_LIST& list, const TopLevelRecords& records, IncrementalPlan& plan) {
    std::unordered_set<const ENTITY*> members;
    if (!listInOrder(list, plan.order, members)) return false;
    std::vector<char> gone(records.list.size(), 0);
    for (std::size_t at = 0; at < records.list.size(); ++at) {
        if (members.count(records.list[at].entity) != 0) continue;
        gone[at] = 1;
        plan.removed.push_back(at);
    }
    std::size_t kept = 0;
    for (ENTITY* entity : plan.order) {
        const auto record = records.index.find(entity);
        if (record == records.index.end()) {
            plan.added.push_back(entity);
            continue;
        }
        while (kept < gone.size() && gone[kept] != 0)
            ++kept;
        if (kept == gone.size() || record->second != kept) return false;
        ++kept;
    }
    return true;
}

/// The recorded entities but those at the (sorted) places `removed`, in their order.
std::vector<ENTITY*> recordedWithout(const TopLevelRecords& records, const std::vector<std::size_t>& removed) {
    std::vector<ENTITY*> kept;
    kept.reserve(records.list.size() - removed.size());
    auto gone = removed.begin();
    for (std::size_t at = 0; at < records.list.size(); ++at) {
        if (gone != removed.end() && *gone == at) {
            ++gone;
            continue;
        }
        kept.push_back(records.list[at].entity);
    }
    return kept;
}

/// The same extent: the same corners, coordinate by coordinate.
bool sameBox(const QELbox& a, const QELbox& b) {
    const QELposition al = a.low(), ah = a.high(), bl = b.low(), bh = b.high();
    return al.x() == bl.x() && al.y() == bl.y() && al.z() == bl.z() && ah.x() == bh.x() && ah.y() == bh.y() &&
           ah.z() == bh.z();
}

} // namespace

void AQuorRenderer::Private::planFull(AQuorRenderer& renderer) {
    if (!renderer.internals->incremental) return;
    IncrementalPlan& plan = renderer.internals->plan;
    plan = IncrementalPlan();
    plan.kind = IncrementalPlan::Kind::Full;
    plan.owner = std::this_thread::get_id();
}

AQuorRenderer::Private::Planned AQuorRenderer::Private::planChanges(AQuorRenderer& renderer,
                                                                    const ENTITY_LIST* entities,
                                                                    HISTORY_STREAM* modelStream, DELTA_STATE* current) {
    const TopLevelRecords& records = renderer.internals->topLevel;
    DELTA_STATE* recorded = renderer.lastState;
    // A second renderer draws what only a full pass clears: one set now, or one that drew in
    // the last pass and has been taken away since.
    if (!records.usable || records.secondRendererDrew || renderer.pmiRenderer != nullptr || recorded == nullptr ||
        current == nullptr)
        return Planned::No;
    // The bulletins read are the default stream's: a model in another stream, or an entity
    // to draw that posts elsewhere or nowhere, is followed only by full passes. The recorded
    // entities' streams are known from the last pass; only added ones are asked below.
    HISTORY_STREAM* defaultStream = nullptr;
    api_get_default_history(defaultStream);
    if (defaultStream == nullptr || (modelStream != nullptr && modelStream != defaultStream)) return Planned::No;
    if (records.mixedStreams || (records.stream != nullptr && records.stream != defaultStream)) return Planned::No;

    // Every state since the recorded one holds changes made after the last pass; the recorded
    // one does only when it took bulletins after it was recorded, and then only if it had none
    // before (a board lists an entity once per kind, so a later change of an entity named
    // before would not show).
    ChangeAttribution changes(records);
    for (const DELTA_STATE* state = current; state != recorded; state = state->partner()) {
        if (state == nullptr) return Planned::No; // the recorded state is not on the chain
        if (!changes.addBoard(*state)) return Planned::No;
    }
    if (recorded->stamp != renderer.lastStateStamp && (!records.boardEmptyAtRecord || !changes.addBoard(*recorded)))
        return Planned::No;

    IncrementalPlan plan;
    if (entities == nullptr) {
        // The model posts its membership: without a creation of an entity that has no owner,
        // nothing joined, and the entities that left are those whose deletion is posted.
        if (changes.mayHaveJoined()) return Planned::NeedsList;
        plan.removed = changes.left();
        if (plan.removed.size() == records.list.size()) return Planned::NeedsList; // the count rule decides
        if (!plan.removed.empty()) plan.order = recordedWithout(records, plan.removed);
        plan.count = static_cast<int>(records.list.size() - plan.removed.size());
    } else {
        if (!sameAsRecorded(*entities, records) && !planListChange(*entities, records, plan)) return Planned::No;
        plan.count = entities->count();
    }
    for (const ENTITY* entity : plan.added)
        if (entity->history() != defaultStream) return Planned::No;
    const std::unordered_set<const ENTITY*> added(plan.added.begin(), plan.added.end());
    for (const ENTITY* stray : changes.strays())
        if (added.count(stray) == 0) return Planned::No; // a change to nothing this renderer draws
    std::unordered_set<std::uint64_t> addedTags;
    // A collection or group that comes or goes can change which entities are rendered.
    const auto isContainer = [](const ENTITY* entity) { return is_QELCOLLECTION(entity) || is_QELGROUP(entity); };
    for (std::size_t at : plan.removed)
        if (records.list[at].container) return Planned::No; // recorded: the entity may be gone
    for (ENTITY* entity : plan.added) {
        const std::uint64_t tag = renderer.tagEntity(entity);
        if (isContainer(entity) || records.tags.count(tag) != 0 || !addedTags.insert(tag).second) return Planned::No;
    }

    // The removed places are sorted.
    const auto gone = [&plan](std::size_t at) {
        return std::binary_search(plan.removed.begin(), plan.removed.end(), at);
    };
    // A change of kind, id or visibility moves or empties the node: only a full pass is sure.
    const auto stillAsRecorded = [&renderer](const TopLevelRecord& record) {
        return bodyKindOf(record.entity) == record.kind && renderer.tagEntity(record.entity) == record.tag &&
               isHiddenByAttributes(record.entity) != record.shown;
    };
    for (std::size_t at : changes.touched()) {
        if (gone(at)) continue;
        const TopLevelRecord& record = records.list[at];
        plan.changed.insert(record.entity);
        if (!stillAsRecorded(record)) return Planned::No;
        if (record.shown) plan.redraw.push_back(at);
    }
    for (std::size_t at : records.owned)
        if (!gone(at) && !stillAsRecorded(records.list[at])) return Planned::No;
    plan.kind = IncrementalPlan::Kind::Partial;
    plan.owner = std::this_thread::get_id();
    renderer.internals->plan = std::move(plan);
    return Planned::Yes;
}

namespace {

/// The records of the list `plan` was made for: the kept ones moved into the new order, the
/// added ones from `added`; usable again.
void recordList(TopLevelRecords& records, const IncrementalPlan& plan,
                std::unordered_map<const ENTITY*, TopLevelRecord>& added) {
    if (plan.order.empty()) { // the list did not change
        records.usable = true;
        return;
    }
    std::vector<TopLevelRecord> list;
    list.reserve(plan.order.size());
    for (ENTITY* entity : plan.order) {
        const auto record = records.index.find(entity);
        list.push_back(record != records.index.end() ? std::move(records.list[record->second])
                                                     : std::move(added.at(entity)));
    }
    records.assign(std::move(list));
}

} // namespace

bool AQuorRenderer::Private::applyPlan(AQuorRenderer& renderer, const IncrementalPlan& plan,
                                       std::unordered_map<const ENTITY*, TopLevelRecord>& added, int& drawn) {
    QELVizCore::SceneBuilder* scene = renderer.getSceneBuilder();
    const TopLevelRecords& records = renderer.internals->topLevel;
    // Host code runs in every scene call and draw below and may call ClearAll, which empties
    // the records: each record is copied before host code runs, and none is read after a clear.
    const auto cleared = [&self = *renderer.internals, clears = renderer.internals->clears] {
        return self.clears != clears;
    };
    for (std::size_t at : plan.removed) {
        if (cleared()) return false;
        const TopLevelRecord record = records.list[at];
        if (!scene->RemoveNode(record.path)) return false;
        if (!record.shown) continue;
        const std::lock_guard<std::mutex> lock(renderer.internals->recordsLock);
        renderer.bodyRenderIds.erase(QELVizCore::EntityId(record.tag, QELVizCore::ET_BODY, record.tag));
    }
    for (std::size_t at : plan.redraw) {
        if (cleared()) return false;
        const TopLevelRecord record = records.list[at];
        // Reopened first, then emptied: the scene finds the node once.
        const QELVizCore::ReopenContext node(scene, record.path);
        if (!node.IsOK() || !scene->ClearNode(record.path)) return false;
        drawContent(renderer, record.entity, record.kind);
        ++drawn;
    }
    if (cleared()) return false;
    if (plan.added.empty()) return true;
    const QELVizCore::ReopenContext part(scene, renderer.partRenderId);
    if (!part.IsOK()) return false;
    for (ENTITY* entity : plan.added) {
        if (cleared()) return false;
        TopLevelRecord record;
        if (!drawTopLevel(renderer, entity, true, record)) return false;
        if (record.shown) ++drawn;
        added.emplace(entity, std::move(record));
    }
    return !cleared();
}

AQuorRenderer::Private::Redraw AQuorRenderer::Private::redrawChanges(AQuorRenderer& renderer) {
    Private& self = *renderer.internals;
    const IncrementalPlan plan = std::exchange(self.plan, IncrementalPlan());
    const bool ours = plan.owner == std::this_thread::get_id();
    if (ours && plan.kind == IncrementalPlan::Kind::Full) return Redraw::Full;
    TopLevelRecords& records = self.topLevel;
    QELVizCore::SceneBuilder* scene = renderer.getSceneBuilder();
    const bool glyphsHold = records.shownWcs == 0 || sameBox(records.extent, renderer.GetGeometryBox());
    if (ours && plan.kind == IncrementalPlan::Kind::Partial && glyphsHold && scene != nullptr) {
        // Until the records are whole again the renderer counts as having drawn nothing, so a
        // pass that ends in an exception, or in a ClearAll from host code, is followed by a
        // full one.
        renderer.lastState = nullptr;
        renderer.lastStateStamp = -1;
        renderer.lastEntityCount = 0;
        records.usable = false;
        const std::uint64_t clears = self.clears;

        HISTORY_STREAM* stream = nullptr;
        renderer.getHistoryStreamImpl(stream);
        const HistoryStreamGuard history(stream);
        flagView(scene);
        std::unique_ptr<QELVizCore::ConstructionContext> batch;
        if (self.rendersAtRoot) batch = std::make_unique<QELVizCore::ConstructionContext>(scene);
        std::unordered_map<const ENTITY*, TopLevelRecord> added;
        int drawn = 0;
        const bool applied = (batch == nullptr || batch->IsOK()) && applyPlan(renderer, plan, added, drawn);
        if (self.clears != clears) {
            self.redrawn = drawn;
            return Redraw::Ended;
        }
        if (applied) {
            recordList(records, plan, added);
            self.redrawn = drawn;
            self.walkedCount = plan.count;
            return Redraw::Done;
        }
    }
    renderer.ClearAll();
    renderer.ClearReport();
    return Redraw::Full;
}

} // namespace QuorViz
