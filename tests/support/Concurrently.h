#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/// Runs every task on a thread of its own and joins them. Threads that have not all ended
/// within `limit` are deadlocked; they cannot be joined, so the test program ends at once with
/// a message instead of hanging until the test runner gives up.
inline void RunConcurrently(const std::vector<std::function<void()>>& tasks,
                            std::chrono::seconds limit = std::chrono::seconds(120)) {
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t running = tasks.size();
    std::vector<std::thread> threads;
    threads.reserve(tasks.size());
    for (const std::function<void()>& task : tasks) {
        threads.emplace_back([&mutex, &finished, &running, &task] {
            task();
            std::lock_guard<std::mutex> lock(mutex);
            --running;
            finished.notify_all();
        });
    }
    std::unique_lock<std::mutex> lock(mutex);
    if (!finished.wait_for(lock, limit, [&running] { return running == 0; })) {
        std::fprintf(stderr, "deadlock: %zu of %zu threads did not end within %lld s\n", running, tasks.size(),
                     static_cast<long long>(limit.count()));
        std::abort();
    }
    lock.unlock();
    for (std::thread& thread : threads)
        thread.join();
}

/// A one-way signal between threads: Raise() once, Await() until it is raised. Await gives up
/// after `limit` and returns false, so a step that waits for another thread fails instead of
/// hanging when that thread is stuck.
class Signal {
public:
    void Raise() {
        std::lock_guard<std::mutex> lock(mutex_);
        raised_ = true;
        changed_.notify_all();
    }
    bool Await(std::chrono::seconds limit = std::chrono::seconds(60)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return raised_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};
