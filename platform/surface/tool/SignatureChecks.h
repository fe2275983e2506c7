#pragma once
#include "SurfaceList.h"
#include <string>

namespace surface {

/// A C++ source that compiles exactly when the headers its include names reach declare every
/// declaration of `list` with the list's signature: member and free functions by the type of
/// their address, constructors by a call from a derived class, data, variables and typedefs by
/// their types, enumerators by their values, classes by their bases and virtual destructors.
/// Each check carries the list line it comes from.
std::string signatureChecks(const SurfaceList& list, const std::string& listPath);

} // namespace surface
