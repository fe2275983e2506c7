#include <QELVizCore/Contexts.h>
#include <QELVizCore/SceneBuilder.h>

namespace QELVizCore {

namespace {

// Opens a node on `builder`, or reports false for a null builder.
bool Open(SceneBuilder* builder, NodeKind kind, std::uint64_t id, const UString& name, int type = 0,
          const RGBAColor& color = RGBAColor(), bool flag = false, bool reuse = false) {
    return builder != nullptr && builder->OpenNode(kind, id, name, type, color, flag, reuse);
}

} // namespace

ASceneBuilderContext::~ASceneBuilderContext() {
    if (ok_) builder_->CloseNode();
}

ConstructionContext::ConstructionContext(SceneBuilder* builder) {
    builder_ = builder;
    ok_ = builder != nullptr && builder->OpenConstruction();
}

// The batch opened no node, so the base must close none.
ConstructionContext::~ConstructionContext() { ok_ = false; }

SceneContext::SceneContext(SceneBuilder* builder, std::uint64_t id, const UString& name) {
    builder_ = builder;
    ok_ = Open(builder, NodeKind::Scene, id, name, 0, RGBAColor(), false, true);
}

ContainerContext::ContainerContext(SceneBuilder* builder, std::uint64_t id, const UString& name, ContainerType type) {
    builder_ = builder;
    ok_ = Open(builder, NodeKind::Container, id, name, type);
}

BodyContext::BodyContext(SceneBuilder* builder, std::uint64_t id, const UString& name) {
    builder_ = builder;
    ok_ = Open(builder, NodeKind::Body, id, name);
}

EntityTypeContext::EntityTypeContext(SceneBuilder* builder, EntityType type, const UString& name) {
    builder_ = builder;
    ok_ = Open(builder, NodeKind::Group, static_cast<std::uint64_t>(type), name, type);
}

EntityContext::EntityContext(SceneBuilder* builder, std::uint64_t id, const UString& name, bool flag,
                             const RGBAColor& color) {
    builder_ = builder;
    ok_ = Open(builder, NodeKind::Entity, id, name, 0, color, flag);
}

ReopenContext::ReopenContext(SceneBuilder* builder, const RenderId& node) {
    builder_ = builder;
    ok_ = builder != nullptr && builder->ReopenNode(node);
}

// The node was not opened under the one before it, so closing goes back to that one.
ReopenContext::~ReopenContext() {
    if (ok_) builder_->ResumeNode();
    ok_ = false;
}

} // namespace QELVizCore
