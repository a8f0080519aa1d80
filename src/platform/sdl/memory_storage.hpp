// A save file that lives only as long as the app: for tools that must start
// afresh every run and leave nothing behind.
#pragma once

#include <optional>
#include <string>

#include "runtime/services.hpp"

namespace keno::sdl {

class MemoryStorage final : public keno::IniFile {
 public:
  std::optional<std::string> read() override { return text_; }
  bool replace(std::string_view text) override {
    text_ = std::string(text);
    return true;
  }

 private:
  std::optional<std::string> text_;
};

}  // namespace keno::sdl
