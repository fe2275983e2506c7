#pragma once
#include <QuorKernel/Values.h>

namespace QuorViz {

/// True when `placement` moves no point: `QELposition * placement` then gives every finite
/// point (x, y, z) as (x + 0.0, y + 0.0, z + 0.0), its zeros positive. Told by the kernel's own
/// operator from the images of the unit axes and of the origin approached with every sign of
/// zero (a negative zero in the translation would keep the sign of a zero coordinate).
bool movesNoPoint(const QELtransf& placement);

} // namespace QuorViz
