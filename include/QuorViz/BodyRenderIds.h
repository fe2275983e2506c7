#pragma once
#include "Export.h"
#include <QELVizCore/Ids.h>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace QuorViz {

/// The records of the body-level nodes a pass drew: the node's path for each body-level entity
/// id (tag, 10003, tag), ordered by EntityId::operator<. It offers the operations of a
/// std::map over them and keeps a reverse index (a hash of the path -> the records with it) in
/// step with every one, so a path is answered in constant time by the first key in key order
/// that holds it. Records change only through these operations: iterators and at() give
/// read-only access, and operator[] gives a record that takes a path by assignment. clear()
/// keeps the memory of the records it forgets for the records made after it (a full pass
/// records its bodies again), and frees what the records made since the clear before did not
/// take again. Not synchronised: the renderer serialises its own use.
class QUORVIZ_API BodyRenderIds {
    using Map = std::map<QELVizCore::EntityId, QELVizCore::RenderId>;

public:
    BodyRenderIds() = default;
    /// Copies the records; the copy has an index of its own and no kept memory.
    BodyRenderIds(const BodyRenderIds& other);
    BodyRenderIds& operator=(const BodyRenderIds& other);
    BodyRenderIds(BodyRenderIds&& other) noexcept = default;
    BodyRenderIds& operator=(BodyRenderIds&& other) noexcept = default;
    ~BodyRenderIds() = default;

    using key_type = QELVizCore::EntityId;
    using mapped_type = QELVizCore::RenderId;
    using value_type = Map::value_type;
    using size_type = Map::size_type;
    using const_iterator = Map::const_iterator;
    using iterator = const_iterator;

    /// What operator[] gives: reads as the record's path, and assigning a path records it.
    class Record {
    public:
        /// Records `path` for the key (insert_or_assign).
        Record& operator=(const QELVizCore::RenderId& path) {
            records_.insert_or_assign(key_, path);
            return *this;
        }
        /// Records the other record's path for this record's key.
        Record& operator=(const Record& other) { return *this = static_cast<const QELVizCore::RenderId&>(other); }
        /// The key's path; throws std::out_of_range when it has no record.
        operator const QELVizCore::RenderId&() const { return records_.at(key_); }

    private:
        friend class BodyRenderIds;
        Record(BodyRenderIds& records, const key_type& key) : records_(records), key_(key) {}
        BodyRenderIds& records_;
        key_type key_;
    };

    /// Whether there is no record.
    bool empty() const { return records_.empty(); }
    /// The number of records.
    size_type size() const { return records_.size(); }
    /// 1 when `key` has a record, else 0.
    size_type count(const key_type& key) const { return records_.count(key); }
    /// The records in key order, read-only; any change of the records invalidates only the
    /// iterators of erased records, as in a std::map.
    const_iterator begin() const { return records_.begin(); }
    const_iterator end() const { return records_.end(); }
    /// The record of `key`, or end().
    const_iterator find(const key_type& key) const { return records_.find(key); }
    /// Throws std::out_of_range when `key` has no record.
    const mapped_type& at(const key_type& key) const { return records_.at(key); }

    /// The record of `key`, made with an empty path when there is none (as std::map does).
    Record operator[](const key_type& key);
    /// Records `path` for `key` unless it has a record; the record and whether it was made.
    std::pair<const_iterator, bool> insert(const value_type& record);
    /// The same, from a key and a path.
    std::pair<const_iterator, bool> emplace(const key_type& key, const mapped_type& path);
    /// Records `path` for `key`, replacing its record; the record and whether it was made.
    std::pair<const_iterator, bool> insert_or_assign(const key_type& key, const mapped_type& path);
    /// Forgets the record of `key`; the number forgotten (0 or 1).
    size_type erase(const key_type& key);
    /// Forgets `record`; the record after it.
    const_iterator erase(const_iterator record);
    /// Forgets every record (keeping their memory for the next records, see above).
    void clear();

    /// The first key in key order whose record holds `path`; false when none does.
    bool KeyOf(const mapped_type& path, key_type& key) const;

    /// Equal when both hold equivalent keys (by EntityId::operator<) with equal paths.
    bool operator==(const BodyRenderIds& other) const;
    bool operator!=(const BodyRenderIds& other) const { return !(*this == other); }

private:
    /// A place of the reverse index: a record and the hash of its path; empty without record.
    struct Slot {
        std::uint64_t hash = 0;
        const value_type* record = nullptr; ///< a record's address is stable in a map
    };

    static std::uint64_t hashOf(const mapped_type& path);
    /// The record of `key`, made with `path` (from a kept node when there is one) unless it
    /// has one; the record and whether it was made. The index is the caller's to update.
    std::pair<Map::iterator, bool> place(const key_type& key, const mapped_type& path);
    /// Enters `record` in the index under its path.
    void index(const value_type& record);
    /// Takes `record` out of the index.
    void unindex(const value_type& record);

    Map records_;
    /// The reverse index: open addressing with linear probing over a power-of-two table at most
    /// half full, so that records are entered and taken out without a heap block each.
    std::vector<Slot> slots_;
    std::size_t indexed_ = 0;
    /// The nodes clear() kept for later records.
    Map kept_;
};

} // namespace QuorViz
