#pragma once
#include "CadReference.h"
#include "RenderSession.h"
#include <QELVizCore/SceneNode.h>
#include <memory>
#include <string>
#include <vector>

/// A CAD file rendered in this process, as `quorviz render FILE --deflection D --angle A` does.
std::unique_ptr<QuorVizTool::RenderSession> RenderCadFile(const std::string& path, double deflection, double angle);

/// The body nodes of a scene, in order.
std::vector<const QELVizCore::SceneNode*> BodyNodes(const QELVizCore::SceneNode& root);

/// The face nodes below a body node, in order.
std::vector<const QELVizCore::SceneNode*> FaceNodes(const QELVizCore::SceneNode& body);

/// Checks that every face node of the session's scene converts to its face and body and
/// back, and that the face is one of the body's faces in the kernel model.
void ExpectFacesPickBack(QuorVizTool::RenderSession& session);
