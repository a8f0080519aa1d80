// The game's sounds through SDL2_mixer: assets/sounds/<Name>.ogg (or .wav).
// Each play takes a free channel, so sounds overlap; a stop halts every
// channel playing that sound. Without an audio device the game runs silent.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_handles.hpp"
#include "runtime/services.hpp"

namespace keno::sdl {

class MixerAudio final : public keno::Audio {
 public:
  static constexpr std::array<std::string_view, 7> sound_names = {
      "MenuSelect", "Ding", "Dong", "Win", "WinJackpot", "Lose", "ExtraDrawChance"};

  MixerAudio() = default;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;
  ~MixerAudio() override { close(); }

  // Checks that every sound file is there (a message per missing one goes to
  // `problems`, device or not), then opens the audio device and loads them.
  // No device: returns normally and every play is silent.
  void open(const std::filesystem::path& sound_dir, std::vector<std::string>& problems);
  // The same in two halves, so that the sounds are decoded while the first
  // frame is painted: open_device() checks the files and opens the device;
  // start_loading() decodes the sounds on a thread of their own (where there
  // are threads), and finish_loading() waits for them and adds what went
  // wrong to `problems`. A sound played meanwhile waits for them.
  void open_device(const std::filesystem::path& sound_dir, std::vector<std::string>& problems);
  // Sounds whose files come after the launch (a web page downloads them
  // while its first screen shows): not looked for by open_device() and
  // silent until arrived() finds them in `sound_dir`, then decoded as the
  // others are (what is missing goes to `problems` and stays silent). Call
  // before open_device().
  void expect_later(const std::vector<std::string_view>& names);
  void arrived(const std::filesystem::path& sound_dir, std::vector<std::string>& problems);
  void start_loading();
  void finish_loading(std::vector<std::string>& problems);
  // Where there are no threads, the sounds are decoded after the first frame
  // is on screen, one a call, each in a task of its own after the frame
  // that asks (a sound played before its turn is decoded then); elsewhere
  // this does nothing.
  void load_some();
  void close();
  bool has_device() const { return device_open_; }

  void play(std::string_view name) override;
  void stop(std::string_view name) override;

  // Holds every channel where it is (the app went to the background) and lets
  // them go on. Repeating either is harmless.
  void pause();
  void resume();
  bool paused() const { return paused_; }

  // Told of every play and stop, device or not ("Ding", "stop Win"): for the
  // developer tools.
  std::function<void(const std::string&)> listener;

 private:
  static std::filesystem::path find_file(const std::filesystem::path& dir, std::string_view name);
  Mix_Chunk* chunk(std::string_view name) const;

  std::array<ChunkPtr, sound_names.size()> chunks_{};
  std::array<std::filesystem::path, sound_names.size()> files_{};
  void load_sounds(std::vector<std::string>& problems);
  void wait_loaded();
  void load_next();
#ifdef __EMSCRIPTEN__
  static void load_in_task(void* audio);
  bool load_asked_ = false;  // a task to decode the next sound is on its way
#endif
  std::thread loader_;
  std::vector<std::string> load_problems_;
  std::size_t next_to_load_ = sound_names.size();  // without threads: the next to decode
  std::array<bool, sound_names.size()> later_{};   // its file comes after the launch
  bool device_open_ = false;
  bool paused_ = false;
};

}  // namespace keno::sdl
