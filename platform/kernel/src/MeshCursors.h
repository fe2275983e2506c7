#pragma once
#include "QuorKernel/Values.h"

/// The cursor rules of the kernel's sequential meshes. Cursors hold plain indices. A cursor on
/// an element reads it; stepping off the last element still succeeds (the cursor then stands
/// one past the end); a cursor past the end or never set cannot step further, and reading it
/// gives a zero value instead of touching memory.
namespace mesh_cursor {

inline const QELposition kNoPosition(0.0, 0.0, 0.0);
inline const QELunit_vector kNoNormal(0.0, 0.0, 0.0);

inline bool within(int index, int count) { return index >= 0 && index < count; }

/// Steps a cursor that stands on one of `count` elements; nonzero when it could step.
inline int step(int& index, int count) {
    if (!within(index, count)) return 0;
    ++index;
    return 1;
}

} // namespace mesh_cursor
