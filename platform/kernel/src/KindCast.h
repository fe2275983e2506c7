#pragma once
#include <typeinfo>

/// `dynamic_cast<const T*>(p)` for the kernel's geometry kinds. Geometry is nearly always
/// exactly of the kind asked for, so one type comparison decides the common case; anything else
/// (another kind, a class derived from T) is left to dynamic_cast.
template <typename T, typename Base> const T* kind_cast(const Base* p) {
    if (p != nullptr && typeid(*p) == typeid(T)) return static_cast<const T*>(p);
    return dynamic_cast<const T*>(p);
}
