// savedata.ini: read once at launch, then rewritten key by key. Each event
// that saves makes one opening: it reads the whole file, changes the keys of
// the event and replaces the file atomically when it closes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ini.hpp"
#include "runtime/services.hpp"

namespace keno {

class SaveFile {
 public:
  explicit SaveFile(IniFile& storage) : storage_(storage) {}

  // Hears of every opening that wrote, with its keys "section/key" in order.
  void set_listener(std::function<void(std::vector<std::string>)> listener) {
    listener_ = std::move(listener);
  }
  // Hears of every text just before it replaces the file (for tools that
  // watch the file from outside).
  void set_replace_observer(std::function<void(std::string_view text)> observer) {
    replace_observer_ = std::move(observer);
  }

  class Opening {
   public:
    ~Opening() { close(); }
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;
    // 0 when the section or the key is missing or does not hold a number.
    // Reads and writes come before close().
    double read(std::string_view section, std::string_view key) const;
    void write(std::string_view section, std::string_view key, double value);
    void close();

   private:
    friend class SaveFile;
    explicit Opening(SaveFile& file);
    SaveFile& file_;
    IniDocument doc_;
    std::vector<std::string> written_;
    bool open_ = true;
    bool as_known_ = false;  // doc_ is the known text's, nothing set on it
  };

  Opening open() { return Opening(*this); }

  // Did the last replace of the file succeed?
  bool last_write_ok() const { return last_write_ok_; }
  // Why progress cannot be saved, in a few words for the player: empty while
  // the last replace succeeded.
  std::string write_problem() const;

  // The name the file was kept as when an opening found it damaged and set
  // it aside (the balance restarting afresh), until the title screen has told
  // the player at one visit: empty otherwise.
  const std::string& kept_as() const { return kept_as_; }
  // The title screen shows it now; at its next visit it has been told.
  void kept_as_shown() { kept_as_shown_ = !kept_as_.empty(); }
  void title_visit() {
    if (!kept_as_shown_) return;
    kept_as_.clear();
    kept_as_shown_ = false;
  }

 private:
  struct Unsaved {
    std::string section, key, value;
  };

  IniFile& storage_;
  std::function<void(std::vector<std::string>)> listener_;
  std::function<void(std::string_view)> replace_observer_;
  // The last whole file read or written. An opening that finds the file
  // missing or unreadable starts from it, so no key is ever lost.
  std::string known_text_;
  // The known text as a document, while no opening holds it: an opening of
  // a file that has not changed since (every one but the first, mostly)
  // takes it rather than reading the text again.
  IniDocument known_doc_;
  bool known_doc_ready_ = false;
  // Keys whose last write did not reach the file (a full disk, a read-only
  // folder): every opening applies them again until one replace succeeds, so
  // the file catches up with memory as soon as it can.
  std::vector<Unsaved> unsaved_;
  bool last_write_ok_ = true;
  std::string kept_as_;
  bool kept_as_shown_ = false;
};

}  // namespace keno
