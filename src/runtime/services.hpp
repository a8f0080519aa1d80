// The platform services the game is written against. Every backend (SDL, the
// headless test backend, the web build) provides one of each.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace keno {

enum class Align { Left, Centre, Right };

struct TextDraw {
  std::string text;  // '#' is a line break
  int font = 0;
  double x = 0, y = 0;
  std::uint32_t colour = 0xFFFFFF;  // 0xRRGGBB
  Align align = Align::Left;
  double xscale = 1, yscale = 1;
  bool operator==(const TextDraw&) const = default;
};

struct RectDraw {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::uint32_t colour = 0;
  bool operator==(const RectDraw&) const = default;
};

// Plain data (no default values), so that runs of them copy as bytes.
struct ImageDraw {
  int image, frame;
  double x, y, xscale, yscale;
  bool operator==(const ImageDraw&) const = default;
};

// Where a frame is drawn. Coordinates are logical units, 960 wide, top-left origin.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void begin_frame() {}
  // Image `image` of the image table, frame `frame`, top-left corner at (x, y).
  virtual void image(int image, int frame, double x, double y, double xscale = 1,
                     double yscale = 1) = 0;
  virtual void text(const TextDraw& text) = 0;
  // A text made for this call alone: a canvas that keeps it may take it over
  // instead of copying it.
  virtual void text(TextDraw&& text) { this->text(static_cast<const TextDraw&>(text)); }
  virtual void rect(const RectDraw& rect) = 0;
  // Several images or texts in a row, drawn in this order just as one call
  // each would draw them: the draw phase hands over its plain images, and a
  // kept display its texts, in runs.
  virtual void image_run(std::span<const ImageDraw> draws) {
    for (const ImageDraw& d : draws) image(d.image, d.frame, d.x, d.y, d.xscale, d.yscale);
  }
  virtual void text_run(std::span<const TextDraw> draws) {
    for (const TextDraw& t : draws) text(t);
  }
  virtual void end_frame() {}
};

// Draws nothing: for frames that are run but not shown.
class NullCanvas final : public Canvas {
 public:
  void image(int, int, double, double, double, double) override {}
  void text(const TextDraw&) override {}
  void text(TextDraw&&) override {}
  void rect(const RectDraw&) override {}
  void image_run(std::span<const ImageDraw>) override {}
  void text_run(std::span<const TextDraw>) override {}
};

// Sounds are played once by name and stopped by name (every instance).
class Audio {
 public:
  virtual ~Audio() = default;
  virtual void play(std::string_view name) = 0;
  virtual void stop(std::string_view name) = 0;
};

class Random {
 public:
  virtual ~Random() = default;
  virtual void seed(std::uint64_t seed) = 0;
  // A whole number from lo to hi inclusive, every value equally likely.
  virtual int uniform(int lo, int hi) = 0;
};

// Storage of one INI file as a whole text. Reading gives nothing when the file
// is missing or cannot be read; replacing is atomic: afterwards the file on
// storage is either the old one or the new one, never a mix.
class IniFile {
 public:
  virtual ~IniFile() = default;
  virtual std::optional<std::string> read() = 0;
  virtual bool replace(std::string_view text) = 0;
  // Why the last replace failed, in a few words for the player ("the disk is
  // full"); empty when it did not fail or the storage cannot tell.
  virtual std::string write_problem() const { return {}; }
  // The name the last read gave the file when it found it damaged and set it
  // aside ("savedata.ini.bad-1"); empty when it did not.
  virtual std::string set_aside_name() const { return {}; }
};

// An interstitial-advertisement service. Loading and showing happen outside the
// frame loop; status answers at once, exactly "Ready" when an advertisement can
// be shown.
class AdService {
 public:
  virtual ~AdService() = default;
  virtual void init(std::string_view interstitial_id, std::string_view app_id) = 0;
  virtual void load() = 0;
  virtual std::string status() = 0;
  virtual void show() = 0;
};

// The rest of what the game asks of its host.
class Host {
 public:
  virtual ~Host() = default;
  // A seed that differs from one launch to the next.
  virtual std::uint64_t clock_seed() = 0;
  virtual void quit() = 0;
  // A draw has begun (START): its balls fall, and its result and its show
  // follow within seconds. A host that holds images only while they may be
  // drawn holds those of Residency::AroundDraw from here on.
  virtual void draw_begins() {}
  // The draw's game is over (settled, lost, or left on the way out of the
  // play screen): its images may go once nothing draws them.
  virtual void draw_ends() {}
};

}  // namespace keno
