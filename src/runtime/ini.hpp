// An INI document kept line by line, so that rewriting one key leaves every
// other line of the file (unknown keys, sections, comments) as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keno {

class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(std::string_view text);

  // The value of a key (the last one when a key appears more than once);
  // sections match exactly, keys without regard to case, as INI readers do.
  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  // Sets a key, adding its section or the key when missing; any earlier
  // duplicates of the key are dropped so that every reader agrees.
  void set(std::string_view section, std::string_view key, std::string_view value);

  std::string text() const;

 private:
  struct Line {
    std::string raw;      // the line as read, without its line ending
    std::string section;  // the section it stands in ("" before any header)
    std::string key;      // lower-case key, "" for anything but a key line
    bool header = false;
  };
  std::vector<Line> lines_;
};

// A number in the form INI readers agree on: optional sign, decimal digits,
// optional fraction and exponent. Anything else, and infinities and NaN, give
// nothing.
std::optional<double> parse_number(std::string_view text);

// The shortest text that reads back as exactly the same double.
std::string format_number(double value);

// The same two conversions over the C library (strtod, snprintf), for standard
// libraries whose <charconv> has no floating-point overloads (the web build's).
// They give what the <charconv> ones give, so both builds write the same file.
namespace portable {
std::optional<double> parse_decimal(std::string_view text);
std::string shortest_decimal(double value);
}  // namespace portable

}  // namespace keno
