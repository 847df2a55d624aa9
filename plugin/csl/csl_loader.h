#pragma once
// The model library's one loading thread: it reads and decodes files (OBJ7
// models, textures) so that no frame waits on a disk or a decoder. A job runs
// on that thread and touches neither X-Plane nor OpenGL; what it returns runs
// later on X-Plane's thread, inside the plane draw callback.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace xwemp {

class CslLoader {
  public:
    using Completion = std::function<void()>;
    using Job = std::function<Completion()>;

    CslLoader() = default;
    ~CslLoader();
    CslLoader(const CslLoader&) = delete;
    CslLoader& operator=(const CslLoader&) = delete;

    // Queues a job; the thread starts with the first one.
    void post(Job job);
    // Runs the completions of finished jobs, oldest first, on the caller's
    // thread; how many ran.
    size_t runCompletions();
    // Ends the thread: the job under way finishes, the rest of the queue and
    // every completion not yet run are dropped. A later post starts again.
    void stop();
    bool running() const;
    // Jobs queued or under way, and completions waiting.
    size_t outstanding() const;

  private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::deque<Completion> done_;
    size_t busy_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

CslLoader& cslLoader();

} // namespace xwemp
