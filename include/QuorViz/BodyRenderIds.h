#pragma once
#include "Export.h"
#include <QELVizCore/Ids.h>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace QuorViz {

/// The records of the body-level nodes a pass drew: the node's path for each body-level entity
/// id (tag, 10003, tag), ordered by EntityId::operator<. It offers the operations of a
/// std::map over them and keeps a reverse index (path -> the keys recorded with it) in step
/// with every one, so a path is answered in O(log n) by the first key in key order that holds
/// it. Records change only through these operations: iterators and at() give read-only
/// access, and operator[] gives a record that takes a path by assignment. Not synchronised:
/// the renderer serialises its own use.
class QUORVIZ_API BodyRenderIds {
    using Map = std::map<QELVizCore::EntityId, QELVizCore::RenderId>;

public:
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
    /// Forgets every record.
    void clear();

    /// The first key in key order whose record holds `path`; false when none does.
    bool KeyOf(const mapped_type& path, key_type& key) const;

    /// Equal when both hold equivalent keys (by EntityId::operator<) with equal paths.
    bool operator==(const BodyRenderIds& other) const;
    bool operator!=(const BodyRenderIds& other) const { return !(*this == other); }

private:
    using PathKey = std::pair<std::uint32_t, std::vector<std::uint64_t>>;
    using Index = std::map<PathKey, std::set<key_type>>;

    /// Adds `key` to the keys recorded with `path`.
    void index(const key_type& key, const mapped_type& path);
    /// Takes `key` out of the keys recorded with `path`.
    void unindex(const key_type& key, const mapped_type& path);

    Map records_;
    /// path -> keys recorded with it; a key sits in the set of its current path only, and no
    /// set is left empty.
    Index index_;
};

} // namespace QuorViz
