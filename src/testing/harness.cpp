/*
 * Runs the whole app for tests against recording and scripted services, one frame at a time. Input
 * goes through step or press, which both run one app frame, let the focus follow up and count the
 * frame. Results are then read from the recorders, the app's world and the files on disk. The
 * take_ methods hand over a log and leave it empty, so each call returns only what was added since
 * the last.
 */
#include "testing/harness.hpp"

#include <fstream>
#include <sstream>

#include "build_settings.hpp"
#include "controls/app.hpp"
#include "platform/posix/file_storage.hpp"
#include "runtime/image_table.hpp"
#include "testing/headless.hpp"

namespace keno::testing {

// The services are built before the app because its construction dereferences them. The random
// source and the host get the same seed, since the game's launch seeds the random source again
// from the host.
Harness::Harness(Options options)
    : options_(std::move(options)),
      canvas_(std::make_unique<RecordingCanvas>()),
      audio_(std::make_unique<RecordingAudio>()),
      random_(std::make_unique<QueuedRandom>()),
      ads_(std::make_unique<ScriptedAds>()),
      host_(std::make_unique<TestHost>(options_.seed)) {
  std::error_code ec;
  // With the error code passed, a folder that cannot be created does not throw here.
  std::filesystem::create_directories(options_.save_dir, ec);
  storage_ = std::make_unique<keno::FileStorage>(options_.save_dir / "savedata.ini");
  history_ = std::make_unique<keno::FileStorage>(history_path());
  ads_->answer = options_.ad_status;
  random_->seed(options_.seed);
  app_ = std::make_unique<keno::App>(
      keno::Services{*audio_, *random_, *storage_, *ads_, *host_,
                     keno::AdSettings{KENO_AD_INTERSTITIAL_ID, KENO_AD_APP_ID}, history_.get()},
      options_.win_show);
  if (options_.plain_runtime) app_->world().run_plainly();
  // Each entry of the log holds the keys of one opening that wrote, so tests can tell which keys
  // were saved together.
  app_->save().set_listener(
      [this](std::vector<std::string> keys) { save_log_.push_back(std::move(keys)); });
}

Harness::~Harness() = default;

// Runs one frame after the app's launch, and that frame is counted too.
void Harness::launch() {
  app_->launch();
  frame();
}

// All the touches given arrive in the same frame.
void Harness::step(bool back, const std::vector<std::pair<double, double>>& touches) {
  keno::FrameInput input;
  input.back = back;
  for (const auto& [x, y] : touches) input.touches.push_back({x, y});
  app_->frame(input, *canvas_);
  focus_.after_frame(app_->context());
  ++frames_run_;
}

void Harness::frame(int count) {
  for (int i = 0; i < count; ++i) step(false, {});
}

// The condition is tested only after a frame, so one that already holds still costs a frame and
// returns 1. If it first holds after the third frame the result is 3; with max_frames 0 nothing
// runs and the result is -1.
int Harness::run_until(std::function<bool()> done, int max_frames) {
  for (int i = 1; i <= max_frames; ++i) {
    frame();
    if (done()) return i;
  }
  return -1;
}

// When the name has no touch point, no frame runs and the state stays as it was.
bool Harness::touch(std::string_view name) {
  const std::optional<keno::Touch> at = keno::touch_point(app_->world(), name);
  if (!at) return false;
  touch_at(at->x, at->y);
  return true;
}

// The focus is told of the touch before the frame that carries it.
void Harness::touch_at(double x, double y) {
  focus_.touched();
  step(false, {{x, y}});
}

void Harness::back_key() {
  step(true, {});
}

bool Harness::quit_requested() const {
  return host_->quit_requested;
}

std::string Harness::screen() const {
  return app_->world().screen();
}

keno::GameState& Harness::state() {
  return app_->state();
}

int Harness::count(std::string_view kind_or_name) const {
  return app_->world().count(kind_or_name);
}

bool Harness::exists(std::string_view kind_or_name) const {
  return app_->world().exists(kind_or_name);
}

int Harness::frame_of(std::string_view name) const {
  const keno::Object* o = app_->world().find(name);
  return o ? static_cast<int>(o->frame()) : -1;
}

std::string Harness::image_of(std::string_view name) const {
  const keno::Object* o = app_->world().find(name);
  return o ? std::string(o->image_name()) : std::string();
}

// A missing object gives (0, 0), the same as one placed there; exists() tells them apart.
std::pair<double, double> Harness::position_of(std::string_view name) const {
  const keno::Object* o = app_->world().find(name);
  return o ? std::pair{o->x(), o->y()} : std::pair{0.0, 0.0};
}

std::vector<std::string> Harness::take_sounds() {
  return std::exchange(audio_->log, {});
}

// Refers to the canvas's own list, so copy it to compare one frame with a later one.
const std::vector<TextDraw>& Harness::texts() const {
  return canvas_->texts;
}

const std::vector<RectDraw>& Harness::rects() const {
  return canvas_->rects;
}

std::vector<ImageShot> Harness::images() const {
  const auto table = keno::image_table();
  std::vector<ImageShot> out;
  out.reserve(canvas_->images.size());
  for (const auto& d : canvas_->images) {
    // An image number outside the table keeps its entry in the result, with an empty name.
    const bool known = d.image >= 0 && static_cast<std::size_t>(d.image) < table.size();
    out.push_back({known ? std::string(table[static_cast<std::size_t>(d.image)].name) : "", d.frame,
                   d.x, d.y, d.xscale, d.yscale});
  }
  return out;
}

std::vector<std::vector<std::string>> Harness::take_save_log() {
  return std::exchange(save_log_, {});
}

namespace {

// A file that cannot be opened reads as "", just like an empty one. Binary mode keeps the line
// endings as stored.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

std::string Harness::save_file_text() const {
  return file_text(save_path());
}

// The inner lambda copies the hook because it stays with the storage after this call returns. An
// empty hook is accepted and makes every step do nothing.
void Harness::set_file_step_hook(
    std::function<void(std::string_view file, std::string_view step)> hook) {
  const auto on = [&hook](keno::FileStorage& file, std::string name) {
    file.set_step_hook([hook, name](keno::FileStorage::Step step) {
      // Indexed by the value of Step, so the order here must follow that enum.
      static constexpr std::string_view names[] = {"creating", "created", "written", "renamed"};
      if (hook) hook(name, names[static_cast<int>(step)]);
    });
  };
  on(*storage_, "savedata.ini");
  on(*history_, "history.ini");
}

std::string Harness::history_file_text() const {
  return file_text(history_path());
}

// Values are added behind those still waiting in the queue.
void Harness::queue_random(std::initializer_list<int> values) {
  for (int v : values) random_->queue.push_back(v);
}

void Harness::set_ad_status(std::string status) {
  ads_->answer = std::move(status);
}

std::vector<std::string> Harness::take_ad_calls() {
  return std::exchange(ads_->calls, {});
}

std::vector<std::string> Harness::announcements() {
  return app_->announcer().take();
}

std::vector<keno::ControlInfo> Harness::controls() {
  return app_->describe().controls;
}

keno::ScreenInfo Harness::describe() {
  return app_->describe();
}

std::string Harness::describe_json() {
  return app_->describe_json();
}

// Unlike in step, the focus handles the key first and may fill in the input that the frame then
// receives.
void Harness::press(keno::KeyCommand command) {
  keno::FrameInput input;
  focus_.press(command, app_->context(), input);
  app_->frame(input, *canvas_);
  focus_.after_frame(app_->context());
  ++frames_run_;
}

std::vector<std::string> Harness::take_draw_notices() {
  return std::exchange(host_->draw_notices, {});
}

void Harness::set_reduced_motion(bool on) {
  app_->set_reduced_motion(on);
}

keno::App& Harness::app() {
  return *app_;
}

std::filesystem::path Harness::save_path() const {
  return options_.save_dir / "savedata.ini";
}

std::filesystem::path Harness::history_path() const {
  return options_.save_dir / "history.ini";
}

}  // namespace keno::testing
