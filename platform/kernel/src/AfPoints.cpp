/*
 * Builds, finds, replaces and frees the linked chains of facet points that edges own; once
 * set_af_points takes a chain, the edge frees it on replacement.
 */
#include "AfChains.h"

#include "QuorKernel/Topology.h"

// With a null `prev` only the back link changes; otherwise the point is spliced in between `prev`
// and its old successor.
void AF_POINT::link_after(AF_POINT* prev) {
    prev_ = prev;
    if (prev == nullptr) return;
    next_ = prev->next_;
    if (next_ != nullptr) next_->prev_ = this;
    prev->next_ = this;
}

int AF_POINT::find(EDGE* edge, int, AF_POINT*& first, AF_POINT*& last) {
    first = edge != nullptr ? edge->af_first() : nullptr;
    last = first != nullptr ? edge->af_last() : nullptr;
    return first != nullptr ? 1 : 0;
}

void EDGE::set_af_points(AF_POINT* first, AF_POINT* last) {
    AF_POINT* old = af_first_;
    af_first_ = first;
    af_last_ = first != nullptr ? last : nullptr;
    // Passing the current head again keeps the chain and only updates its end.
    if (old != first) free_af_chain(old);
}

AF_POINT* make_af_chain(const QELposition* points, std::size_t count, AF_POINT*& last) {
    AF_POINT* head = nullptr;
    AF_POINT* tail = nullptr;
    try {
        for (std::size_t i = 0; i < count; ++i) {
            auto* point = new AF_POINT(points[i]);
            point->link_after(tail);
            if (head == nullptr) head = point;
            tail = point;
        }
    } catch (...) {
        free_af_chain(head);
        throw;
    }
    last = tail;
    return head;
}

void free_af_chain(AF_POINT* head) {
    while (head != nullptr) {
        // Read before the delete, which ends the point holding it.
        AF_POINT* next = head->next(0);
        delete head;
        head = next;
    }
}
