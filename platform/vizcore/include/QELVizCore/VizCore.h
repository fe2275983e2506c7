#pragma once
/// The visualization core: include this one header.
#include "Color.h"
#include "Contexts.h"
#include "Debug.h"
#include "GeometryItems.h"
#include "Ids.h"
#include "Renderer.h"
#include "RenderingOptions.h"
#include "SceneBuilder.h"
#include "SceneDump.h"
#include "SceneNode.h"
#include "UString.h"
#include "View.h"
