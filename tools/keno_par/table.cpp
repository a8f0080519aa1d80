/*
 * Builds a game App over stub services and steps it by frames. The constructor wires up the
 * services, launch_to_play starts the App, and frame and touch then each advance it through one
 * shared canvas, counting in frames_.
 */
#include "keno_par/table.hpp"

#include "runtime/world.hpp"

namespace keno::par {

class Table::Quiet final : public Audio {
 public:
  void play(std::string_view) override {}
  void stop(std::string_view) override {}
};

// Never has an advertisement ready, so no ad break interrupts play.
class Table::NoAds final : public AdService {
 public:
  void init(std::string_view, std::string_view) override {}
  void load() override {}
  std::string status() override { return {}; }
  void show() override {}
};

class Table::FixedHost final : public Host {
 public:
  explicit FixedHost(std::uint64_t seed) : seed_(seed) {}
  std::uint64_t clock_seed() override { return seed_; }
  void quit() override {}

 private:
  std::uint64_t seed_;
};

Table::Table(std::uint64_t seed, Random* random, std::string save_text)
    : audio_(std::make_unique<Quiet>()),
      ads_(std::make_unique<NoAds>()),
      host_(std::make_unique<FixedHost>(seed)),
      own_random_(seed),
      random_(random ? random : &own_random_),
      storage_(std::move(save_text)) {
  // Built last because it is handed the services above; declared after them, it is also destroyed
  // first.
  app_ = std::make_unique<App>(
      Services{*audio_, *random_, storage_, *ads_, *host_, AdSettings{"", ""}});
  idle_.skip_draw = true;
  touch_.skip_draw = true;
  // touch() writes touches[0] without resizing, so the slot must exist beforehand.
  touch_.touches.resize(1);
}

// Defined here, where the nested service classes are complete, as unique_ptr needs to delete them.
Table::~Table() = default;

std::string Table::fast_save_text() {
  return "[prefs]\nmusic=2\nspeedpick=3\n";
}

void Table::launch_to_play() {
  app_->launch();
  frame();
  // The touch runs a frame itself, so launching counts three frames, or two if Play isn't found.
  touch("Play");
  frame();
}

void Table::frame() {
  app_->frame(idle_, canvas_);
  ++frames_;
}

bool Table::touch(std::string_view name) {
  const Object* o = app_->world().find(name);
  if (!o) return false;
  const Rect r = o->area();
  touch_.touches[0] = Touch{(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2};
  app_->frame(touch_, canvas_);
  ++frames_;
  return true;
}

bool Table::touch_cell(int number) {
  return touch("Normal" + std::to_string(number));
}

}  // namespace keno::par
