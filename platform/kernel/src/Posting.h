#pragma once
#include "QuorKernel/History.h"

/// Records a model change of `e`: a bulletin of `type` in the entity's history stream (none
/// when it has no stream) and the modified flag of the part holding its top-level owner; a
/// change or delete also drops the boxes that owner keeps.
void post_bulletin(ENTITY* e, BULLETIN_TYPE type);
