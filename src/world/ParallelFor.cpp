/*
 * Workers, the calling thread among them, draw indices from a shared atomic counter until it
 * reaches count.
 */
#include "world/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

int HardwareThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

void ParallelFor(int count, int threads, const std::function<void(int)>& body) {
    if (count <= 0) return;
    int workers = std::min(threads > 0 ? threads : HardwareThreads(), count);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++) body(i);
    };
    // Declared after next and work, so the jthreads join on return before what they reference is
    // destroyed.
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<size_t>(workers - 1));
    for (int t = 1; t < workers; ++t) pool.emplace_back(work);
    work();
}
