// An INI document kept line by line, so that rewriting one key leaves every
// other line of the file (unknown keys, sections, comments) as it was.
//
// The text it gives back is plain INI that every common reader (Python's
// configparser, inih, this one) reads with the same values, whatever it was
// given: a file edited by hand may hold lines those readers disagree on, and
// those are put into a form they agree on, losing nothing:
// - line endings become "\n" (CRLF and a lone CR end a line too), a UTF-8
//   byte-order mark is dropped, and every line loses its leading and trailing
//   blanks (an indented line would read as a continuation elsewhere);
// - a section header loses the blanks around its name;
// - a line that is neither blank, a comment, a section header nor a key line
//   (a line that opens with "[" is a header or nothing), and a key line before
//   the first section, becomes a comment ("; " + line);
// - a section that appears more than once is one section: the lines of its
//   later blocks join its first block, in order;
// - a key that appears more than once in a section keeps its last line (the
//   one readers use) and the earlier ones become comments.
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

  // The value of a key; sections match exactly, keys without regard to case,
  // as INI readers do.
  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  // Sets a key, adding its section or the key when missing.
  void set(std::string_view section, std::string_view key, std::string_view value);

  // Every key line, in the order of text(): {section, lower-case key, value}.
  struct Entry {
    std::string section, key, value;
  };
  std::vector<Entry> entries() const;

  std::string text() const;

 private:
  struct Line {
    std::string text;  // trimmed, without its line ending
    std::string key;   // lower-case key, "" for anything but a key line
  };
  struct Section {
    std::string name;
    std::string header;  // the header line as first written
    std::vector<Line> lines;
  };
  Section* find(std::string_view name);
  const Section* find(std::string_view name) const;

  std::vector<Line> preamble_;  // before the first header: comments and blanks
  std::vector<Section> sections_;
};

// A number in the form INI readers agree on: an optional sign, decimal digits
// with an optional point and an optional exponent. Anything else (hexadecimal,
// "inf", "nan", a decimal comma, a trailing note) and a number outside the
// range of a double (1e999, 1e-999) give nothing.
std::optional<double> parse_number(std::string_view text);

// The shortest text that reads back as exactly the same double; "0" for -0 and,
// as a last guard, for infinities and NaN, which no reader would take back.
std::string format_number(double value);

// The same two conversions over the C library (strtod, snprintf), for standard
// libraries whose <charconv> has no floating-point overloads (the web build's).
// They give what the <charconv> ones give, so both builds write the same file.
namespace portable {
std::optional<double> parse_decimal(std::string_view text);
std::string shortest_decimal(double value);
}  // namespace portable

}  // namespace keno
