#pragma once
#include "QuorKernel/Faceting.h"

#include <cstddef>

/// Builds a chain of facet points through the `count` (at least one) `points`, linked first
/// to last; returns its head and sets `last`. Nothing is left allocated when it throws.
AF_POINT* make_af_chain(const QELposition* points, std::size_t count, AF_POINT*& last);

/// Frees `head` and every point after it; null is ignored.
void free_af_chain(AF_POINT* head);
