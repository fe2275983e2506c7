#include "ApiChecks.h"
#include "DefaultHistory.h"
#include "EntityIdLock.h"
#include "FaultPoints.h"
#include "QuorKernel/Api.h"
#include "QuorKernel/Entity.h"
#include "QuorKernel/History.h"

#include <mutex>

namespace {
int g_next_kernel_id = 1;
} // namespace

std::mutex& entity_id_lock() {
    // A function-local static is built once, on first use, even when several threads arrive
    // together.
    static std::mutex lock;
    return lock;
}

// Ids are derived data: giving one posts nothing and leaves the part's flag alone. An entity
// that has its id answers without the lock (a render pass asks for every entity's id); only
// the first request takes it, to number the entity and enter it in its stream's table.
outcome api_get_entity_id(ENTITY* e, int& id) {
    if (int err = quor_fault_check("api_get_entity_id")) return outcome(err);
    if (err_mess_type err = entity_error(e)) return outcome(err);
    int known = e->kernel_id();
    if (known < 0) {
        const std::lock_guard<std::mutex> ids(entity_id_lock());
        known = e->kernel_id(); // another thread may have given it meanwhile
        if (known < 0) {
            known = g_next_kernel_id++;
            if (HISTORY_STREAM* stream = e->history()) stream->id_map_rw()[known] = e;
            e->set_kernel_id(known);
        }
    }
    id = known;
    return outcome();
}

outcome api_get_entity_from_id(int id, ENTITY*& e, HISTORY_STREAM* stream) {
    if (int err = quor_fault_check("api_get_entity_from_id")) return outcome(err);
    HISTORY_STREAM* s = stream_or_default(stream);
    if (s == nullptr) return outcome(QUOR_NO_HISTORY);
    const std::lock_guard<std::mutex> lock(entity_id_lock());
    const auto& ids = s->id_map_rw();
    auto it = ids.find(id);
    // An unknown id sets e to null and is not reported as an error.
    e = it == ids.end() ? nullptr : it->second;
    return outcome();
}
