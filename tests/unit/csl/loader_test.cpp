// The loading threads hand their results back in the order the jobs were
// posted, whichever finishes first, and a stop leaves nothing behind.
#include "plugin/csl/csl_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/unit/network/poll.h"

using namespace xwemp;

namespace {

// Runs completions until `count` have run or a bound passes.
std::string runUntil(CslLoader& loader, std::string& ran, size_t count) {
    test::pollUntil([&] {
        loader.runCompletions();
        return ran.size() >= count;
    });
    return ran;
}

TEST(CslLoaderTest, CompletionsRunInPostingOrderWhateverFinishesFirst) {
    CslLoader loader(2);
    std::string ran;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<bool> secondDone{false};
    loader.post([gate]() -> CslLoader::Completion {
        gate.wait();
        return [] {};
    });
    loader.post([&ran]() -> CslLoader::Completion { return [&ran] { ran += 'a'; }; });
    loader.post([&ran, &secondDone]() -> CslLoader::Completion {
        secondDone = true;
        return [&ran] { ran += 'b'; };
    });
    // A job that returns nothing and one that throws still take their turn.
    loader.post([]() -> CslLoader::Completion { return nullptr; });
    loader.post([]() -> CslLoader::Completion { throw std::runtime_error("broken"); });
    loader.post([&ran]() -> CslLoader::Completion { return [&ran] { ran += 'c'; }; });
    test::pollUntil([&] { return secondDone.load(); });
    ASSERT_TRUE(secondDone);
    // The first job is still under way: nothing after it may run yet.
    EXPECT_EQ(loader.runCompletions(), 0u);
    EXPECT_EQ(ran, "");
    release.set_value();
    EXPECT_EQ(runUntil(loader, ran, 3), "abc");
    test::pollUntil([&] { return loader.outstanding() == 0; });
    EXPECT_EQ(loader.outstanding(), 0u);
}

TEST(CslLoaderTest, StopFinishesTheJobsUnderWayAndDropsTheRest) {
    CslLoader loader(2);
    std::string ran;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    for (int i = 0; i < 20; ++i)
        loader.post([&, gate]() -> CslLoader::Completion {
            ++started;
            gate.wait();
            ++finished;
            return [&ran] { ran += 'x'; };
        });
    ASSERT_TRUE(test::pollUntil([&] { return started == 2; })) << "both threads take a job";
    EXPECT_TRUE(loader.running());
    std::thread stopper([&] { loader.stop(); });
    // The queue is dropped at once; the two jobs under way are waited for.
    ASSERT_TRUE(test::pollUntil([&] { return loader.outstanding() == 2; }));
    release.set_value();
    stopper.join();
    EXPECT_FALSE(loader.running());
    EXPECT_EQ(started.load(), 2);
    EXPECT_EQ(finished.load(), 2);
    EXPECT_EQ(loader.outstanding(), 0u);
    EXPECT_EQ(loader.runCompletions(), 0u);
    EXPECT_EQ(ran, "");
    // A later post starts afresh, its numbering too.
    loader.post([&ran]() -> CslLoader::Completion { return [&ran] { ran += 'y'; }; });
    EXPECT_EQ(runUntil(loader, ran, 1), "y");
    loader.stop();
}

} // namespace
