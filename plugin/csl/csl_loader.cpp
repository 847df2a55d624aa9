// The loading thread and its two queues.
#include "plugin/csl/csl_loader.h"

#include <system_error>
#include <utility>

namespace xwemp {

CslLoader::~CslLoader() {
    stop();
}

void CslLoader::post(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) {
            stopping_ = false;
            try {
                thread_ = std::thread(&CslLoader::work, this);
            } catch (const std::system_error&) {
                // No thread to be had: the job runs here, as loading did
                // before there was a thread.
            }
        }
        if (thread_.joinable()) {
            jobs_.push_back(std::move(job));
            wake_.notify_one();
            return;
        }
    }
    Completion completion = job();
    std::lock_guard<std::mutex> lock(mutex_);
    if (completion) done_.push_back(std::move(completion));
}

size_t CslLoader::runCompletions() {
    std::deque<Completion> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (done_.empty()) return 0;
        ready.swap(done_);
    }
    for (Completion& completion : ready)
        completion();
    return ready.size();
}

void CslLoader::stop() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        thread.swap(thread_);
        wake_.notify_all();
    }
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> lock(mutex_);
    done_.clear();
    stopping_ = false;
}

bool CslLoader::running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return thread_.joinable();
}

size_t CslLoader::outstanding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size() + busy_ + done_.size();
}

void CslLoader::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
        lock.unlock();
        Completion completion;
        try {
            completion = job();
        } catch (...) {
            // A job reports its own failures; nothing may end the thread.
        }
        job = nullptr;
        lock.lock();
        --busy_;
        if (completion && !stopping_) done_.push_back(std::move(completion));
    }
}

CslLoader& cslLoader() {
    static CslLoader loader;
    return loader;
}

} // namespace xwemp
