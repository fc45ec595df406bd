// Running a task with a time limit on a pool of reused worker threads, with a
// stop flag the task can poll once its time is up.
#include <platform/system/watchdog.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::watchdog {

namespace {

// Shared by the waiting caller and the worker, so whichever lets go last frees it. The mutex
// guards done and error; stop is atomic because the task polls it without the lock.
struct Job {
  std::function<void()> task;
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::exception_ptr error;
  std::atomic<bool> stop{false};
};

// Never destroyed: detached workers may outlive static destruction.
struct Pool {
  std::mutex m;
  std::condition_variable cv;
  std::deque<std::shared_ptr<Job>> queue;
  int idle = 0;
};
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

thread_local Job* current = nullptr;

void work() {
  Pool& p = pool();
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(p.m);
      ++p.idle;
      // A woken worker counts as idle until it holds the lock again, so it still balances the job
      // it is about to take from the queue.
      p.cv.wait(lock, [&] { return !p.queue.empty(); });
      --p.idle;
      job = std::move(p.queue.front());
      p.queue.pop_front();
    }
    current = job.get();
    std::exception_ptr err;
    try {
      job->task();
    } catch (...) {
      err = std::current_exception();
    }
    current = nullptr;
    std::function<void()> drop;
    {
      std::lock_guard<std::mutex> lock(job->m);
      job->error = std::move(err);
      job->done = true;
      // Moved out so that the task's captures are destroyed after the lock is released, not while
      // the caller needs it to return.
      drop = std::move(job->task);
    }
    job->cv.notify_all();
  }
}

}  // namespace

bool runWithin(long long us, std::function<void()> task) {
  if (us == 0) return false;
  if (us < 0) {
    task();
    return true;
  }
  auto job = std::make_shared<Job>();
  job->task = std::move(task);
  Pool& p = pool();
  {
    std::lock_guard<std::mutex> lock(p.m);
    p.queue.push_back(job);
    // With one idle worker and two queued jobs (1 < 2) a new thread starts; with one of each the
    // idle worker is enough.
    if (p.idle < static_cast<int>(p.queue.size())) std::thread(work).detach();
  }
  p.cv.notify_one();
  std::unique_lock<std::mutex> lock(job->m);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
  // The predicate is checked under the job's lock, so a result set before the wait began is not
  // missed. Time spent queueing for a worker counts against the limit.
  if (!job->cv.wait_until(lock, deadline, [&] { return job->done; })) {
    job->stop.store(true, std::memory_order_relaxed);
    return false;
  }
  if (job->error) std::rethrow_exception(job->error);
  return true;
}

bool stopRequested() noexcept { return current != nullptr && current->stop.load(std::memory_order_relaxed); }

}  // namespace platform::watchdog
