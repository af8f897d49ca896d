#pragma once
// Runs body(i) for every i in [0, count) on up to `threads` threads (0: one per core).
// Items are handed out one at a time, so which thread runs which item is not fixed;
// callers keep items independent so that the result never depends on it.
#include <functional>

int HardwareThreads();
void ParallelFor(int count, int threads, const std::function<void(int)>& body);
