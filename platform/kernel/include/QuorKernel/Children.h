#pragma once
#include <cstddef>

/// The entities an entity is made of (a loop's coedges, a shell's faces, ...), in order: a
/// view that owns nothing and stays valid until that entity changes.
template <class T> class quor_children {
public:
    quor_children(T* const* items, std::size_t count) : items_(items), count_(count) {}
    T* const* begin() const { return items_; }
    T* const* end() const { return items_ + count_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    T* front() const { return items_[0]; }
    T* back() const { return items_[count_ - 1]; }
    T* operator[](std::size_t i) const { return items_[i]; }

private:
    T* const* items_;
    std::size_t count_;
};

/// Room inside an entity for the kernel's own record of it (the lists of its children, kept
/// boxes): the kernel places its record there, and only the kernel reads it.
template <std::size_t Bytes> struct quor_record_room { alignas(8) unsigned char bytes[Bytes]; };

/// The kernel's way into the rooms of its entities; defined inside the kernel.
struct quor_kernel_access;
