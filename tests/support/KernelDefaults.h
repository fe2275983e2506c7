#pragma once
#include <QuorKernel/QuorKernel.h>
#include <ostream>

/// The kernel's defaults as a host thread sees them: its default history stream and its mesh
/// manager (each thread has its own). Reading them calls two fault points, so take the
/// snapshot outside the calls a test counts.
struct KernelDefaults {
    HISTORY_STREAM* stream = nullptr;
    MESH_MANAGER* meshManager = nullptr;

    static KernelDefaults Now() {
        KernelDefaults now;
        api_get_default_history(now.stream);
        api_get_mesh_manager(now.meshManager, nullptr);
        return now;
    }
    /// Makes `defaults` the kernel's again.
    static void Install(const KernelDefaults& defaults) {
        api_set_default_history(defaults.stream);
        api_set_mesh_manager(defaults.meshManager, nullptr);
    }
    bool operator==(const KernelDefaults& other) const {
        return stream == other.stream && meshManager == other.meshManager;
    }
};

inline std::ostream& operator<<(std::ostream& out, const KernelDefaults& defaults) {
    return out << "history stream " << defaults.stream << ", mesh manager " << defaults.meshManager;
}

/// Whether HostDefaults gives the kernel a default history stream of the host's own, or keeps
/// the one it has (a model's, say).
enum class HostStream { Own, Kept };

/// Gives the calling thread a mesh manager of the host's own for its lifetime, and with
/// HostStream::Own a default history stream of its own too, as a host that keeps its models
/// elsewhere has them; puts the earlier ones back at the end and deletes its stream. Make and
/// end it on one thread.
class HostDefaults {
public:
    explicit HostDefaults(HostStream stream = HostStream::Own) : previous_(KernelDefaults::Now()), own_(previous_) {
        if (stream == HostStream::Own) {
            api_create_history(own_.stream);
            ownStream_ = own_.stream;
        }
        own_.meshManager = &manager_;
        KernelDefaults::Install(own_);
    }
    ~HostDefaults() {
        KernelDefaults::Install(previous_);
        if (ownStream_ != nullptr) api_delete_history(ownStream_);
    }
    HostDefaults(const HostDefaults&) = delete;
    HostDefaults& operator=(const HostDefaults&) = delete;

    const KernelDefaults& Own() const { return own_; }

private:
    KernelDefaults previous_;
    KernelDefaults own_;
    HISTORY_STREAM* ownStream_ = nullptr;
    INDEXED_MESH_MANAGER manager_;
};
