#pragma once

class MESH_MANAGER;

/// The calling thread's installed mesh manager (null when none), for the faceter's own use:
/// reading it is not an API call and reaches no fault point.
MESH_MANAGER* current_mesh_manager();
