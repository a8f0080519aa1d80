#include "runtime/ini.hpp"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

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

bool is_comment(std::string_view t) {
  return !t.empty() && (t.front() == ';' || t.front() == '#');
}

// "[name]" and whatever follows on the line without another "]": the forms
// every reader takes for the same section (configparser reads the name up to
// the last "]" of the line, inih up to the first; neither takes an empty one).
// Written back without blanks around the name, which configparser would keep.
std::optional<std::string> header_line(std::string_view t, std::string& name) {
  if (t.empty() || t.front() != '[') return std::nullopt;
  const auto close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view inner = trim(t.substr(1, close - 1));
  const std::string_view rest = trim(t.substr(close + 1));
  if (inner.empty() || rest.find(']') != std::string_view::npos) return std::nullopt;
  name = std::string(inner);
  std::string header = "[" + name + "]";
  if (!rest.empty()) header += " " + std::string(rest);
  return header;
}

// "key = value" or "key: value"; the key runs to the first delimiter. A line
// that opens with "[" is left out: configparser would take it for a header.
std::optional<std::string> key_of(std::string_view t) {
  if (t.empty() || t.front() == '[' || is_comment(t)) return std::nullopt;
  const auto eq = t.find_first_of("=:");
  if (eq == std::string_view::npos || eq == 0) return std::nullopt;
  return lower(trim(t.substr(0, eq)));
}

std::string commented(std::string_view t) {
  return "; " + std::string(t);
}

std::string_view value_of(std::string_view t) {
  return trim(t.substr(t.find_first_of("=:") + 1));
}

}  // namespace

IniDocument::IniDocument(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Where each key of each section stands, to turn earlier duplicates into
  // comments as the later ones come.
  std::unordered_map<std::string, std::size_t> section_at;
  std::vector<std::unordered_map<std::string, std::size_t>> key_at;
  Section* current = nullptr;
  std::unordered_map<std::string, std::size_t>* current_keys = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // The end of the line (a scan by hand: find_first_of asks about every
    // character with a search of its own).
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    if (end == text.size()) end = std::string_view::npos;
    const std::string_view raw =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (end != std::string_view::npos && text[end] == '\r' && pos < text.size() &&
        text[pos] == '\n')
      ++pos;
    const std::string_view t = trim(raw);

    std::string name;
    if (auto header = header_line(t, name)) {
      auto [it, added] = section_at.try_emplace(name, sections_.size());
      if (added) {
        sections_.push_back(Section{name, std::move(*header), {}});
        key_at.emplace_back();
      }
      current = &sections_[it->second];
      current_keys = &key_at[it->second];
      continue;
    }
    auto key = key_of(t);
    if (!current) {
      preamble_.push_back(Line{t.empty() || is_comment(t) ? std::string(t) : commented(t), ""});
      continue;
    }
    if (!key) {
      current->lines.push_back(
          Line{t.empty() || is_comment(t) ? std::string(t) : commented(t), ""});
      continue;
    }
    auto [it, added] = current_keys->try_emplace(*key, current->lines.size());
    if (!added) {
      Line& earlier = current->lines[it->second];
      earlier.text = commented(earlier.text);
      earlier.key.clear();
      it->second = current->lines.size();
    }
    current->lines.push_back(Line{std::string(t), std::move(*key)});
  }
}

IniDocument::Section* IniDocument::find(std::string_view name) {
  for (auto& section : sections_)
    if (section.name == name) return &section;
  return nullptr;
}

const IniDocument::Section* IniDocument::find(std::string_view name) const {
  for (const auto& section : sections_)
    if (section.name == name) return &section;
  return nullptr;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
  const Section* s = find(section);
  if (!s) return std::nullopt;
  const std::string k = lower(key);
  for (const auto& line : s->lines)
    if (line.key == k) return std::string(value_of(line.text));
  return std::nullopt;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  std::string k = lower(key);
  std::string text = std::string(key) + "=" + std::string(value);
  Section* s = find(section);
  if (!s) {
    sections_.push_back(Section{std::string(section), "[" + std::string(section) + "]", {}});
    sections_.back().lines.push_back(Line{std::move(text), std::move(k)});
    return;
  }
  for (auto& line : s->lines) {
    if (line.key != k) continue;
    line.text = std::move(text);
    return;
  }
  // After the section's last line that is not blank, so that a blank line
  // between sections stays between them.
  std::size_t at = s->lines.size();
  while (at > 0 && s->lines[at - 1].text.empty()) --at;
  s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at),
                  Line{std::move(text), std::move(k)});
}

std::vector<IniDocument::Entry> IniDocument::entries() const {
  std::vector<Entry> out;
  for (const auto& s : sections_)
    for (const auto& line : s.lines)
      if (!line.key.empty())
        out.push_back(Entry{s.name, line.key, std::string(value_of(line.text))});
  return out;
}

std::string IniDocument::text() const {
  std::string out;
  for (const auto& line : preamble_) {
    out += line.text;
    out += '\n';
  }
  for (const auto& s : sections_) {
    out += s.header;
    out += '\n';
    for (const auto& line : s.lines) {
      out += line.text;
      out += '\n';
    }
  }
  return out;
}

std::optional<double> parse_number(std::string_view text) {
  text = trim(text);
  // Only plain decimal forms: [sign] digits [. digits] [e [sign] digits].
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i - from;
  };
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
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
  if (value == 0 || !std::isfinite(value)) return "0";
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

// `text` has already passed parse_number's check of its form.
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
