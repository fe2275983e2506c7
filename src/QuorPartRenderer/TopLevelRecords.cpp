/*
 * Sorts entities into node kinds and keeps, for the entities of the last pass, the records that a
 * later pass compares the model with. assign() starts from clear() and derives the lookups, counts
 * and boxes from the list in one walk, while setExtent() afterwards updates a single place. A
 * place in `list` is also the position in `inRecheck` and in the extent tree, so these must stay
 * the same length.
 */
#include "TopLevelRecords.h"
#include <QuorKernel/Entity.h>
#include <QuorKernel/Values.h>
#include <utility>

namespace QuorViz {

BodyKind bodyKindOf(ENTITY* entity) {
    if (is_FACET_BODY(entity)) return BodyKind::FacetBody;
    if (is_BODY(entity)) return BodyKind::Body;
    if (is_WCS(entity)) return BodyKind::Wcs;
    return get_owner(entity) == entity ? BodyKind::Free : BodyKind::Owned;
}

const char* nodeNameOf(BodyKind kind) {
    switch (kind) {
    case BodyKind::FacetBody:
        return "FACET_BODY";
    case BodyKind::Body:
        return "BODY";
    case BodyKind::Wcs:
        return "WCS";
    case BodyKind::Free:
    case BodyKind::Owned:
        break;
    }
    return "NOBODY";
}

void TopLevelRecords::clear() {
    list.clear();
    index.clear();
    tags.clear();
    owned.clear();
    recheck.clear();
    inRecheck.clear();
    extentTree.assign({});
    stream = nullptr;
    mixedStreams = false;
    shownWcs = 0;
    extent = QELbox();
    boardEmptyAtRecord = false;
    secondRendererDrew = false;
    usable = false;
}

void TopLevelRecords::assign(std::vector<TopLevelRecord> records) {
    clear();
    list = std::move(records);
    usable = true;
    index.reserve(list.size());
    tags.reserve(list.size());
    inRecheck.assign(list.size(), 0);
    std::vector<QELbox> boxes(list.size());
    if (!list.empty()) stream = list.front().entity->history();
    for (std::size_t at = 0; at < list.size(); ++at) {
        const TopLevelRecord& record = list[at];
        // A repeated entity skips the tag insert, which does no harm because the records are then
        // unusable anyway.
        const bool fresh = index.emplace(record.entity, at).second && tags.insert(record.tag).second;
        if (!fresh || record.path.Length() == 0) usable = false;
        if (record.shown && record.kind == BodyKind::Wcs) ++shownWcs;
        if (record.kind == BodyKind::Owned) owned.push_back(at);
        if (record.kind == BodyKind::Owned || !record.extent.known) {
            recheck.push_back(at);
            inRecheck[at] = 1;
        }
        if (record.extent.widens) boxes[at] = record.extent.box;
        if (record.entity->history() != stream) mixedStreams = true;
    }
    // When every entity gives a null stream, the comparison in the loop finds no difference, so
    // that case is caught here.
    if (stream == nullptr && !list.empty()) mixedStreams = true;
    extentTree.assign(boxes);
}

void TopLevelRecords::setExtent(std::size_t at, const ExtentPart& part) {
    list[at].extent = part;
    extentTree.set(at, part.widens ? part.box : QELbox());
    // A place enters `recheck` at most once and stays there even when a later part is known.
    if (part.known || inRecheck[at] != 0) return;
    recheck.push_back(at);
    inRecheck[at] = 1;
}

} // namespace QuorViz
