#pragma once
// The model library's loading threads: they read and decode files (OBJ7
// models, textures) so that no frame waits on a disk or a decoder. A job runs
// on one of those threads and touches neither X-Plane nor OpenGL; what it
// returns runs later on X-Plane's thread, inside the plane draw callback, in
// the order the jobs were posted.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace xwemp {

class CslLoader {
  public:
    using Completion = std::function<void()>;
    using Job = std::function<Completion()>;

    // At most this many threads decode at once.
    static constexpr size_t kMaxThreads = 2;

    // threads: how many a start makes (at least one).
    explicit CslLoader(size_t threads = threadCount()) : threadsWanted_(threads) {}
    ~CslLoader();
    CslLoader(const CslLoader&) = delete;
    CslLoader& operator=(const CslLoader&) = delete;

    // Queues a job; the threads start with the first one.
    void post(Job job);
    // Runs the completions of finished jobs on the caller's thread, in the
    // order their jobs were posted (one still under way holds back the ones
    // posted after it); how many ran.
    size_t runCompletions();
    // Ends the threads: the jobs under way finish, the rest of the queue and
    // every completion not yet run are dropped. A later post starts again.
    void stop();
    bool running() const;
    // Jobs queued or under way, and completions waiting.
    size_t outstanding() const;
    // How many threads a start makes here: two where the machine has a core
    // to spare beside the simulator's, else one.
    static size_t threadCount();

  private:
    void work();
    void startThreads();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<uint64_t, Job>> jobs_;
    // Finished jobs by posting number; an empty completion still takes its
    // turn so the ones after it are not held back.
    std::map<uint64_t, Completion> done_;
    uint64_t nextPosted_ = 0;
    uint64_t nextToRun_ = 0;
    size_t busy_ = 0;
    bool stopping_ = false;
    size_t threadsWanted_;
    std::vector<std::thread> threads_;
};

CslLoader& cslLoader();

// Reads on a loading thread into a new T (none when read fails or runs out
// of memory) and hands what it read to then on X-Plane's thread.
template <class T, class Read, class Then> void postRead(Read read, Then then) {
    cslLoader().post([read, then]() -> CslLoader::Completion {
        auto value = std::make_shared<T>();
        bool ok = false;
        try {
            ok = read(*value);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        if (!ok) value.reset();
        return [then, value] { then(value); };
    });
}

// The requests for one kind of file, by path, on X-Plane's thread: the first
// request for a path starts its load, later ones wait for the same answer.
// A drop forgets every waiter and starts a new generation, so the answer of
// a load begun before it is known by its old generation and ignored.
template <class Result> class SharedLoads {
  public:
    using Done = std::function<void(Result)>;

    // True for the first request of path: the caller starts the load.
    bool join(const std::string& path, Done done) {
        std::vector<Done>& waiters = waiting_[path];
        waiters.push_back(std::move(done));
        return waiters.size() == 1;
    }
    // Answers every request of path.
    void finish(const std::string& path, Result result) {
        const auto it = waiting_.find(path);
        if (it == waiting_.end()) return;
        std::vector<Done> waiters = std::move(it->second);
        waiting_.erase(it);
        for (Done& done : waiters)
            done(result);
    }
    void drop() {
        waiting_.clear();
        ++generation_;
    }
    unsigned generation() const { return generation_; }
    // Paths with a load under way.
    size_t size() const { return waiting_.size(); }

  private:
    std::map<std::string, std::vector<Done>> waiting_;
    unsigned generation_ = 0;
};

} // namespace xwemp
