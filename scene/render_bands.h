// Worker threads that draw horizontal bands of one frame. Each band is drawn by exactly one
// thread and the caller waits for all of them, so a pixel sees the same drawing steps in the
// same order whatever the thread count: frames are byte-identical with 1 thread or 64. The
// workers touch nothing but the frame rows of their bands and what the job reads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qs {

// The renderer's thread count: `setting` when above 0, else KORVANE_THREADS when it holds a
// number above 0, else the machine's hardware threads up to 8; at most 64.
int ResolveRenderThreads(int setting);

class BandPool {
 public:
  // `threads` counts the calling thread: 1 starts no worker.
  explicit BandPool(int threads);
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  int Threads() const { return static_cast<int>(workers_.size()) + 1; }
  // Calls job(band) once for every band in [0, bands), spread over the workers and the calling
  // thread; returns when every call has returned.
  void Run(int bands, const std::function<void(int)>& job);

 private:
  void Work();
  void Drain(std::unique_lock<std::mutex>& lock);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(int)>* job_ = nullptr;
  int bands_ = 0;
  int next_ = 0;       // the next band to hand out
  int running_ = 0;    // bands handed out and not finished
  uint64_t round_ = 0;  // counts Run calls
  bool stop_ = false;
};

}  // namespace qs
