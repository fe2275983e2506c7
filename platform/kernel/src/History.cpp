#include "QuorKernel/History.h"

#include "AttributeLinks.h"
#include "Deletion.h"
#include "EntityDisposal.h"
#include "EntityIdLock.h"
#include "QuorKernel/Attributes.h"
#include "QuorKernel/Entity.h"

#include <algorithm>

// ---- bulletin boards ---------------------------------------------------------------------

BULLETIN_BOARD::~BULLETIN_BOARD() {
    for (BULLETIN* b = first_; b != nullptr;) {
        BULLETIN* next = b->next();
        delete b;
        b = next;
    }
}

void BULLETIN_BOARD::post(BULLETIN_TYPE type, ENTITY* e) {
    if (type < CREATE_BULLETIN || type > DELETE_BULLETIN || e == nullptr) return;
    // Creations are rare repeats (a part taking an entity in again), so only changes and deletes
    // are looked up: the index stays as small as the edits.
    if (type != CREATE_BULLETIN) {
        int& kinds = posted_[e];
        const int bit = 1 << type;
        if ((kinds & bit) != 0) return; // listed once per entity and kind
        kinds |= bit;
    }
    auto* b = type == DELETE_BULLETIN ? new BULLETIN(type, nullptr, e) : new BULLETIN(type, e, nullptr);
    if (last_ == nullptr) {
        first_ = b;
    } else {
        last_->set_next(b);
    }
    last_ = b;
    ++count_;
}

void BULLETIN_BOARD::close() { std::unordered_map<const ENTITY*, int>().swap(posted_); }

// ---- delta states ------------------------------------------------------------------------

DELTA_STATE::DELTA_STATE(HISTORY_STREAM* stream, DELTA_STATE* partner) : stream_(stream), partner_(partner) {}

BULLETIN_BOARD* DELTA_STATE::bb() const {
    return board_.bulletin_count() == 0 ? nullptr : const_cast<BULLETIN_BOARD*>(&board_);
}

void DELTA_STATE::set_name(const char* name) {
    named_ = name != nullptr;
    name_ = named_ ? name : "";
}

// ---- streams -----------------------------------------------------------------------------

HISTORY_STREAM::HISTORY_STREAM() { states_.push_back(new DELTA_STATE(this, nullptr)); }

// Deletes what is still alive (whole top-level entities, and attributes this stream holds on
// entities of other streams), then frees the states and every entity the stream kept. The
// deletions of its own entities are not posted: nobody can read the bulletins of a stream that
// is going away. (An attribute's owner in another stream still gets its change posted there.)
HISTORY_STREAM::~HISTORY_STREAM() {
    closing_ = true;
    // Deleting a tree takes all of it out of the list, so the roots are gathered first.
    std::vector<ENTITY*> roots;
    for (ENTITY* e = live_first_; e != nullptr; e = e->live_next_) {
        if (e->owner() == nullptr || (is_ATTRIB(e) && e->owner()->history() != this)) roots.push_back(e);
    }
    for (ENTITY* e : roots) {
        if (e->is_deleted()) continue;
        if (e->owner() == nullptr) {
            delete_entity_tree(e);
        } else {
            remove_attribute(static_cast<ATTRIB*>(e));
        }
    }
    for (DELTA_STATE* s : states_)
        delete s;
    for (ENTITY* e : deleted_)
        destroy_entity(e);
    for (ENTITY* e = live_first_; e != nullptr;) {
        ENTITY* next = e->live_next_;
        destroy_entity(e);
        e = next;
    }
}

bool HISTORY_STREAM::is_live(const ENTITY* e) const { return e->live_prev_ != nullptr || live_first_ == e; }

void HISTORY_STREAM::unlink_live(ENTITY* e) {
    if (e->live_prev_ != nullptr) {
        e->live_prev_->live_next_ = e->live_next_;
    } else {
        live_first_ = e->live_next_;
    }
    if (e->live_next_ != nullptr) e->live_next_->live_prev_ = e->live_prev_;
    e->live_prev_ = nullptr;
    e->live_next_ = nullptr;
}

void HISTORY_STREAM::list_delta_states(DELTA_STATE_LIST& out) const {
    out.clear();
    for (DELTA_STATE* s : states_)
        out.add(s);
}

DELTA_STATE* HISTORY_STREAM::note() {
    DELTA_STATE* closed = active_state();
    states_.push_back(new DELTA_STATE(this, closed));
    closed->board_rw().close();
    return closed;
}

bool HISTORY_STREAM::prune_before(const DELTA_STATE* keep) {
    const auto found = std::find(states_.begin(), states_.end(), keep);
    if (found == states_.end()) return false;
    for (auto s = states_.begin(); s != found; ++s)
        delete *s;
    states_.erase(states_.begin(), found);
    states_.front()->forget_partner();
    return true;
}

void HISTORY_STREAM::post(int bulletin_type, ENTITY* e) {
    if (e == nullptr || closing_) return;
    if (bulletin_type == CREATE_BULLETIN && !is_live(e)) {
        e->live_next_ = live_first_;
        if (live_first_ != nullptr) live_first_->live_prev_ = e;
        live_first_ = e;
    }
    DELTA_STATE* active = active_state();
    active->board_rw().post(static_cast<BULLETIN_TYPE>(bulletin_type), e);
    ++active->stamp;
}

void HISTORY_STREAM::adopt_deleted(ENTITY* e) {
    if (e == nullptr || !is_live(e)) return;
    unlink_live(e);
    {
        const std::lock_guard<std::mutex> ids(entity_id_lock());
        if (e->kernel_id() >= 0) ids_.erase(e->kernel_id());
    }
    deleted_.push_back(e);
}
