/*
 * Splits jobs among workers by stride, without a shared queue: each share finds its jobs from its
 * worker number alone. The caller runs share 0 and the shares whose threads could not start, joins
 * the threads, then looks for failures.
 */
#include "system/Jobs.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

int32_t GetHardwareWorkers() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
#endif
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int32_t>(count) : 1;
}

void RunJobs(int32_t workers, int64_t jobs, const std::function<void(int32_t worker, int64_t job)>& run) {
    if (jobs <= 0) return;
    // Eight workers for 3 jobs become 3, so no share is empty; 0 or fewer become 1.
    workers = static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(workers, jobs)));
    std::vector<std::exception_ptr> failures(static_cast<size_t>(workers));
    auto share = [&](int32_t worker) {
        try {
            for (int64_t job = worker; job < jobs; job += workers) run(worker, job);
        } catch (...) {
            failures[static_cast<size_t>(worker)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(workers - 1));
    int32_t started = 1;
    for (; started < workers; ++started) {
        try {
            threads.emplace_back(share, started);
        } catch (const std::system_error&) {
            break;  // the shares of the workers not started run here
        }
    }
    share(0);
    for (int32_t worker = started; worker < workers; ++worker) share(worker);
    // Joining comes before rethrowing because the shares use this call's locals, and destroying a
    // thread still joinable would end the process.
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}
