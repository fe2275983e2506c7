#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

class ENTITY;

/// An ordered set of entity pointers with O(1) add, lookup and remove. Removing leaves a hole,
/// so indices stay stable: `count()` includes holes, `iteration_count()` does not, indexing a
/// hole gives null, and `init`/`next` skip holes. Not owning: the list holds pointers, and an
/// entity freed while listed leaves a dangling one. Copyable. One thread changes a list at a
/// time; reading it (lookup, indexing, first, counts) from several threads while none changes
/// it is safe, and a walk (`init`/`next`) belongs to one thread.
class ENTITY_LIST {
public:
    ENTITY_LIST() = default;
    ENTITY_LIST(const ENTITY_LIST& other) = default;
    ENTITY_LIST& operator=(const ENTITY_LIST& other) = default;

    /// Adds `e` at the end and returns its index; -1 for null. With `check` nonzero an entity
    /// already held is not added again and its index is returned; with `check` 0 it is held
    /// once more.
    int add(ENTITY* e, int check = 1);
    /// Adds the entities of `other` in its order (holes skipped), each as `add(e, check)`.
    /// Adding a list to itself changes nothing.
    void add(const ENTITY_LIST& other, int check = 1);
    /// Index of `e` (its first copy), or -1.
    int lookup(const ENTITY* e) const;
    /// Removes the first copy of `e`, leaving a hole; returns its former index or -1.
    int remove(const ENTITY* e);
    int count() const { return static_cast<int>(items_.size()); }
    int iteration_count() const { return live_; }
    /// Starts a walk at index 0.
    void init() const { cursor_ = 0; }
    /// The next held entity after the cursor, or null at the end (until `init`).
    ENTITY* next() const;
    /// Entity at `index`, null for a hole or an index out of range.
    ENTITY* operator[](int index) const;
    /// The first held entity, or null. O(1).
    ENTITY* first() const;
    /// Empties the list (no holes remain) and rewinds the walk.
    void clear();

private:
    /// An entry of the index: an entity and the index of its first copy; null for a free slot.
    struct Slot {
        const ENTITY* entity;
        int at;
    };

    bool indexed() const;            // past the size up to which lookups scan
    int scan(const ENTITY* e) const; // index of the first copy of `e` by a scan, or -1
    Slot* find_slot(const ENTITY* e) const;
    void insert_slot(const ENTITY* e, int at);
    void erase_slot(Slot* slot);
    void chain_copy(const ENTITY* e, int first, int at);
    void build_index();
    void punch_hole(int at);

    std::vector<ENTITY*> items_;
    // Open addressing on the entity's address (a power of two of slots, at most half used):
    // no allocation per entity. Empty while the list is short.
    std::vector<Slot> slots_;
    std::size_t slots_used_ = 0;
    // Further copies (check 0): the index of the next copy of the same entity, -1 for none;
    // empty until a list holds a copy. `last_copy_` has the last index of each entity held twice or more.
    std::vector<int> next_copy_;
    std::unordered_map<const ENTITY*, int> last_copy_;
    int live_ = 0;
    mutable std::size_t cursor_ = 0;
    std::size_t first_live_ = 0; // index of the first held entity, count() when none
};
