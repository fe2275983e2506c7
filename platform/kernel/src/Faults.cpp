#include "QuorKernel/Faults.h"

#include "QuorKernel/Errors.h"

#include <map>
#include <mutex>

namespace {

struct Arm {
    int remaining; // calls until it fires, 1 = the next one
    int err;
    bool throws;
};

struct FaultTable {
    std::mutex mutex;
    std::map<std::string, std::vector<Arm>, std::less<>> armed;
    std::map<std::string, int, std::less<>> calls; // fault point -> calls since the last reset
};

FaultTable& table() {
    static FaultTable t;
    return t;
}

void arm(const char* api_name, int nth_call, int err, bool throws) {
    if (api_name == nullptr || nth_call < 1) return;
    FaultTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::vector<Arm>& arms = t.armed[api_name];
    for (Arm& a : arms) {
        if (a.remaining == nth_call) { // the same call armed again: the new fault replaces the old
            a = Arm{nth_call, err, throws};
            return;
        }
    }
    arms.push_back(Arm{nth_call, err, throws});
}

} // namespace

void quor_fault_arm(const char* api_name, int nth_call, int err) { arm(api_name, nth_call, err, false); }

void quor_fault_arm_throw(const char* api_name, int nth_call, int err) { arm(api_name, nth_call, err, true); }

void quor_faults_reset() {
    FaultTable& t = table();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        t.armed.clear();
        t.calls.clear();
    }
    quor_interrupted(); // reading clears a pending interrupt
}

std::vector<std::string> quor_fault_points_reached() {
    FaultTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::vector<std::string> names;
    names.reserve(t.calls.size());
    for (const auto& point : t.calls)
        names.push_back(point.first);
    return names;
}

int quor_fault_calls(const char* api_name) {
    if (api_name == nullptr) return 0;
    FaultTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.calls.find(api_name);
    return it == t.calls.end() ? 0 : it->second;
}

int quor_fault_check(const char* api_name) {
    FaultTable& t = table();
    Arm fired{0, QUOR_NO_ERROR, false};
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        auto seen = t.calls.find(api_name);
        if (seen == t.calls.end()) seen = t.calls.emplace(api_name, 0).first;
        ++seen->second;
        auto it = t.armed.find(api_name);
        if (it == t.armed.end()) return QUOR_NO_ERROR;
        std::vector<Arm>& arms = it->second;
        for (auto a = arms.begin(); a != arms.end();) {
            if (--a->remaining == 0) {
                fired = *a;
                a = arms.erase(a);
            } else {
                ++a;
            }
        }
        if (arms.empty()) t.armed.erase(it);
    }
    if (fired.throws) throw quor_exception(fired.err);
    return fired.err;
}
