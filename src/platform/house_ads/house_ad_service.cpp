#include "platform/house_ads/house_ad_service.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

namespace keno::house_ads {

// A picture whose pixels do not fill its size, or whose index has no colour,
// would be read past its end.
bool Picture::whole() const {
  if (width <= 0 || height <= 0) return false;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (indices.empty()) return rgba.size() == pixels * 4;
  if (!rgba.empty() || indices.size() != pixels || palette.size() % 4 != 0) return false;
  return *std::max_element(indices.begin(), indices.end()) < palette.size() / 4;
}

void Picture::rgba_rows(int y, int rows, std::uint8_t* out) const {
  const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(width);
  if (indices.empty()) {
    std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(from * 4), count * 4, out);
    return;
  }
  for (std::size_t i = from; i < from + count; ++i, out += 4)
    std::copy_n(palette.begin() + static_cast<std::ptrdiff_t>(indices[i]) * 4, 4, out);
}

HouseAdService::HouseAdService(Settings settings)
    : settings_(std::move(settings)),
      delay_source_(static_cast<std::minstd_rand::result_type>(
          std::chrono::steady_clock::now().time_since_epoch().count())) {}

HouseAdService::~HouseAdService() {
  std::lock_guard control(control_);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void HouseAdService::init(std::string_view, std::string_view) {
  std::lock_guard lock(mutex_);
  initialised_ = true;
}

void HouseAdService::load() {
  std::lock_guard control(control_);
  std::chrono::milliseconds delay{0};
  {
    std::lock_guard lock(mutex_);
    if (!settings_.enabled || !initialised_ || stopping_) return;
    if (slot_ != Slot::Empty) return;
    slot_ = Slot::Loading;
    const auto lo = settings_.min_delay.count();
    const auto hi = std::max(lo, settings_.max_delay.count());
    delay = std::chrono::milliseconds(
        std::uniform_int_distribution<std::chrono::milliseconds::rep>(lo, hi)(delay_source_));
    if (settings_.loader == Loader::MainLoop) {
      // No thread: pump() reads it once this time has come.
      due_ = std::chrono::steady_clock::now() + delay;
      return;
    }
  }
  // The slot was not Loading, so the last worker has settled it and is at
  // most returning: this join does not wait on a load.
  if (worker_.joinable()) worker_.join();
  try {
    worker_ = std::thread(&HouseAdService::run_load, this, delay);
  } catch (const std::system_error&) {
    // No thread to be had: not ready, and the next load tries again.
    std::lock_guard lock(mutex_);
    slot_ = Slot::Empty;
  }
}

void HouseAdService::run_load(std::chrono::milliseconds delay) {
  {
    std::unique_lock lock(mutex_);
    if (changed_.wait_for(lock, delay, [this] { return stopping_; })) {
      slot_ = Slot::Empty;
      lock.unlock();
      changed_.notify_all();
      return;
    }
  }
  finish_load();
}

void HouseAdService::pump(std::chrono::steady_clock::time_point now) {
  if (settings_.loader != Loader::MainLoop) return;
  std::lock_guard control(control_);
  {
    std::lock_guard lock(mutex_);
    if (slot_ != Slot::Loading || stopping_ || now < due_) return;
  }
  // control_ keeps load() and the destructor out meanwhile, as a running
  // worker would; status() still answers "Loading".
  finish_load();
}

void HouseAdService::finish_load() {
  std::optional<Picture> picture;
  try {
    if (settings_.decode) picture = settings_.decode(settings_.file);
  } catch (...) {
    // A decoder that throws has failed like one that returns nothing.
    picture.reset();
  }
  if (picture && !picture->whole()) picture.reset();
  {
    std::lock_guard lock(mutex_);
    if (picture && !stopping_) {
      loaded_ = std::make_shared<const Picture>(std::move(*picture));
      slot_ = Slot::Ready;
    } else {
      slot_ = Slot::Empty;
    }
  }
  changed_.notify_all();
}

std::string HouseAdService::status() {
  std::lock_guard lock(mutex_);
  if (!settings_.enabled) return "Not ready";
  switch (slot_) {
    case Slot::Ready:
      return "Ready";
    case Slot::Loading:
      return "Loading";
    case Slot::Empty:
      break;
  }
  return "Not ready";
}

void HouseAdService::show() {
  std::lock_guard lock(mutex_);
  if (slot_ != Slot::Ready) return;
  showing_ = std::move(loaded_);
  loaded_.reset();
  slot_ = Slot::Empty;
}

std::shared_ptr<const Picture> HouseAdService::showing() const {
  std::lock_guard lock(mutex_);
  return showing_;
}

void HouseAdService::dismiss() {
  std::lock_guard lock(mutex_);
  showing_.reset();
}

bool HouseAdService::wait_until_settled(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return slot_ != Slot::Loading; });
}

}  // namespace keno::house_ads
