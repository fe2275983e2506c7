#include "QuorKernel/Faults.h"
#include "FaultPoints.h"

#include "QuorKernel/Errors.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

// Every API call passes through quor_fault_check, so its common path (nothing armed, a call
// site seen before) takes no lock and allocates nothing: call sites pass string literals, and a
// lock-free table maps each literal's address to the counter of its fault point. Counters are
// kept per name (one name may be spelt by several literals) and are never freed, so a found
// counter stays valid; a reset zeroes them.

namespace {

struct Arm {
    int remaining; // calls until it fires, 1 = the next one
    int err;
    bool throws;
};

struct Site {
    std::atomic<const char*> literal{nullptr};
    std::atomic<std::atomic<int>*> calls{nullptr}; // stored before `literal` is published
};

constexpr std::size_t kSites = 256; // a power of two, well above the kernel's call sites

struct FaultTable {
    std::mutex mutex;
    std::map<std::string, std::vector<Arm>, std::less<>> armed;
    std::map<std::string, std::atomic<int>, std::less<>> calls; // fault point -> calls since reset
    std::atomic<int> armedPoints{0};                            // armed.size(), read without the lock
    std::array<Site, kSites> sites;                             // filled under the lock, read without it
    std::size_t sitesUsed = 0;
};

FaultTable& table() {
    static FaultTable t;
    return t;
}

std::size_t slotOf(const char* literal) {
    const auto address = reinterpret_cast<std::uintptr_t>(literal);
    return static_cast<std::size_t>((address >> 3) ^ (address >> 11)) & (kSites - 1);
}

// The counter of the site `literal`, or null when the site was never seen.
std::atomic<int>* seenSite(FaultTable& t, const char* literal) {
    for (std::size_t i = slotOf(literal), probes = 0; probes < kSites; i = (i + 1) & (kSites - 1), ++probes) {
        const char* at = t.sites[i].literal.load(std::memory_order_acquire);
        if (at == literal) return t.sites[i].calls.load(std::memory_order_relaxed);
        if (at == nullptr) return nullptr;
    }
    return nullptr;
}

// Under the lock: the counter of the fault point `name`, remembering the site while the table
// has room (a full table leaves further sites on this slower path).
std::atomic<int>* registerSite(FaultTable& t, const char* name) {
    if (std::atomic<int>* known = seenSite(t, name)) return known;
    std::atomic<int>* calls = &t.calls.try_emplace(name, 0).first->second;
    if (t.sitesUsed >= kSites / 2) return calls;
    std::size_t i = slotOf(name);
    while (t.sites[i].literal.load(std::memory_order_relaxed) != nullptr)
        i = (i + 1) & (kSites - 1);
    t.sites[i].calls.store(calls, std::memory_order_relaxed);
    t.sites[i].literal.store(name, std::memory_order_release);
    ++t.sitesUsed;
    return calls;
}

void arm(const char* api_name, int nth_call, int err, bool throws) {
    if (api_name == nullptr || nth_call < 1) return;
    FaultTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::vector<Arm>& arms = t.armed[api_name];
    t.armedPoints.store(static_cast<int>(t.armed.size()), std::memory_order_release);
    for (Arm& a : arms) {
        if (a.remaining == nth_call) { // the same call armed again: the new fault replaces the old
            a = Arm{nth_call, err, throws};
            return;
        }
    }
    arms.push_back(Arm{nth_call, err, throws});
}

// Under the lock: counts down the faults armed on `api_name` and takes the one that fires.
Arm fire(FaultTable& t, const char* api_name) {
    Arm fired{0, QUOR_NO_ERROR, false};
    auto it = t.armed.find(api_name);
    if (it == t.armed.end()) return fired;
    std::vector<Arm>& arms = it->second;
    for (auto a = arms.begin(); a != arms.end();) {
        if (--a->remaining == 0) {
            fired = *a;
            a = arms.erase(a);
        } else {
            ++a;
        }
    }
    if (arms.empty()) {
        t.armed.erase(it);
        t.armedPoints.store(static_cast<int>(t.armed.size()), std::memory_order_release);
    }
    return fired;
}

} // namespace

void quor_fault_arm(const char* api_name, int nth_call, int err) { arm(api_name, nth_call, err, false); }

void quor_fault_arm_throw(const char* api_name, int nth_call, int err) { arm(api_name, nth_call, err, true); }

void quor_faults_reset() {
    FaultTable& t = table();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        t.armed.clear();
        t.armedPoints.store(0, std::memory_order_release);
        for (auto& point : t.calls)
            point.second.store(0, std::memory_order_relaxed);
    }
    quor_interrupted(); // reading clears a pending interrupt
}

std::vector<std::string> quor_fault_points_reached() {
    FaultTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::vector<std::string> names;
    for (const auto& point : t.calls)
        if (point.second.load(std::memory_order_relaxed) > 0) names.push_back(point.first);
    return names;
}

int quor_fault_calls(const char* api_name) {
    if (api_name == nullptr) return 0;
    FaultTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.calls.find(api_name);
    return it == t.calls.end() ? 0 : it->second.load(std::memory_order_relaxed);
}

int quor_fault_check(const char* api_name) {
    if (api_name == nullptr) return QUOR_NO_ERROR;
    FaultTable& t = table();
    std::atomic<int>* calls = seenSite(t, api_name);
    if (calls == nullptr) {
        std::lock_guard<std::mutex> lock(t.mutex);
        calls = registerSite(t, api_name);
    }
    calls->fetch_add(1, std::memory_order_relaxed);
    if (t.armedPoints.load(std::memory_order_acquire) == 0) return QUOR_NO_ERROR;
    Arm fired{0, QUOR_NO_ERROR, false};
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        fired = fire(t, api_name);
    }
    if (fired.throws) throw quor_exception(fired.err);
    return fired.err;
}
