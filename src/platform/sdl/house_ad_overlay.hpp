// The overlay of the house ads: it covers the window with the interstitial
// that the service (platform/house_ads) has put on show. The player closes it
// with the close button, which appears after a short countdown; meanwhile the
// main loop runs no game frames (see modal_overlay.hpp).
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/house_ads/house_ad_service.hpp"
#include "platform/sdl/modal_overlay.hpp"
#include "runtime/frame.hpp"

namespace keno::sdl {

class HouseAdOverlay final : public ModalOverlay {
 public:
  static constexpr std::uint64_t countdown_ms = 3000;
  // Milliseconds of real time: the game's frames stand still meanwhile.
  using Clock = std::function<std::uint64_t()>;

  // `font_file` draws the countdown; without it the digits are drawn plainly.
  HouseAdOverlay(house_ads::HouseAdService& service, std::filesystem::path font_file,
                 Clock clock = SDL_GetTicks64);
  ~HouseAdOverlay() override;
  HouseAdOverlay(const HouseAdOverlay&) = delete;
  HouseAdOverlay& operator=(const HouseAdOverlay&) = delete;

  bool active() const override;
  void handle_event(const SDL_Event& event) override;
  void render(SDL_Renderer* renderer, const SDL_Rect& viewport) override;

  // Frees every texture; they are made again on the next render. Must run
  // before the renderer they belong to is destroyed.
  void release_textures();

 private:
  // Places within the logical 960 x 640 screen.
  struct Box {
    double x, y, w, h;
  };
  static Box close_box();

  bool closable() const;
  void start_if_new();
  void close();
  // A point in output pixels; false when it is not on the close button.
  bool on_close_button(double px, double py) const;
  void draw_picture(SDL_Renderer* renderer, const SDL_Rect& viewport);
  void draw_in_bands(SDL_Renderer* renderer, const SDL_Rect& dst);
  void draw_badge(SDL_Renderer* renderer);
  void draw_close_control(SDL_Renderer* renderer);
  SDL_Texture* digit_texture(SDL_Renderer* renderer, int digit);
  SDL_Texture* label_texture(SDL_Renderer* renderer);
  SDL_FRect to_output(const Box& b) const;

  house_ads::HouseAdService& service_;
  std::filesystem::path font_file_;
  Clock clock_;
  TTF_Font* font_ = nullptr;
  bool ttf_started_ = false;
  bool font_tried_ = false;

  std::shared_ptr<const house_ads::Picture> current_;
  std::uint64_t shown_at_ = 0;
  SDL_Renderer* renderer_ = nullptr;  // of the last render, for its textures
  SDL_Rect viewport_{0, 0, static_cast<int>(screen_width), static_cast<int>(screen_height)};
  SDL_Texture* picture_ = nullptr;
  static constexpr int band_rows = 32;
  SDL_Texture* band_ = nullptr;  // a band of the picture's rows at a time
  int band_width_ = 0;
  SDL_Texture* digits_[10] = {};
  SDL_Texture* label_ = nullptr;
};

}  // namespace keno::sdl
