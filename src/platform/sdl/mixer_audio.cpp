#include "platform/sdl/mixer_audio.hpp"

#include <algorithm>
#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace keno::sdl {

namespace {

constexpr int channel_count = 16;

}  // namespace

std::filesystem::path MixerAudio::find_file(const std::filesystem::path& dir,
                                            std::string_view name) {
  for (const char* ext : {".ogg", ".wav"}) {
    std::filesystem::path path = dir / (std::string(name) + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

void MixerAudio::open(const std::filesystem::path& sound_dir, std::vector<std::string>& problems) {
  open_device(sound_dir, problems);
  load_sounds(problems);
}

void MixerAudio::open_device(const std::filesystem::path& sound_dir,
                             std::vector<std::string>& problems) {
  bool all_there = true;
  for (std::size_t i = 0; i < sound_names.size(); ++i) {
    if (later_[i]) continue;
    files_[i] = find_file(sound_dir, sound_names[i]);
    if (files_[i].empty()) {
      problems.push_back("missing sound " +
                         (sound_dir / (std::string(sound_names[i]) + ".ogg")).string());
      all_there = false;
    }
  }
  if (!all_there) return;

  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "keno: no audio (%s); playing silent\n", SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
#ifdef __EMSCRIPTEN__
  const int rate = 44100, samples = 1024, channels = 2;
#else
  // The sounds' own rate and channel: each is decoded at launch without
  // being resampled (a third of the time) nor doubled into two channels
  // (half the memory they hold), and the system's mixer resamples what
  // plays and gives it to both speakers. Half the samples a buffer keep the
  // buffer as short as before.
  const int rate = 22050, samples = 512, channels = 1;
#endif
  if (Mix_OpenAudio(rate, MIX_DEFAULT_FORMAT, channels, samples) != 0) {
    std::fprintf(stderr, "keno: no audio device (%s); playing silent\n", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  device_open_ = true;
  Mix_AllocateChannels(channel_count);
}

void MixerAudio::expect_later(const std::vector<std::string_view>& names) {
  for (std::size_t i = 0; i < sound_names.size(); ++i)
    later_[i] = std::find(names.begin(), names.end(), sound_names[i]) != names.end();
}

void MixerAudio::arrived(const std::filesystem::path& sound_dir,
                         std::vector<std::string>& problems) {
  wait_loaded();
  for (std::size_t i = 0; i < sound_names.size(); ++i) {
    if (!later_[i]) continue;
    later_[i] = false;
    files_[i] = find_file(sound_dir, sound_names[i]);
    if (files_[i].empty()) {
      problems.push_back("missing sound " +
                         (sound_dir / (std::string(sound_names[i]) + ".ogg")).string());
      continue;
    }
    if (!device_open_) continue;
#ifdef __EMSCRIPTEN__
    // Decoded between frames, as at the launch.
    next_to_load_ = std::min(next_to_load_, i);
#else
    chunks_[i].reset(Mix_LoadWAV(files_[i].c_str()));
    if (!chunks_[i])
      problems.push_back("cannot read sound " + files_[i].string() + ": " + Mix_GetError());
#endif
  }
}

void MixerAudio::start_loading() {
#ifdef __EMSCRIPTEN__
  // Decoding all seven here held the first frame back by a tenth of a second.
  if (device_open_) next_to_load_ = 0;
#else
  if (device_open_) loader_ = std::thread([this] { load_sounds(load_problems_); });
#endif
}

void MixerAudio::wait_loaded() {
  if (loader_.joinable()) loader_.join();
}

void MixerAudio::finish_loading(std::vector<std::string>& problems) {
  wait_loaded();
  for (std::string& p : load_problems_) problems.push_back(std::move(p));
  load_problems_.clear();
}

void MixerAudio::load_some() {
#ifdef __EMSCRIPTEN__
  // Not in the frame's own task: a sound takes a few milliseconds to decode
  // and resample, which would make that frame a long one.
  if (load_asked_ || !device_open_ || next_to_load_ >= sound_names.size()) return;
  load_asked_ = true;
  emscripten_async_call(load_in_task, this, 0);
#else
  load_next();
#endif
}

#ifdef __EMSCRIPTEN__
void MixerAudio::load_in_task(void* audio) {
  auto* self = static_cast<MixerAudio*>(audio);
  self->load_asked_ = false;
  self->load_next();
}
#endif

void MixerAudio::load_next() {
  // Those decoded already and those still to come are passed over.
  while (next_to_load_ < sound_names.size() &&
         (chunks_[next_to_load_] || files_[next_to_load_].empty()))
    ++next_to_load_;
  if (next_to_load_ >= sound_names.size()) return;
  // Closed: there is nothing left to decode into, and a play() that waits
  // for the rest would otherwise wait for ever.
  if (!device_open_) {
    next_to_load_ = sound_names.size();
    return;
  }
  const std::size_t i = next_to_load_++;
  chunks_[i].reset(Mix_LoadWAV(files_[i].c_str()));
  if (!chunks_[i])
    std::fprintf(stderr, "keno: cannot read sound %s (%s); it stays silent\n", files_[i].c_str(),
                 Mix_GetError());
}

void MixerAudio::load_sounds(std::vector<std::string>& problems) {
  if (!device_open_) return;
  for (std::size_t i = 0; i < sound_names.size(); ++i) {
    if (files_[i].empty()) continue;  // still to come
    chunks_[i].reset(Mix_LoadWAV(files_[i].c_str()));
    if (!chunks_[i])
      problems.push_back("cannot read sound " + files_[i].string() + ": " + Mix_GetError());
  }
}

void MixerAudio::close() {
  wait_loaded();
  if (!device_open_) return;
  Mix_HaltChannel(-1);
  for (auto& c : chunks_) c.reset();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_open_ = false;
  paused_ = false;
  next_to_load_ = sound_names.size();
}

Mix_Chunk* MixerAudio::chunk(std::string_view name) const {
  for (std::size_t i = 0; i < sound_names.size(); ++i)
    if (sound_names[i] == name) return chunks_[i].get();
  return nullptr;
}

void MixerAudio::play(std::string_view name) {
  if (listener) listener(std::string(name));
  wait_loaded();
  while (next_to_load_ < sound_names.size()) load_next();
  Mix_Chunk* c = chunk(name);
  if (!device_open_ || !c) return;
  // Every channel busy: this one sound is dropped, the others play on.
  const int channel = Mix_PlayChannel(-1, c, 0);
  // A sound started while the app is held would otherwise play at once.
  if (channel >= 0 && paused_) Mix_Pause(channel);
}

void MixerAudio::stop(std::string_view name) {
  if (listener) listener("stop " + std::string(name));
  wait_loaded();
  Mix_Chunk* c = chunk(name);
  if (!device_open_ || !c) return;
  for (int channel = 0; channel < channel_count; ++channel)
    if (Mix_Playing(channel) && Mix_GetChunk(channel) == c) Mix_HaltChannel(channel);
}

void MixerAudio::pause() {
  if (!device_open_ || paused_) return;
  Mix_Pause(-1);
  paused_ = true;
}

void MixerAudio::resume() {
  if (!device_open_ || !paused_) return;
  Mix_Resume(-1);
  paused_ = false;
}

}  // namespace keno::sdl
