/*
 * Hands out the numbered bands of a frame, under one mutex, to worker threads and to the caller of
 * Run, which draws bands itself. Run publishes the job and raises the round; a woken worker
 * compares that round with the last it saw and enters Drain. Drain drops the lock while a job
 * runs, and Run returns once no band is left or running.
 */
#include "scene/render_bands.h"

#include <algorithm>
#include <cstdlib>

namespace qs {

int ResolveRenderThreads(int setting) {
  constexpr int kMost = 64;
  if (setting > 0) return std::min(setting, kMost);
  if (const char* text = std::getenv("KORVANE_THREADS")) {
    char* end = nullptr;
    const long asked = std::strtol(text, &end, 10);
    // The whole text has to be a number: "8x" falls through to the hardware count, while "100"
    // becomes 64.
    if (end != text && *end == '\0' && asked > 0) return static_cast<int>(std::min<long>(asked, kMost));
  }
  const unsigned machine = std::thread::hardware_concurrency();
  return machine == 0 ? 1 : static_cast<int>(std::min(machine, 8u));
}

BandPool::BandPool(int threads) {
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

BandPool::~BandPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

// Takes bands until none is left; called and returns with the lock held.
void BandPool::Drain(std::unique_lock<std::mutex>& lock) {
  while (next_ < bands_) {
    const int band = next_++;
    ++running_;
    const std::function<void(int)>& job = *job_;
    lock.unlock();
    job(band);
    lock.lock();
    if (--running_ == 0 && next_ >= bands_) done_.notify_all();
  }
}

void BandPool::Work() {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // A worker that wakes late finds no band left and never reads job_.
    wake_.wait(lock, [&] { return stop_ || round_ != seen; });
    if (stop_) return;
    seen = round_;
    Drain(lock);
  }
}

void BandPool::Run(int bands, const std::function<void(int)>& job) {
  if (workers_.empty() || bands <= 1) {
    for (int band = 0; band < bands; ++band) job(band);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  job_ = &job;
  bands_ = bands;
  next_ = 0;
  running_ = 0;
  ++round_;
  wake_.notify_all();
  Drain(lock);
  done_.wait(lock, [&] { return next_ >= bands_ && running_ == 0; });
  job_ = nullptr;
}

}  // namespace qs
