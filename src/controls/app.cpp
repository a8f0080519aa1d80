#include "controls/app.hpp"

#include "controls/screens.hpp"

namespace keno {

App::App(Services services)
    : services_(std::move(services)),
      save_(services_.storage),
      world_(build_screen),
      context_{world_,           state_,        save_,          services_.audio,
               services_.random, services_.ads, services_.host, services_.ad_settings} {
  world_.bind(&context_);
}

void App::launch() {
  world_.start(title_screen);
}

}  // namespace keno
