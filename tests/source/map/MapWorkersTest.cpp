// The map's start-up workers: every job runs once, on the worker its number
// gives, each worker in job order; an exception comes back to the caller once
// every worker has ended; the worker count follows the override.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "map/MapWorkers.h"

namespace {

class MapWorkersTest : public ::testing::Test {
protected:
    void TearDown() override { SetMapWorkerCount(0); }
};

struct SJobCase {
    const char* name;
    int32_t workers;
    int64_t jobs;
};

class MapWorkersJobsTest : public MapWorkersTest, public ::testing::WithParamInterface<SJobCase> {};

}  // namespace

TEST_P(MapWorkersJobsTest, EveryJobRunsOnceOnItsWorkerInOrder) {
    const SJobCase& c = GetParam();
    // Each slot is written by its own job only.
    std::vector<int32_t> worker(static_cast<size_t>(c.jobs), -1);
    std::vector<int32_t> runs(static_cast<size_t>(c.jobs), 0);
    std::vector<int64_t> previous(static_cast<size_t>(c.jobs), -1);
    const int32_t used = std::max<int32_t>(1, std::min<int64_t>(c.workers, c.jobs));
    std::vector<int64_t> last(static_cast<size_t>(used), -1);  // per worker: its last job
    RunMapJobs(c.workers, c.jobs, [&](int32_t w, int64_t job) {
        worker[static_cast<size_t>(job)] = w;
        ++runs[static_cast<size_t>(job)];
        previous[static_cast<size_t>(job)] = last[static_cast<size_t>(w)];
        last[static_cast<size_t>(w)] = job;
    });
    for (int64_t job = 0; job < c.jobs; ++job) {
        EXPECT_EQ(runs[static_cast<size_t>(job)], 1) << job;
        EXPECT_EQ(worker[static_cast<size_t>(job)], job % used) << job;
        EXPECT_EQ(previous[static_cast<size_t>(job)], job >= used ? job - used : -1) << job;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, MapWorkersJobsTest,
                         ::testing::Values(SJobCase{"OneWorker", 1, 10}, SJobCase{"ThreeWorkers", 3, 10},
                                           SJobCase{"MoreWorkersThanJobs", 8, 3}, SJobCase{"NoJobs", 4, 0},
                                           SJobCase{"NoWorkerGiven", 0, 5}),
                         [](const ::testing::TestParamInfo<SJobCase>& info) { return std::string(info.param.name); });

TEST_F(MapWorkersTest, AnExceptionReturnsOnceEveryWorkerHasEnded) {
    std::vector<int32_t> ran(12, 0);
    try {
        RunMapJobs(3, 12, [&](int32_t, int64_t job) {
            ran[static_cast<size_t>(job)] = 1;
            if (job == 4 || job == 5) throw std::runtime_error("job " + std::to_string(job));
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // Worker 1's comes first; it stopped worker 1 (jobs 7 and 10), and
        // worker 2 after job 5, while worker 0 did all of its share.
        EXPECT_STREQ(e.what(), "job 4");
    }
    EXPECT_EQ(ran, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0}));
}

TEST_F(MapWorkersTest, TheOverrideSetsTheCountAndZeroGoesBackToTheHardware) {
    SetMapWorkerCount(3);
    EXPECT_EQ(GetMapWorkerCount(), 3);
    EXPECT_EQ(GetMapWorkersFor(2), 2);
    EXPECT_EQ(GetMapWorkersFor(100), 3);
    EXPECT_EQ(GetMapWorkersFor(0), 1);
    SetMapWorkerCount(0);
    EXPECT_GE(GetMapWorkerCount(), 1);
    SetMapWorkerCount(-5);
    EXPECT_GE(GetMapWorkerCount(), 1);
}
