// A frame's drawing, kept: the game draws into it once per shown frame, and the
// window paints it as often as it needs (after a resize, under an overlay, into
// a screenshot) without running the game again.
#pragma once

#include <utility>
#include <variant>
#include <vector>

#include "runtime/services.hpp"

namespace keno::sdl {

// The runtime's own draws, one command each.
using keno::ImageDraw;

using DrawCommand = std::variant<ImageDraw, keno::TextDraw, keno::RectDraw>;

class DisplayList final : public keno::Canvas {
 public:
  void begin_frame() override { commands_.clear(); }
  void image(int image, int frame, double x, double y, double xscale, double yscale) override {
    commands_.push_back(ImageDraw{image, frame, x, y, xscale, yscale});
  }
  void text(const keno::TextDraw& text) override { commands_.emplace_back(text); }
  void text(keno::TextDraw&& text) override { commands_.emplace_back(std::move(text)); }
  void rect(const keno::RectDraw& rect) override { commands_.emplace_back(rect); }

  const std::vector<DrawCommand>& commands() const { return commands_; }
  // The same drawing, command for command: nothing on screen would change.
  bool operator==(const DisplayList& other) const { return commands_ == other.commands_; }

 private:
  std::vector<DrawCommand> commands_;
};

}  // namespace keno::sdl
