/*
 * Shows the service's current picture over the whole window and lets the player dismiss it once
 * the countdown has run. Both handle_event and render first compare the picture on show with
 * current_, so whichever runs first starts the countdown. render also keeps the renderer and
 * viewport, which the hit test of later clicks and touches needs. Textures and the font are made
 * when first drawn and then kept; a change or reset of the renderer drops the textures but not the
 * font.
 */
#include "platform/sdl/house_ad_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/shapes.hpp"
#include "runtime/fonts.hpp"

namespace keno::sdl {
namespace {

constexpr SDL_Color white{255, 255, 255, 255};
constexpr SDL_Color shade{28, 28, 36, 235};
constexpr SDL_Color badge{255, 210, 63, 255};
constexpr SDL_Color ink{20, 20, 30, 255};

// The picture's R, G, B, A bytes, a band of rows at a time: a palette
// picture's colours are looked up as they go in, never all of them held
// beside the texture.
void fill_texture(SDL_Texture* texture, const house_ads::Picture& picture) {
  constexpr int band = 32;
  const int pitch = picture.width * 4;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(pitch) * band);
  for (int y = 0; y < picture.height; y += band) {
    // The last band may be shorter: 100 rows go in as 32, 32, 32 and 4.
    const int h = std::min(band, picture.height - y);
    picture.rgba_rows(y, h, rows.data());
    const SDL_Rect part{0, y, picture.width, h};
    SDL_UpdateTexture(texture, &part, rows.data(), pitch);
  }
}

}  // namespace

HouseAdOverlay::HouseAdOverlay(house_ads::HouseAdService& service, std::filesystem::path font_file,
                               Clock clock)
    : service_(service), font_file_(std::move(font_file)), clock_(std::move(clock)) {}

HouseAdOverlay::~HouseAdOverlay() {
  release_textures();
  // The font must be closed before TTF_Quit, which runs only if this overlay started SDL_ttf
  // itself.
  if (font_) TTF_CloseFont(font_);
  if (ttf_started_) TTF_Quit();
}

// Each pointer is nulled as its texture goes, so a second call does nothing: HouseAds calls this
// in its destructor and ~HouseAdOverlay calls it again.
void HouseAdOverlay::release_textures() {
  if (picture_) SDL_DestroyTexture(picture_);
  picture_ = nullptr;
  if (band_) SDL_DestroyTexture(band_);
  band_ = nullptr;
  for (SDL_Texture*& t : digits_) {
    if (t) SDL_DestroyTexture(t);
    t = nullptr;
  }
  if (label_) SDL_DestroyTexture(label_);
  label_ = nullptr;
}

// Asks the service, not current_, so it is true even before the first event or render has taken
// the picture up.
bool HouseAdOverlay::active() const {
  return service_.showing() != nullptr;
}

// A new show is recognised by the picture's pointer. Only picture_ holds the old picture for good;
// band_ is refilled at every draw and can stay.
void HouseAdOverlay::start_if_new() {
  auto now = service_.showing();
  if (now == current_) return;
  current_ = std::move(now);
  if (picture_) SDL_DestroyTexture(picture_);
  picture_ = nullptr;
  shown_at_ = clock_();
}

bool HouseAdOverlay::closable() const {
  // The close button works from exactly 3000 ms on. The subtraction is unsigned, so the clock must
  // not run backwards.
  return current_ && clock_() - shown_at_ >= countdown_ms;
}

void HouseAdOverlay::close() {
  service_.dismiss();
  // Forgetting the picture lets start_if_new see a change, and restart the countdown, even if the
  // same picture object is shown again.
  current_.reset();
  if (picture_) SDL_DestroyTexture(picture_);
  picture_ = nullptr;
}

HouseAdOverlay::Box HouseAdOverlay::close_box() {
  return {894, 18, 48, 48};
}

SDL_FRect HouseAdOverlay::to_output(const Box& b) const {
  // One scale serves both axes, taken from the width. With a viewport 480 wide at x = 10, the
  // close box's 894 becomes 10 + 447 = 457 and its 48 becomes 24.
  const double scale = viewport_.w / screen_width;
  return {static_cast<float>(viewport_.x + b.x * scale),
          static_cast<float>(viewport_.y + b.y * scale), static_cast<float>(b.w * scale),
          static_cast<float>(b.h * scale)};
}

bool HouseAdOverlay::on_close_button(double px, double py) const {
  const SDL_FRect r = to_output(close_box());
  // A finger is broader than the cross: a margin of a third around it counts.
  const double margin = r.w / 3;
  // For a box at 457, 24 wide, the margin is 8: x counts from 449 up to, but not including, 489.
  return px >= r.x - margin && px < r.x + r.w + margin && py >= r.y - margin &&
         py < r.y + r.h + margin;
}

void HouseAdOverlay::handle_event(const SDL_Event& event) {
  start_if_new();
  if (!current_) return;
  switch (event.type) {
    case SDL_MOUSEBUTTONUP: {
      // Touches come as finger events; their mouse copies are dropped.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      // Until the first render there is no renderer to measure the output with, so clicks are
      // ignored.
      if (!renderer_ || !closable()) return;
      int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
      SDL_GetWindowSize(SDL_RenderGetWindow(renderer_), &win_w, &win_h);
      SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
      // Mouse positions are in window points, while the viewport is in output pixels; the two
      // differ on a high-density display.
      if (on_close_button(points_to_pixels(event.button.x, win_w, out_w),
                          points_to_pixels(event.button.y, win_h, out_h)))
        close();
      return;
    }
    case SDL_FINGERUP: {
      // The reverse case: a touch that SDL made from the mouse is left to the mouse branch, so one
      // click is not handled twice.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      if (!renderer_ || !closable()) return;
      int out_w = 0, out_h = 0;
      SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
      // Finger positions run from 0 to 1 across the window: 0.5 on an output 1920 wide is pixel
      // 960.
      if (on_close_button(static_cast<double>(event.tfinger.x) * out_w,
                          static_cast<double>(event.tfinger.y) * out_h))
        close();
      return;
    }
    case SDL_KEYUP:
      // The back key closes an interstitial once it may be closed, as on a phone.
      if (event.key.keysym.scancode != SDL_SCANCODE_AC_BACK &&
          event.key.keysym.scancode != SDL_SCANCODE_ESCAPE)
        return;
      if (closable()) close();
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      release_textures();
      return;
    default:
      return;
  }
}

void HouseAdOverlay::render(SDL_Renderer* renderer, const SDL_Rect& viewport) {
  // A texture can only be drawn by the renderer that made it.
  if (renderer != renderer_) release_textures();
  renderer_ = renderer;
  viewport_ = viewport;
  start_if_new();
  if (!current_) return;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  // The interstitial covers everything, the bars included.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  // The badge and close control go on last, over the picture. They are drawn even when the
  // picture's texture cannot be made, so the ad can still be closed.
  draw_picture(renderer, viewport);
  draw_badge(renderer);
  draw_close_control(renderer);
}

void HouseAdOverlay::draw_picture(SDL_Renderer* renderer, const SDL_Rect& viewport) {
  // Fitted into the game's area, its shape kept.
  const double scale = std::min(viewport.w / static_cast<double>(current_->width),
                                viewport.h / static_cast<double>(current_->height));
  const int w = static_cast<int>(std::lround(current_->width * scale));
  const int h = static_cast<int>(std::lround(current_->height * scale));
  // Centred: a 1200 x 600 picture in a 960 x 640 viewport scales by 0.8 to 960 x 480 and leaves 80
  // rows above and below.
  const SDL_Rect dst{viewport.x + (viewport.w - w) / 2, viewport.y + (viewport.h - h) / 2, w, h};
  SDL_RendererInfo info;
  if (w == current_->width && h == current_->height && SDL_GetRendererInfo(renderer, &info) == 0 &&
      (info.flags & SDL_RENDERER_SOFTWARE)) {
    draw_in_bands(renderer, dst);
    return;
  }
  if (!picture_) {
    picture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                 current_->width, current_->height);
    // picture_ stays null, so the next render tries again.
    if (!picture_) return;
    fill_texture(picture_, *current_);
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeLinear);
  }
  SDL_RenderCopy(renderer, picture_, nullptr, &dst);
}

// At its own size on the software renderer, whose copies are plain blends
// pixel by pixel, the picture is copied a band of rows at a time through one
// small texture: the same pixels as from a texture of its own, without the
// four bytes a pixel of one held beside it for the whole break.
void HouseAdOverlay::draw_in_bands(SDL_Renderer* renderer, const SDL_Rect& dst) {
  const int width = current_->width;
  // The band only ever grows; a narrower picture uses its left part.
  if (band_ && band_width_ < width) {
    SDL_DestroyTexture(band_);
    band_ = nullptr;
  }
  if (!band_) {
    band_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width,
                              band_rows);
    if (!band_) return;
    band_width_ = width;
    SDL_SetTextureBlendMode(band_, SDL_BLENDMODE_BLEND);
  }
  for (int y = 0; y < current_->height; y += band_rows) {
    const int rows = std::min(band_rows, current_->height - y);
    const SDL_Rect part{0, 0, width, rows};
    void* pixels = nullptr;
    int pitch = 0;
    // Locking waits for the copy of the band before.
    if (SDL_LockTexture(band_, &part, &pixels, &pitch) != 0) return;
    // Row by row, because the locked texture's pitch may be more than width * 4 bytes.
    for (int k = 0; k < rows; ++k)
      current_->rgba_rows(y + k, 1, static_cast<std::uint8_t*>(pixels) + k * pitch);
    SDL_UnlockTexture(band_);
    const SDL_Rect to{dst.x, dst.y + y, width, rows};
    SDL_RenderCopy(renderer, band_, &part, &to);
  }
}

// Opens the font at the size the countdown needs at this scale.
SDL_Texture* HouseAdOverlay::digit_texture(SDL_Renderer* renderer, int digit) {
  if (digits_[digit]) return digits_[digit];
  if (!font_ && !font_tried_) {
    // Set before the attempt, so that a missing font file is not looked for again at every frame.
    font_tried_ = true;
    if (!TTF_WasInit()) ttf_started_ = TTF_Init() == 0;
    // The size is fixed; the digits and the label are scaled to the window when they are copied.
    if (TTF_WasInit()) font_ = TTF_OpenFont(font_file_.string().c_str(), 64);
  }
  // On null, draw_close_control falls back to a digit built from segments.
  if (!font_) return nullptr;
  const char text[2] = {static_cast<char>('0' + digit), '\0'};
  SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text, white);
  if (!s) return nullptr;
  digits_[digit] = SDL_CreateTextureFromSurface(renderer, s);
  SDL_FreeSurface(s);
  if (digits_[digit]) SDL_SetTextureScaleMode(digits_[digit], SDL_ScaleModeLinear);
  return digits_[digit];
}

SDL_Texture* HouseAdOverlay::label_texture(SDL_Renderer* renderer) {
  if (label_) return label_;
  digit_texture(renderer, 0);  // opens the font
  if (!font_) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font_, "Ad", ink);
  if (!s) return nullptr;
  label_ = SDL_CreateTextureFromSurface(renderer, s);
  SDL_FreeSurface(s);
  if (label_) SDL_SetTextureScaleMode(label_, SDL_ScaleModeLinear);
  return label_;
}

void HouseAdOverlay::draw_badge(SDL_Renderer* renderer) {
  const SDL_FRect box = to_output({18, 18, 46, 28});
  fill(renderer, box, badge);
  SDL_Texture* label = label_texture(renderer);
  // Without the font the badge stays a plain coloured box.
  if (!label) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(label, nullptr, nullptr, &tw, &th);
  const float h = box.h * 0.8f, w = h * static_cast<float>(tw) / static_cast<float>(th);
  const SDL_FRect dst{box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
  SDL_RenderCopyF(renderer, label, nullptr, &dst);
}

void HouseAdOverlay::draw_close_control(SDL_Renderer* renderer) {
  const SDL_FRect box = to_output(close_box());
  const float cx = box.x + box.w / 2, cy = box.y + box.h / 2, radius = box.w / 2;
  fill_circle(renderer, cx, cy, radius, white);
  // The dark disc is a tenth smaller in radius, which leaves a white ring around it.
  fill_circle(renderer, cx, cy, radius * 0.9f, shade);
  if (closable()) {
    // At radius 24 the stroke is 3.84 pixels; below 12.5 the minimum of 2 keeps the cross visible.
    const float arm = radius * 0.42f, stroke = std::max(2.0f, radius * 0.16f);
    thick_line(renderer, {cx - arm, cy - arm}, {cx + arm, cy + arm}, stroke, white);
    thick_line(renderer, {cx - arm, cy + arm}, {cx + arm, cy - arm}, stroke, white);
    return;
  }
  // Whole seconds left, counted down 3, 2, 1.
  const std::uint64_t elapsed = clock_() - shown_at_;
  // Adding 999 rounds up: 0 ms gives 3, 1000 gives 2, 2999 gives 1.
  const int left = static_cast<int>((countdown_ms - elapsed + 999) / 1000);
  // The clock is read again after closable(), so elapsed may just have reached 3000, which gives
  // 0; the clamp shows 1 then.
  const int digit = std::clamp(left, 1, 9);
  if (SDL_Texture* t = digit_texture(renderer, digit)) {
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    const float h = radius * 1.3f, w = h * static_cast<float>(tw) / static_cast<float>(th);
    const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    SDL_RenderCopyF(renderer, t, nullptr, &dst);
  } else {
    const float h = radius, w = radius * 0.6f;
    segment_digit(renderer, digit, {cx - w / 2, cy - h / 2, w, h}, white);
  }
}

}  // namespace keno::sdl
