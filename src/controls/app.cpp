#include "controls/app.hpp"

#include "controls/screens.hpp"

namespace keno {

App::App(Services services, bool win_show)
    : services_(std::move(services)),
      save_(services_.storage),
      record_(services_.history),
      world_([this, win_show](World& world, std::string_view screen) {
        build_screen(world, screen, {win_show, &reduced_motion_});
      }),
      game_{state_, save_, services_.ad_settings, &record_},
      context_{world_, game_, services_.audio, services_.random, services_.ads, services_.host} {
  world_.bind(&context_);
}

void App::launch() {
  world_.start(title_screen);
  // After the save file's launch: what it counts settles the record's games
  // left pending by a kill.
  record_.load(static_cast<long long>(state_.wins) + state_.losses);
}

}  // namespace keno
