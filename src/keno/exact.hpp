// Exact arithmetic for the par sheet: unbounded whole numbers and fractions.
//
// The figures of the extra draw have denominators of C(80,20) * C(60,3), past
// 64 bits, and a variance squares them; a few hundred bits cover every figure,
// so plain schoolbook arithmetic on 32-bit limbs is all it takes.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace keno::par {

class BigUint {
 public:
  BigUint() = default;
  BigUint(std::uint64_t v);  // NOLINT: a whole number is a BigUint

  bool is_zero() const { return limbs_.empty(); }
  bool is_one() const { return limbs_.size() == 1 && limbs_[0] == 1; }
  int bit_length() const;

  friend BigUint operator+(const BigUint& a, const BigUint& b);
  // a - b for a >= b.
  friend BigUint operator-(const BigUint& a, const BigUint& b);
  friend BigUint operator*(const BigUint& a, const BigUint& b);
  friend BigUint operator/(const BigUint& a, const BigUint& b);  // b > 0
  friend BigUint operator%(const BigUint& a, const BigUint& b);  // b > 0
  friend bool operator==(const BigUint& a, const BigUint& b) { return a.limbs_ == b.limbs_; }
  friend std::strong_ordering operator<=>(const BigUint& a, const BigUint& b);

  struct DivMod;
  static DivMod divmod(const BigUint& a, const BigUint& b);  // b > 0

  // The value when it fits in 64 bits (the low 64 bits otherwise).
  std::uint64_t low64() const;
  double to_double() const;
  std::string to_string() const;

 private:
  void trim();
  std::vector<std::uint32_t> limbs_;  // least significant first, no leading zeros
};

struct BigUint::DivMod {
  BigUint quotient;
  BigUint remainder;
};

BigUint gcd(BigUint a, BigUint b);
BigUint pow10(int n);

// C(n, k), 0 when k is out of 0..n.
BigUint binomial(int n, int k);

// A fraction in lowest terms with a positive denominator.
class Rational {
 public:
  Rational() : den_(1) {}
  Rational(std::int64_t v);  // NOLINT: a whole number is a Rational
  Rational(BigUint num, BigUint den, bool negative = false);

  bool negative() const { return negative_; }
  bool is_zero() const { return num_.is_zero(); }
  const BigUint& numerator() const { return num_; }  // of the absolute value
  const BigUint& denominator() const { return den_; }

  friend Rational operator+(const Rational& a, const Rational& b);
  friend Rational operator-(const Rational& a, const Rational& b);
  friend Rational operator*(const Rational& a, const Rational& b);
  friend Rational operator/(const Rational& a, const Rational& b);  // b != 0
  Rational operator-() const;
  Rational& operator+=(const Rational& b) { return *this = *this + b; }
  Rational& operator-=(const Rational& b) { return *this = *this - b; }
  friend bool operator==(const Rational& a, const Rational& b) = default;
  friend std::strong_ordering operator<=>(const Rational& a, const Rational& b);

  double to_double() const;
  // Plain decimal notation with `digits` significant digits, rounded half up:
  // 0.918469523105, -0.0815304768950, 2500, 0.000000112...
  std::string to_decimal(int digits) const;
  // "num/den", or "num" for a whole number.
  std::string to_fraction() const;

 private:
  void normalise();
  BigUint num_;
  BigUint den_;
  bool negative_ = false;
};

}  // namespace keno::par
