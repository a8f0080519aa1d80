#include "state/save_file.hpp"

namespace keno {

SaveFile::Opening::Opening(SaveFile& file) : file_(file) {
  if (auto text = file_.storage_.read(); text && *text != file_.known_text_) {
    file_.known_text_ = std::move(*text);
    file_.known_doc_ready_ = false;
  }
  if (std::string kept = file_.storage_.set_aside_name(); !kept.empty()) {
    file_.kept_as_ = std::move(kept);
    file_.kept_as_shown_ = false;
  }
  doc_ = file_.known_doc_ready_ ? std::move(file_.known_doc_) : IniDocument(file_.known_text_);
  file_.known_doc_ready_ = false;
  as_known_ = file_.unsaved_.empty();
  for (const auto& u : file_.unsaved_) doc_.set(u.section, u.key, u.value);
}

double SaveFile::Opening::read(std::string_view section, std::string_view key) const {
  const auto value = doc_.get(section, key);
  if (!value) return 0;
  return parse_number(*value).value_or(0);
}

void SaveFile::Opening::write(std::string_view section, std::string_view key, double value) {
  if (!open_) return;
  const std::string text = format_number(value);
  doc_.set(section, key, text);
  written_.push_back(std::string(section) + "/" + std::string(key));
  auto& unsaved = file_.unsaved_;
  for (auto& u : unsaved) {
    if (u.section == section && u.key == key) {
      u.value = text;
      return;
    }
  }
  unsaved.push_back(Unsaved{std::string(section), std::string(key), text});
}

void SaveFile::Opening::close() {
  if (!open_) return;
  open_ = false;
  if (written_.empty()) {
    if (as_known_) {
      file_.known_doc_ = std::move(doc_);
      file_.known_doc_ready_ = true;
    }
    return;
  }
  std::string text = doc_.text();
  if (file_.replace_observer_) file_.replace_observer_(text);
  // A failed write changes nothing in play: the values stay in memory, and
  // the keys stay unsaved for the next opening to write again.
  file_.last_write_ok_ = file_.storage_.replace(text);
  if (file_.last_write_ok_) file_.unsaved_.clear();
  file_.known_text_ = std::move(text);
  // A document's text reads back as the document itself (its text is in the
  // form it puts every text into), so it stands for the text just written.
  file_.known_doc_ = std::move(doc_);
  file_.known_doc_ready_ = true;
  if (file_.listener_) file_.listener_(std::move(written_));
}

std::string SaveFile::write_problem() const {
  if (last_write_ok_) return {};
  std::string why = storage_.write_problem();
  return why.empty() ? "the file cannot be written" : why;
}

}  // namespace keno
