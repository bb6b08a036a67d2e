/*
 * Holds the map's worker count, an override or the hardware's, and hands its jobs to RunJobs.
 */
#include "map/MapWorkers.h"

#include <algorithm>

#include "system/Jobs.h"

namespace {

int32_t g_workerOverride = 0;

}  // namespace

int32_t GetMapWorkerCount() { return g_workerOverride > 0 ? g_workerOverride : GetHardwareWorkers(); }

void SetMapWorkerCount(int32_t count) { g_workerOverride = count > 0 ? count : 0; }

int32_t GetMapWorkersFor(int64_t jobs) {
    // With 8 workers, 3 jobs get 3 and 0 jobs get 1; the minimum is taken in 64 bits before
    // narrowing.
    return static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(GetMapWorkerCount(), jobs)));
}

void RunMapJobs(int32_t workers, int64_t jobs, const std::function<void(int32_t worker, int64_t job)>& run) {
    RunJobs(workers, jobs, run);
}
