#pragma once
#include <vector>

class ENTITY;

/// Appends `top` and every entity it owns (sub-topology, geometry, attributes), each once,
/// parents before children in the order of the structure.
void collect_owned(ENTITY* top, std::vector<ENTITY*>& out);
