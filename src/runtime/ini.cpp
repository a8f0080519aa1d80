#include "runtime/ini.hpp"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
#if defined(__cpp_lib_to_chars)
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
#else
  return portable::parse_decimal(text);
#endif
}

std::string format_number(double value) {
  if (value == 0) return "0";  // also -0
#if defined(__cpp_lib_to_chars)
  char buf[64];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, ptr);
#else
  return portable::shortest_decimal(value);
#endif
}

namespace portable {

// `text` has already passed parse_number's character check.
std::optional<double> parse_decimal(std::string_view text) {
  const std::string copy(text);  // strtod needs the terminator
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  // Out of range, as from_chars has it: overflow, or an underflow all the way to
  // zero. A subnormal result still counts as read.
  if (errno == ERANGE && value == 0) return std::nullopt;
  return value;
}

std::string shortest_decimal(double value) {
  if (value == 0) return "0";
  if (!std::isfinite(value)) return "0";
  // The fewest significant digits that read back exactly, as d.ddde±x.
  char sci[32];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
    if (std::strtod(sci, nullptr) == value) break;
  }
  const std::string_view s(sci);
  const bool negative = s.front() == '-';
  const auto e_at = s.find('e');
  std::string mantissa;
  for (char c : s.substr(negative ? 1 : 0, e_at - (negative ? 1 : 0)))
    if (c != '.') mantissa += c;
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  const int exponent = std::atoi(sci + e_at + 1);
  const int count = static_cast<int>(mantissa.size());

  std::string fixed;
  if (exponent >= count - 1) {
    // A whole number in fixed form is written out exactly, not as its
    // significant digits padded with zeros (they differ beyond 2^53).
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
    fixed = whole;
  } else if (exponent >= 0) {
    const auto whole = static_cast<std::size_t>(exponent + 1);
    fixed = mantissa.substr(0, whole) + "." + mantissa.substr(whole);
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
  }

  std::string scientific = mantissa.substr(0, 1);
  if (count > 1) scientific += "." + mantissa.substr(1);
  char exp_text[16];
  std::snprintf(exp_text, sizeof exp_text, "e%c%02d", exponent < 0 ? '-' : '+',
                exponent < 0 ? -exponent : exponent);
  scientific += exp_text;

  // Like to_chars: the shorter of the two, fixed when they tie.
  const std::string& best = fixed.size() <= scientific.size() ? fixed : scientific;
  return negative ? "-" + best : best;
}

}  // namespace portable

}  // namespace keno
