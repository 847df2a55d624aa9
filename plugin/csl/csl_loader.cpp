// The loading threads and their two queues.
#include "plugin/csl/csl_loader.h"

#include <algorithm>
#include <system_error>

namespace xwemp {

CslLoader::~CslLoader() {
    stop();
}

size_t CslLoader::threadCount() {
    return std::thread::hardware_concurrency() >= 3 ? kMaxThreads : 1;
}

void CslLoader::startThreads() {
    stopping_ = false;
    for (size_t i = 0; i < std::max<size_t>(threadsWanted_, 1); ++i) {
        try {
            threads_.emplace_back(&CslLoader::work, this);
        } catch (const std::system_error&) {
            // Fewer threads, or none: then the job runs in the caller, as
            // loading did before there were threads.
            break;
        }
    }
}

void CslLoader::post(Job job) {
    uint64_t number = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (threads_.empty()) startThreads();
        number = nextPosted_++;
        if (!threads_.empty()) {
            jobs_.emplace_back(number, std::move(job));
            wake_.notify_one();
            return;
        }
    }
    Completion completion = job();
    std::lock_guard<std::mutex> lock(mutex_);
    done_[number] = std::move(completion);
}

size_t CslLoader::runCompletions() {
    std::vector<Completion> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = done_.begin(); it != done_.end() && it->first == nextToRun_;
             it = done_.erase(it), ++nextToRun_)
            if (it->second) ready.push_back(std::move(it->second));
    }
    for (Completion& completion : ready)
        completion();
    return ready.size();
}

void CslLoader::stop() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        threads.swap(threads_);
        wake_.notify_all();
    }
    for (std::thread& thread : threads)
        thread.join();
    std::lock_guard<std::mutex> lock(mutex_);
    done_.clear();
    nextPosted_ = nextToRun_ = 0;
    stopping_ = false;
}

bool CslLoader::running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !threads_.empty();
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
        const uint64_t number = jobs_.front().first;
        Job job = std::move(jobs_.front().second);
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
        if (!stopping_) done_[number] = std::move(completion);
    }
}

CslLoader& cslLoader() {
    static CslLoader loader;
    return loader;
}

} // namespace xwemp
