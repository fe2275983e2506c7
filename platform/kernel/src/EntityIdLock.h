#pragma once
#include <mutex>

/// Kernel ids are given on first request, also while another thread looks entities up by id
/// (a pick beside a render pass): entities' ids and the streams' id tables change and are read
/// under this lock only.
std::mutex& entity_id_lock();
