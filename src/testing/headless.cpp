/*
 * Keeps the draws of the current frame and a running list of ad calls, and serves queued numbers
 * before random ones.
 */
#include "testing/headless.hpp"

namespace keno::testing {

void RecordingCanvas::begin_frame() {
  texts.clear();
  rects.clear();
  images.clear();
}

void RecordingCanvas::image(int image, int frame, double x, double y, double xscale,
                            double yscale) {
  images.push_back({image, frame, x, y, xscale, yscale});
}

int QueuedRandom::uniform(int lo, int hi) {
  if (!queue.empty()) {
    // lo and hi do not apply to a queued value, and source_ is not advanced by it.
    const int v = queue.front();
    queue.pop_front();
    return v;
  }
  return source_.uniform(lo, hi);
}

void ScriptedAds::init(std::string_view interstitial_id, std::string_view app_id) {
  calls.push_back("init " + std::string(interstitial_id) + " " + std::string(app_id));
}

std::string ScriptedAds::status() {
  calls.emplace_back("status");
  return answer;
}

}  // namespace keno::testing
