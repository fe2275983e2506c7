#pragma once
#include <cstdint>
#include <vector>

namespace QELVizCore {

/// What an entity id names. Values outside this list are valid ids of other kinds.
enum EntityType : int {
    ET_UNKNOWN = -1,
    ET_VERTEX = 10000,
    ET_EDGE = 10001,
    ET_FACE = 10002,
    ET_BODY = 10003,
    ET_CLOUD = 10004,
    ET_PMI = 10005,
    ET_VIS = 10006,
    ET_GROUP = 10007,
    ET_LINK = 10008,
    ET_TEXT = 10009,
    ET_VIEWS = 10010,
    ET_CAPTURES = 10012,
    ET_PMI_UNKNOWN = 10100,
    ET_NOTE = 10101,
    ET_DATUM = 10102,
    ET_DIMENSION = 10103,
    ET_GEOMTOL = 10104,
    ET_ROUGHNESS = 10105,
    ET_KVT_GEOMETRY = 11000,
    ET_PART = 40000
};

/// Container node types.
enum ContainerType : int { CT_PART = 0, CT_ASSEMBLY = 1 };

/// Constants of scene nodes.
struct Node {
    static const std::uint64_t RootNodeId = 0; ///< id of a scene root node
};

/// The name of a scene node: a leading 32-bit value and the path of node ids from a
/// top-level node down. Equal when both parts are equal.
class RenderId {
public:
    RenderId() = default;
    explicit RenderId(std::uint32_t leading) : leading_(leading) {}
    RenderId(std::uint32_t leading, std::vector<std::uint64_t> path) : leading_(leading), path_(std::move(path)) {}
    std::uint32_t Leading() const { return leading_; }
    void SetLeading(std::uint32_t v) { leading_ = v; }
    const std::vector<std::uint64_t>& Path() const { return path_; }
    std::size_t Length() const { return path_.size(); }
    void Append(std::uint64_t id) { path_.push_back(id); }
    void Clear() { path_.clear(); }
    bool operator==(const RenderId& o) const { return leading_ == o.leading_ && path_ == o.path_; }
    bool operator!=(const RenderId& o) const { return !(*this == o); }

private:
    std::uint32_t leading_ = 0;
    std::vector<std::uint64_t> path_;
};

/// Names a model entity: the target's id, its type and the owner's id. Default: (0, -1, 0).
class EntityId {
public:
    EntityId() = default;
    EntityId(std::uint64_t first, EntityType type, std::uint64_t second)
        : first_(first), type_(type), second_(second) {}
    std::uint64_t GetFirstId() const { return first_; }
    EntityType GetType() const { return type_; }
    std::uint64_t GetSecondId() const { return second_; }
    bool IsBody() const { return type_ == ET_BODY; }
    bool IsFace() const { return type_ == ET_FACE; }
    bool IsEdge() const { return type_ == ET_EDGE; }
    bool IsVertex() const { return type_ == ET_VERTEX; }
    /// PMI (10005) and the annotation kinds 10100 to 10105.
    bool IsAnnotation() const { return type_ == ET_PMI || (type_ >= ET_PMI_UNKNOWN && type_ <= ET_ROUGHNESS); }
    /// Strict order: by first id, then type, then second id.
    bool operator<(const EntityId& o) const {
        if (first_ != o.first_) return first_ < o.first_;
        if (type_ != o.type_) return type_ < o.type_;
        return second_ < o.second_;
    }
    bool operator==(const EntityId& o) const { return first_ == o.first_ && type_ == o.type_ && second_ == o.second_; }

private:
    std::uint64_t first_ = 0;
    EntityType type_ = ET_UNKNOWN;
    std::uint64_t second_ = 0;
};

} // namespace QELVizCore
