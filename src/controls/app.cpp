#include "controls/app.hpp"

#include "controls/screens.hpp"

namespace keno {

App::App(Services services)
    : services_(std::move(services)),
      save_(services_.storage),
      record_(services_.history),
      world_(build_screen),
      context_{world_,           state_,        save_,          services_.audio,
               services_.random, services_.ads, services_.host, services_.ad_settings,
               &record_} {
  world_.bind(&context_);
}

void App::launch() {
  record_.load();
  world_.start(title_screen);
}

}  // namespace keno
