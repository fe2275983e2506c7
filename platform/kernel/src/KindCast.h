#pragma once
#include <type_traits>
#include <typeinfo>

/// `dynamic_cast<const T*>(p)` for the kernel's geometry kinds. Geometry is nearly always
/// exactly of the kind asked for, so one type comparison decides the common case; for a final
/// kind it decides every case (the faceter asks each face and edge for kinds it is not, and a
/// failed dynamic_cast walks the hierarchy comparing type names); anything else (another kind,
/// a class derived from T) is left to dynamic_cast.
template <typename T, typename Base> const T* kind_cast(const Base* p) {
    if (p != nullptr && typeid(*p) == typeid(T)) return static_cast<const T*>(p);
    if constexpr (std::is_final_v<T>) return nullptr;
    return dynamic_cast<const T*>(p);
}
