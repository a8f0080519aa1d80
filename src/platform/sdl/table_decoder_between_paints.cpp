// The table's pictures decoded on the main loop, a few between paints, and
// the files' headers checked at once (see table_decoder.hpp). The web page's
// build: a page without cross-origin isolation has no threads.
#include <algorithm>

#include "platform/sdl/table_decoder.hpp"

namespace keno::sdl {
namespace {

class BetweenPaintsDecoder final : public TableDecoder {
 public:
  BetweenPaintsDecoder(Settings settings, std::vector<std::size_t> ahead)
      : TableDecoder(std::move(settings)), queue_(std::move(ahead)) {}

  // Checked a few at a time by check_some(), the rest when they are taken.
  void start_checks() override {
    checks_.assign(table_size(), std::string());
    next_check_ = 0;
  }
  bool checks_done() const override { return next_check_ >= checks_.size(); }
  std::vector<std::string> take_checks() override {
    while (check_some()) {
    }
    return std::move(checks_);
  }
  bool check_some() override {
    for (int n = 0; n < checks_per_call && next_check_ < checks_.size(); ++n, ++next_check_)
      checks_[next_check_] = check_picture_file(picture_path(settings().dir, next_check_),
                                                keno::image_table()[next_check_]);
    return next_check_ < checks_.size();
  }

  DecodedPicture take(std::size_t i) override {
    const State was = state_[i];
    state_[i] = Taken;
    if (was == Done) return std::move(out_[i]);
    return decode(i);
  }

  bool decode_now(std::size_t i) override {
    if (state_[i] != Waiting) return false;
    out_[i] = decode(i);
    state_[i] = Done;
    return true;
  }

  void made(std::size_t) override {}

  // A picture wanted before its turn is decoded as it is drawn: on the one
  // thread there is, nothing is gained by decoding it any sooner.
  void prefetch(const std::vector<std::size_t>&) override {}

  void decode_ahead(const std::vector<std::size_t>& more) override {
    for (std::size_t i : more)
      if (std::find(queue_.begin(), queue_.end(), i) == queue_.end()) queue_.push_back(i);
  }

  // The images ahead are decoded one at a time, so that the first frame
  // does not wait for all of them (on a phone, a long wait after the
  // download), nor any frame after it for more than one.
  std::vector<std::size_t> finished() override {
    int budget = decode_per_paint;
    for (std::size_t i : queue_) {
      if (budget == 0) break;
      if (state_[i] != Waiting) continue;
      out_[i] = decode(i);
      state_[i] = Done;
      --budget;
    }
    std::vector<std::size_t> list;
    for (std::size_t i : queue_)
      if (state_[i] == Done) list.push_back(i);
    return list;
  }

  bool all_decoded() override {
    return std::none_of(queue_.begin(), queue_.end(),
                        [&](std::size_t i) { return state_[i] == Waiting; });
  }

  void forget(std::size_t i, bool ahead) override { state_[i] = ahead ? Waiting : Taken; }

 private:
  enum State : char { Waiting, Done, Taken };

  static std::size_t table_size() { return keno::image_table().size(); }

  static constexpr int decode_per_paint = 1;
  static constexpr int checks_per_call = 16;
  std::vector<State> state_ = std::vector<State>(table_size(), Waiting);
  std::vector<DecodedPicture> out_ = std::vector<DecodedPicture>(table_size());
  std::vector<std::size_t> queue_;
  std::vector<std::string> checks_;
  std::size_t next_check_ = 0;
};

}  // namespace

bool TableDecoder::decodes_beside_frames() {
  return false;
}

std::unique_ptr<TableDecoder> TableDecoder::make(Settings settings,
                                                 std::vector<std::size_t> ahead) {
  return std::make_unique<BetweenPaintsDecoder>(std::move(settings), std::move(ahead));
}

}  // namespace keno::sdl
