/*
 * Hands its callers one shared recursive mutex, constructed on first use.
 */
#include <QuorViz/KernelDefaultsLock.h>

namespace QuorViz {

std::recursive_mutex& kernelDefaultsLock() {
    static std::recursive_mutex lock;
    return lock;
}

} // namespace QuorViz
