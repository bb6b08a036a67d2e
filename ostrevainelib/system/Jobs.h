#pragma once
// Independent jobs run on several threads: each job writes only its own
// result slot, and whatever joins the results runs afterwards on the calling
// thread, so every result is the same with one worker or many.
//
//   RunJobs(GetJobWorkersFor(count), count, [&](int32_t worker, int64_t job) { results[job] = ...; });
#include <cstdint>
#include <functional>

// The processors this process may run on (its affinity mask, what "taskset"
// allows), else those of the machine; at least 1.
int32_t GetHardwareWorkers();

// Runs run(worker, job) for every job 0 .. jobs - 1 and returns when all have
// ended. Worker w takes the jobs w, w + workers, w + 2 * workers, ... in that
// order (worker 0 on the calling thread), so a worker's own scratch needs no
// lock. With one worker, or when no thread can be started, the jobs run on
// the calling thread. An exception of a job ends its worker's share and is
// thrown again here (the first worker's first) once every worker has ended.
void RunJobs(int32_t workers, int64_t jobs, const std::function<void(int32_t worker, int64_t job)>& run);
