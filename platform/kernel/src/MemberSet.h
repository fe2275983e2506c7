#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

class ENTITY;

/// The members of a collection or group, in the order they were added, each
/// once, not owned. Adding, finding and removing a member take constant time (a few members
/// are searched in place, a larger set keeps a hash index), so emptying a set of n members one
/// by one costs O(n). Removing leaves a hole that is squeezed out once holes outnumber members
/// or when `items()` is read. One thread changes a set at a time; `items()`, `size()` and
/// `contains()` may be called from several threads while none changes it.
class quor_member_set {
public:
    /// Adds `e` after the others; false (nothing changes) for null or a member already held.
    bool insert(ENTITY* e);
    /// Removes `e`; false when it is not held.
    bool erase(const ENTITY* e);
    bool contains(const ENTITY* e) const { return find(e) != npos; }
    int size() const { return static_cast<int>(items_.size() - holes_); }
    /// The members in order, without holes; the reference stays valid until the set changes.
    const std::vector<ENTITY*>& items() const;
    /// Starts a walk at the first member.
    void init() const { cursor_ = 0; }
    /// The next member of the walk, or null at the end. Members removed during a walk are not
    /// returned and make the walk skip no other member; members added during it come last.
    ENTITY* next() const;

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t find(const ENTITY* e) const; ///< slot of `e`, or npos
    void compact() const;                    ///< squeezes out the holes, keeping order and the walk

    mutable std::vector<ENTITY*> items_;                           // members and holes (null)
    mutable std::unordered_map<const ENTITY*, std::size_t> slots_; // member -> slot, once indexed
    mutable std::size_t holes_ = 0;
    mutable std::size_t cursor_ = 0;
    bool indexed_ = false;
};
