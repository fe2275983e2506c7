#pragma once
#include "Color.h"
#include "Ids.h"
#include "UString.h"

namespace QELVizCore {

class SceneBuilder;

/// Opening a context opens a node under the current node of the scene builder (a top-level
/// node when none is open) and makes it current; destroying it closes the node, so contexts
/// nest as scopes and are destroyed in the reverse order of opening. Test `IsOK` before
/// putting anything inside: a null scene builder, or a refusing one, gives false, and a context
/// that is not OK closes nothing. Names are copied. The scene builder must outlive its open
/// contexts; open and close a context on one thread.
class ASceneBuilderContext {
public:
    virtual ~ASceneBuilderContext();
    ASceneBuilderContext(const ASceneBuilderContext&) = delete;
    ASceneBuilderContext& operator=(const ASceneBuilderContext&) = delete;
    bool IsOK() const { return ok_; }

protected:
    ASceneBuilderContext() = default;
    SceneBuilder* builder_ = nullptr;
    bool ok_ = false;
};

/// Marks a batch of scene construction; opens no node.
class ConstructionContext : public ASceneBuilderContext {
public:
    explicit ConstructionContext(SceneBuilder* builder);
    ~ConstructionContext() override;
};

/// A scene node; an existing child of the same id and name is reused.
class SceneContext : public ASceneBuilderContext {
public:
    SceneContext(SceneBuilder* builder, std::uint64_t id, const UString& name);
};

class ContainerContext : public ASceneBuilderContext {
public:
    ContainerContext(SceneBuilder* builder, std::uint64_t id, const UString& name, ContainerType type);
};

class BodyContext : public ASceneBuilderContext {
public:
    BodyContext(SceneBuilder* builder, std::uint64_t id, const UString& name);
};

/// A group of entities of one type; its node id is the type.
class EntityTypeContext : public ASceneBuilderContext {
public:
    EntityTypeContext(SceneBuilder* builder, EntityType type, const UString& name);
};

class EntityContext : public ASceneBuilderContext {
public:
    EntityContext(SceneBuilder* builder, std::uint64_t id, const UString& name, bool flag, const RGBAColor& color);
};

/// Makes the existing node that `node` names current again, to add to it in place; closing it
/// makes current again the node that was current before (not the node's parent). Not OK when
/// the path names no node (an empty path names none).
class ReopenContext : public ASceneBuilderContext {
public:
    ReopenContext(SceneBuilder* builder, const RenderId& node);
    ~ReopenContext() override;
};

} // namespace QELVizCore
