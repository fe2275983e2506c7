#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

class ENTITY;

/// An ordered set of entity pointers with O(1) add and lookup. Removing leaves a hole, so
/// indices stay stable: `count()` includes holes, `iteration_count()` does not, indexing a hole
/// gives null, and `init`/`next` skip holes. Not owning. Copyable.
class ENTITY_LIST {
public:
    ENTITY_LIST() = default;
    ENTITY_LIST(const ENTITY_LIST& other) = default;
    ENTITY_LIST& operator=(const ENTITY_LIST& other) = default;

    /// Adds `e` unless it is null or (with `check` nonzero) already held; returns its index, -1 for null.
    int add(ENTITY* e, int check = 1);
    void add(const ENTITY_LIST& other, int check = 1);
    /// Index of `e`, or -1.
    int lookup(const ENTITY* e) const;
    /// Removes `e`, leaving a hole; returns its former index or -1.
    int remove(const ENTITY* e);
    int count() const { return static_cast<int>(items_.size()); }
    int iteration_count() const { return live_; }
    void init() const { cursor_ = 0; }
    /// The next held entity after the cursor, or null at the end.
    ENTITY* next() const;
    /// Entity at `index`, null for a hole or an index out of range.
    ENTITY* operator[](int index) const;
    /// The first held entity, or null.
    ENTITY* first() const;
    void clear();

private:
    std::vector<ENTITY*> items_;
    std::unordered_map<const ENTITY*, int> index_;
    int live_ = 0;
    mutable std::size_t cursor_ = 0;
};
