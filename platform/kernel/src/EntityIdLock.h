#pragma once
#include <mutex>

/// Kernel ids are given on first request, also while another thread looks entities up by id
/// (a pick beside a render pass): the streams' id tables change and are read under this lock
/// only, and an entity's id is given under it. An id once given never changes, so reading an
/// entity's own id takes no lock (ENTITY::kernel_id).
std::mutex& entity_id_lock();
