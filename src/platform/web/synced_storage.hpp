// The save file on the web: the same FileStorage as on the desktop, inside a
// folder that the page keeps in the browser's IndexedDB (IDBFS). Writing the
// file changes only the in-memory copy of that folder; after each replacement
// the page is asked to copy the folder to IndexedDB, which happens in the
// background and may fail (storage full, blocked, private mode) without the
// game ever knowing.
#pragma once

#include <functional>
#include <memory>

#include "runtime/services.hpp"

namespace keno::web {

class SyncedStorage final : public keno::IniFile {
 public:
  SyncedStorage(std::unique_ptr<keno::IniFile> file, std::function<void()> persist)
      : file_(std::move(file)), persist_(std::move(persist)) {}

  std::optional<std::string> read() override { return file_->read(); }
  bool replace(std::string_view text) override {
    const bool replaced = file_->replace(text);
    // Only a whole new file is worth copying; a failed replacement left the
    // old one, which is stored already.
    if (replaced && persist_) persist_();
    return replaced;
  }
  std::string write_problem() const override { return file_->write_problem(); }
  std::string set_aside_name() const override { return file_->set_aside_name(); }

 private:
  std::unique_ptr<keno::IniFile> file_;
  std::function<void()> persist_;
};

}  // namespace keno::web
