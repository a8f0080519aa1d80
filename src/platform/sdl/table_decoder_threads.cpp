// The table's pictures decoded by a helper thread beside the frames, and the
// files' headers checked on a thread of their own at launch (see
// table_decoder.hpp). The build of every platform with threads.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/sdl/table_decoder.hpp"

namespace keno::sdl {
namespace {

class ThreadedDecoder final : public TableDecoder {
 public:
  ThreadedDecoder(Settings settings, std::vector<std::size_t> ahead)
      : TableDecoder(std::move(settings)), queue_(std::move(ahead)) {
    start_helper();
  }

  ~ThreadedDecoder() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    taken_changed_.notify_all();
    if (helper_.joinable()) helper_.join();
    if (checker_.joinable()) checker_.join();
  }

  void start_checks() override {
    checks_.assign(table_size(), std::string());
    // A file that fails its check fails its decoding too, and draws nothing
    // meanwhile.
    checker_ = std::thread([this] {
      for (std::size_t i = 0; i < checks_.size(); ++i)
        checks_[i] = check_picture_file(picture_path(settings().dir, i), keno::image_table()[i]);
      checks_done_.store(true);
    });
  }
  bool checks_done() const override { return checks_done_.load(); }
  std::vector<std::string> take_checks() override {
    if (checker_.joinable()) checker_.join();
    return std::move(checks_);
  }

  DecodedPicture take(std::size_t i) override {
    std::unique_lock lock(mutex_);
    done_changed_.wait(lock, [&] { return state_[i] != Busy; });
    const State was = state_[i];
    state_[i] = Taken;
    if (was == Done) return std::move(out_[i]);
    lock.unlock();
    return decode(i);
  }

  void made(std::size_t i) override {
    {
      std::lock_guard lock(mutex_);
      held_ -= held_by_[i];
      held_by_[i] = 0;
    }
    taken_changed_.notify_all();
  }

  void prefetch(const std::vector<std::size_t>& wanted) override {
    {
      std::lock_guard lock(mutex_);
      std::vector<std::size_t> front;
      for (std::size_t i : wanted)
        if (state_[i] == Waiting && std::find(front.begin(), front.end(), i) == front.end())
          front.push_back(i);
      if (front.empty()) return;
      std::vector<std::size_t> rest;
      for (std::size_t k = next_; k < queue_.size(); ++k)
        if (std::find(front.begin(), front.end(), queue_[k]) == front.end())
          rest.push_back(queue_[k]);
      queue_.resize(next_);
      queue_.insert(queue_.end(), front.begin(), front.end());
      queue_.insert(queue_.end(), rest.begin(), rest.end());
      // The helper ends once the queue is done: it comes back for these (a
      // screen's picture, wanted as its screen is entered).
      if (!running_ && !stop_) {
        if (helper_.joinable()) helper_.join();
        start_helper();
      }
    }
    taken_changed_.notify_all();
  }

  void decode_ahead(const std::vector<std::size_t>& more) override {
    {
      std::lock_guard lock(mutex_);
      for (std::size_t i : more)
        if (std::find(queue_.begin(), queue_.end(), i) == queue_.end()) queue_.push_back(i);
      if (!running_ && !stop_) {
        if (helper_.joinable()) helper_.join();
        start_helper();
      }
    }
    taken_changed_.notify_all();
  }

  std::vector<std::size_t> finished() override {
    std::lock_guard lock(mutex_);
    std::vector<std::size_t> list;
    for (std::size_t i : queue_)
      if (state_[i] == Done) list.push_back(i);
    return list;
  }

  bool all_decoded() override {
    std::lock_guard lock(mutex_);
    return std::none_of(queue_.begin(), queue_.end(),
                        [&](std::size_t i) { return state_[i] == Waiting || state_[i] == Busy; });
  }

  void forget(std::size_t i, bool ahead) override {
    std::lock_guard lock(mutex_);
    if (state_[i] != Busy) state_[i] = ahead ? Waiting : Taken;
  }

 private:
  enum State : char { Waiting, Busy, Done, Taken };

  static std::size_t table_size() { return keno::image_table().size(); }

  // One helper: more would decode the first frame's pictures sooner, but each
  // thread that decodes keeps a heap of its own.
  void start_helper() {
    running_ = true;
    helper_ = std::thread([this] { run(); });
  }

  void run() {
    for (;;) {
      std::size_t i = 0;
      {
        std::unique_lock lock(mutex_);
        // Decoded pixels are held twice until their texture is made, and
        // several large strips decoded at once would raise the peak for
        // nothing: small images go a megabyte's worth at a time, a large one
        // only when nothing else is held.
        taken_changed_.wait(lock, [&] {
          while (next_ < queue_.size() && state_[queue_[next_]] != Waiting) ++next_;
          return stop_ || next_ == queue_.size() || held_ == 0 ||
                 held_ + picture_bytes(keno::image_table()[queue_[next_]]) <= max_held;
        });
        if (stop_ || next_ == queue_.size()) {
          running_ = false;
          return;
        }
        i = queue_[next_++];
        state_[i] = Busy;
        held_by_[i] = picture_bytes(keno::image_table()[i]);
        held_ += held_by_[i];
      }
      DecodedPicture d = decode(i);
      {
        std::lock_guard lock(mutex_);
        out_[i] = std::move(d);
        state_[i] = Done;
      }
      done_changed_.notify_all();
    }
  }

  static constexpr std::size_t max_held = 1 << 20;
  std::mutex mutex_;
  std::condition_variable done_changed_;
  std::condition_variable taken_changed_;
  // Everything below but the checks is guarded by mutex_.
  std::vector<State> state_ = std::vector<State>(table_size(), Waiting);
  std::vector<DecodedPicture> out_ = std::vector<DecodedPicture>(table_size());
  std::vector<std::size_t> queue_;
  std::size_t next_ = 0;
  // Bytes of pixels the helper has decoded or is decoding, by image, until
  // their textures are made.
  std::size_t held_ = 0;
  std::vector<std::size_t> held_by_ = std::vector<std::size_t>(table_size(), 0);
  std::thread helper_;
  bool running_ = false;  // the helper has not ended
  bool stop_ = false;
  // The checker writes each image's slot and then the flag; take_checks()
  // joins it before reading.
  std::thread checker_;
  std::vector<std::string> checks_;
  std::atomic<bool> checks_done_{false};
};

}  // namespace

bool TableDecoder::decodes_beside_frames() {
  return true;
}

std::unique_ptr<TableDecoder> TableDecoder::make(Settings settings,
                                                 std::vector<std::size_t> ahead) {
  return std::make_unique<ThreadedDecoder>(std::move(settings), std::move(ahead));
}

}  // namespace keno::sdl
