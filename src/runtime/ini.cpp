#include "runtime/ini.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

namespace keno {
namespace {

std::string_view trim(std::string_view s) {
  const char* ws = " \t\r\n\f\v";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

IniDocument::IniDocument(std::string_view text) {
  // A UTF-8 byte-order mark is not part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string section;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    std::string_view raw =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line line{std::string(raw), section, "", false};
    const std::string_view t = trim(raw);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      section = std::string(trim(t.substr(1, t.size() - 2)));
      line.section = section;
      line.header = true;
    } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
      const auto eq = t.find_first_of("=:");
      if (eq != std::string_view::npos && eq > 0) line.key = lower(trim(t.substr(0, eq)));
    }
    lines_.push_back(std::move(line));
  }
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
  const std::string k = lower(key);
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
    if (it->header || it->key != k || it->section != section) continue;
    const std::string_view t = trim(it->raw);
    return std::string(trim(t.substr(t.find_first_of("=:") + 1)));
  }
  return std::nullopt;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string k = lower(key);
  std::string raw = std::string(key) + "=" + std::string(value);
  // Keep the last occurrence (the one readers use), drop the earlier ones.
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (!lines_[i].header && lines_[i].key == k && lines_[i].section == section) last = i;
  if (last) {
    for (std::size_t i = *last; i-- > 0;)
      if (!lines_[i].header && lines_[i].key == k && lines_[i].section == section)
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
    for (auto& line : lines_)
      if (!line.header && line.key == k && line.section == section) line.raw = raw;
    return;
  }
  // New key: after the last line of the section's last block, or in a new
  // section at the end.
  std::optional<std::size_t> insert_at;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].section != section) continue;
    if (!lines_[i].header && trim(lines_[i].raw).empty()) continue;
    insert_at = i + 1;
  }
  Line line{raw, std::string(section), k, false};
  if (insert_at) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insert_at), std::move(line));
    return;
  }
  lines_.push_back(Line{"[" + std::string(section) + "]", std::string(section), "", true});
  lines_.push_back(std::move(line));
}

std::string IniDocument::text() const {
  std::string out;
  for (const auto& line : lines_) {
    out += line.raw;
    out += '\n';
  }
  return out;
}

std::optional<double> parse_number(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // Only plain decimal forms: no hexadecimal, no "inf" or "nan".
  for (char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == 'e' ||
          c == 'E' || c == '+'))
      return std::nullopt;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string format_number(double value) {
  if (value == 0) return "0";  // also -0
  char buf[64];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, ptr);
}

}  // namespace keno
