#pragma once
// The workers of the map's start-up: the pixel searches of the provinces, the
// sea searches of the naval distances and the rows of the terrain mesh are
// independent jobs, run on every processor this process may use. A job
// writes only its own result slot; whatever joins the results (logs, files,
// the tables) runs afterwards on the calling thread in job order, so every
// result is the same with one worker or many.
//
//   const int32_t workers = GetMapWorkersFor(count);
//   RunMapJobs(workers, count, [&](int32_t worker, int32_t job) { results[job] = ...; });
#include <cstdint>
#include <functional>

// The number of workers: the override when one is set, else the processors
// this process may run on (at least 1).
int32_t GetMapWorkerCount();
// Sets the override (tests, benchmarks); 0 or less goes back to the hardware.
// 1 runs every job on the calling thread.
void SetMapWorkerCount(int32_t count);
// The workers worth starting for this many jobs: the worker count, at most
// one per job, at least 1.
int32_t GetMapWorkersFor(int64_t jobs);

// RunJobs (system/Jobs.h) with the map's workers: worker w takes the jobs
// w, w + workers, ... (worker 0 on the calling thread).
void RunMapJobs(int32_t workers, int64_t jobs, const std::function<void(int32_t worker, int64_t job)>& run);
