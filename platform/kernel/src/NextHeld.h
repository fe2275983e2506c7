#pragma once
#include <cstddef>
#include <vector>

class ENTITY;

/// The walk step of the kernel's lists with holes: the first entity at `cursor` or after it,
/// skipping holes (null), with `cursor` moved past it; null, with `cursor` at the end, when
/// there is none.
inline ENTITY* next_held(const std::vector<ENTITY*>& items, std::size_t& cursor) {
    while (cursor < items.size()) {
        ENTITY* e = items[cursor++];
        if (e != nullptr) return e;
    }
    return nullptr;
}
