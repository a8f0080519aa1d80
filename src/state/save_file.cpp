#include "state/save_file.hpp"

namespace keno {

SaveFile::Opening::Opening(SaveFile& file) : file_(file) {
  if (auto text = file_.storage_.read()) file_.known_text_ = std::move(*text);
  doc_ = IniDocument(file_.known_text_);
}

double SaveFile::Opening::read(std::string_view section, std::string_view key) const {
  const auto value = doc_.get(section, key);
  if (!value) return 0;
  return parse_number(*value).value_or(0);
}

void SaveFile::Opening::write(std::string_view section, std::string_view key, double value) {
  if (!open_) return;
  doc_.set(section, key, format_number(value));
  written_.push_back(std::string(section) + "/" + std::string(key));
}

void SaveFile::Opening::close() {
  if (!open_) return;
  open_ = false;
  if (written_.empty()) return;
  std::string text = doc_.text();
  // A failed write changes nothing in play: the values stay in memory and the
  // next opening starts from this text.
  file_.last_write_ok_ = file_.storage_.replace(text);
  file_.known_text_ = std::move(text);
  if (file_.listener_) file_.listener_(std::move(written_));
}

}  // namespace keno
