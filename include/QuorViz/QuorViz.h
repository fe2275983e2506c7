#pragma once
/// The bridge: include this one header.
#include "AQuorRenderer.h"
#include "EntityColors.h"
#include "EntityTag.h"
#include "Export.h"
#include "FacetCoordinates.h"
#include "HistoryStreamGuard.h"
#include "MeshManagerGuard.h"
#include "QUORPARTRenderer.h"
#include "QuorRenderer.h"
#include "SharedArrays.h"
