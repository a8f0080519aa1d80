/*
 * Does exact arithmetic on unsigned integers of any length and on signed fractions built from
 * them, and prints the results. An integer is a list of 32-bit limbs, lowest first, trimmed so
 * that zero is the empty list. A fraction holds two such integers and a sign, and its arithmetic
 * passes through the constructor that reduces it to lowest terms. Rounding enters only in the
 * conversions to double and to a decimal string.
 */
#include "keno/exact.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace keno::par {

namespace {
constexpr std::uint64_t base = std::uint64_t{1} << 32;
}

// Zero adds no limb, so it is stored as the empty list; 2^32 + 5 is stored as {5, 1}.
BigUint::BigUint(std::uint64_t v) {
  while (v != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(v));
    v >>= 32;
  }
}

// Comparison by limb count and bit_length both rely on a nonzero top limb, so results built in a
// presized buffer must be trimmed before they are returned.
void BigUint::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

int BigUint::bit_length() const {
  if (limbs_.empty()) return 0;
  int bits = static_cast<int>(limbs_.size() - 1) * 32;
  for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
  return bits;
}

BigUint operator+(const BigUint& a, const BigUint& b) {
  const auto& longer = a.limbs_.size() >= b.limbs_.size() ? a.limbs_ : b.limbs_;
  const auto& shorter = a.limbs_.size() >= b.limbs_.size() ? b.limbs_ : a.limbs_;
  BigUint r;
  // One limb more than the longer operand leaves room for the last carry; trim drops it when it is
  // zero.
  r.limbs_.resize(longer.size() + 1);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < longer.size(); ++i) {
    carry += longer[i];
    if (i < shorter.size()) carry += shorter[i];
    r.limbs_[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  r.limbs_[longer.size()] = static_cast<std::uint32_t>(carry);
  r.trim();
  return r;
}

BigUint operator-(const BigUint& a, const BigUint& b) {
  // The type has no sign, so a negative difference is refused here; past this check the last
  // borrow is 0.
  if (a < b) throw std::domain_error("BigUint subtraction below zero");
  BigUint r;
  r.limbs_.resize(a.limbs_.size());
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    // Signed 64 bits hold the lowest possible value, 0 - 1 - (2^32 - 1) = -2^32, and adding the
    // base once brings it back to a valid limb.
    std::int64_t d = static_cast<std::int64_t>(a.limbs_[i]) - borrow;
    if (i < b.limbs_.size()) d -= static_cast<std::int64_t>(b.limbs_[i]);
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += static_cast<std::int64_t>(base);
    r.limbs_[i] = static_cast<std::uint32_t>(d);
  }
  r.trim();
  return r;
}

BigUint operator*(const BigUint& a, const BigUint& b) {
  if (a.is_zero() || b.is_zero()) return {};
  BigUint r;
  r.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
      // This cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
      const std::uint64_t t =
          static_cast<std::uint64_t>(a.limbs_[i]) * b.limbs_[j] + r.limbs_[i + j] + carry;
      r.limbs_[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    // Earlier rows have not reached this limb yet, so the carry is assigned rather than added.
    r.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
  }
  r.trim();
  return r;
}

std::strong_ordering operator<=>(const BigUint& a, const BigUint& b) {
  // With no leading zero limbs, more limbs means a larger number; otherwise the highest differing
  // limb decides.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
  }
  return std::strong_ordering::equal;
}

// Long division, base 2^32 (Knuth, The Art of Computer Programming 4.3.1, D).
BigUint::DivMod BigUint::divmod(const BigUint& a, const BigUint& b) {
  if (b.is_zero()) throw std::domain_error("BigUint division by zero");
  // Returning here also guarantees that a has at least as many limbs as b, so m below cannot wrap
  // around.
  if (a < b) return {BigUint(), a};
  const std::size_t n = b.limbs_.size();
  // The general path reads the divisor's second limb from the top, so a one-limb divisor needs its
  // own loop. There rem stays below the divisor, and each partial quotient fits 32 bits.
  if (n == 1) {
    BigUint q;
    q.limbs_.resize(a.limbs_.size());
    std::uint64_t rem = 0;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      const std::uint64_t cur = (rem << 32) | a.limbs_[i];
      q.limbs_[i] = static_cast<std::uint32_t>(cur / b.limbs_[0]);
      rem = cur % b.limbs_[0];
    }
    q.trim();
    return {q, BigUint(rem)};
  }
  const std::size_t m = a.limbs_.size() - n;
  // Normalise so that the divisor's top limb has its high bit set.
  int shift = 0;
  for (std::uint32_t top = b.limbs_.back(); (top & 0x80000000u) == 0; top <<= 1) ++shift;
  auto shifted = [shift](const std::vector<std::uint32_t>& v, std::size_t size) {
    std::vector<std::uint32_t> out(size, 0);
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::uint64_t w = static_cast<std::uint64_t>(v[i]) << shift;
      out[i] |= static_cast<std::uint32_t>(w);
      if (i + 1 < size) out[i + 1] |= static_cast<std::uint32_t>(w >> 32);
    }
    return out;
  };
  const std::vector<std::uint32_t> v = shifted(b.limbs_, n);
  // The extra top limb takes the bits shifted out of a, and the first round, j = m, reads it as
  // u[j + n].
  std::vector<std::uint32_t> u = shifted(a.limbs_, a.limbs_.size() + 1);
  BigUint q;
  q.limbs_.assign(m + 1, 0);
  for (std::size_t j = m + 1; j-- > 0;) {
    // Estimates one quotient limb from the top two limbs of the current remainder and the top limb
    // of the divisor. The estimate can be too large but not too small; checking it against the
    // next limb leaves it at most one too large. The test against base comes first so that the
    // product after it fits 64 bits.
    const std::uint64_t top = (static_cast<std::uint64_t>(u[j + n]) << 32) | u[j + n - 1];
    std::uint64_t qhat = top / v[n - 1];
    std::uint64_t rhat = top % v[n - 1];
    while (qhat >= base || qhat * v[n - 2] > ((rhat << 32) | u[j + n - 2])) {
      --qhat;
      rhat += v[n - 1];
      // From here on rhat << 32 would no longer fit 64 bits, and the condition could not hold
      // anyway.
      if (rhat >= base) break;
    }
    // u[j .. j+n] -= qhat * v
    std::int64_t borrow = 0;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t p = qhat * v[i] + carry;
      carry = p >> 32;
      const std::int64_t t =
          static_cast<std::int64_t>(u[i + j]) - borrow - static_cast<std::int64_t>(p & 0xFFFFFFFFu);
      // The cast keeps t modulo 2^32, and the borrow carries the missing 2^32 to the next limb.
      u[i + j] = static_cast<std::uint32_t>(t);
      borrow = t < 0 ? 1 : 0;
    }
    const std::int64_t t =
        static_cast<std::int64_t>(u[j + n]) - borrow - static_cast<std::int64_t>(carry);
    u[j + n] = static_cast<std::uint32_t>(t);
    if (t < 0) {  // qhat was one too large: add the divisor back
      --qhat;
      std::uint64_t c = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t s = static_cast<std::uint64_t>(u[i + j]) + v[i] + c;
        u[i + j] = static_cast<std::uint32_t>(s);
        c = s >> 32;
      }
      // The carry out of this limb cancels the borrow that made t negative, so the cast may drop
      // it.
      u[j + n] = static_cast<std::uint32_t>(u[j + n] + c);
    }
    q.limbs_[j] = static_cast<std::uint32_t>(qhat);
  }
  q.trim();
  BigUint r;
  r.limbs_.assign(n, 0);
  // The low n limbs of u now hold the remainder times 2^shift; shifting back gives the remainder,
  // while the quotient was unaffected by the scaling.
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t w = u[i] >> shift;
    if (shift != 0) w |= (static_cast<std::uint64_t>(u[i + 1]) << (32 - shift)) & 0xFFFFFFFFu;
    r.limbs_[i] = static_cast<std::uint32_t>(w);
  }
  r.trim();
  return {q, r};
}

BigUint operator/(const BigUint& a, const BigUint& b) {
  return BigUint::divmod(a, b).quotient;
}

BigUint operator%(const BigUint& a, const BigUint& b) {
  return BigUint::divmod(a, b).remainder;
}

std::uint64_t BigUint::low64() const {
  std::uint64_t v = 0;
  if (!limbs_.empty()) v = limbs_[0];
  if (limbs_.size() > 1) v |= static_cast<std::uint64_t>(limbs_[1]) << 32;
  return v;
}

// Accumulates from the top limb down, rounding as it goes; values beyond the range of a double
// become infinite, which is why Rational::to_double scales first.
double BigUint::to_double() const {
  double v = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) v = v * static_cast<double>(base) + limbs_[i];
  return v;
}

// Splits off nine decimal digits per division and collects them backwards. Zeros inside a chunk
// must be kept unless it is the leading one: 1000000005 gives the chunk 5 as 5 and eight zeros,
// then 1.
std::string BigUint::to_string() const {
  if (is_zero()) return "0";
  std::string digits;
  BigUint rest = *this;
  const BigUint chunk(1000000000);
  while (!rest.is_zero()) {
    auto [q, r] = divmod(rest, chunk);
    std::uint64_t part = r.low64();
    for (int i = 0; i < 9; ++i) {
      digits.push_back(static_cast<char>('0' + part % 10));
      part /= 10;
      if (q.is_zero() && part == 0) break;
    }
    rest = std::move(q);
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

BigUint gcd(BigUint a, BigUint b) {
  while (!b.is_zero()) {
    BigUint r = a % b;
    a = std::move(b);
    b = std::move(r);
  }
  return a;
}

BigUint pow10(int n) {
  BigUint r(1);
  for (int i = 0; i < n; ++i) r = r * BigUint(10);
  return r;
}

// An impossible choice counts as zero ways. Multiplying before dividing keeps each step whole:
// C(5, 2) goes 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10.
BigUint binomial(int n, int k) {
  if (k < 0 || n < 0 || k > n) return {};
  k = std::min(k, n - k);
  BigUint r(1);
  // r * (n - k + i) / i is always whole: it is C(n - k + i, i).
  for (int i = 1; i <= k; ++i)
    r = r * BigUint(static_cast<std::uint64_t>(n - k + i)) / BigUint(static_cast<std::uint64_t>(i));
  return r;
}

// Negating v + 1 instead of v avoids overflow for the least 64-bit value, whose magnitude has no
// signed counterpart.
Rational::Rational(std::int64_t v)
    : num_(v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v)),
      den_(1),
      negative_(v < 0) {}

Rational::Rational(BigUint num, BigUint den, bool negative)
    : num_(std::move(num)), den_(std::move(den)), negative_(negative) {
  if (den_.is_zero()) throw std::domain_error("Rational with a zero denominator");
  normalise();
}

void Rational::normalise() {
  // Zero has the single form 0/1 without a sign; a negative zero would compare as less than zero.
  if (num_.is_zero()) {
    den_ = 1;
    negative_ = false;
    return;
  }
  const BigUint g = gcd(num_, den_);
  if (!g.is_one()) {
    num_ = num_ / g;
    den_ = den_ / g;
  }
}

// Works on magnitudes over the common denominator: 1/2 + (-1/3) gives x = 3, y = 2 and den = 6, so
// 1/6 with the sign of a.
Rational operator+(const Rational& a, const Rational& b) {
  const BigUint x = a.num_ * b.den_;
  const BigUint y = b.num_ * a.den_;
  const BigUint den = a.den_ * b.den_;
  if (a.negative_ == b.negative_) return Rational(x + y, den, a.negative_);
  // Opposite signs: the larger magnitude keeps its sign.
  if (x >= y) return Rational(x - y, den, a.negative_);
  return Rational(y - x, den, b.negative_);
}

Rational Rational::operator-() const {
  Rational r = *this;
  if (!r.num_.is_zero()) r.negative_ = !r.negative_;
  return r;
}

Rational operator-(const Rational& a, const Rational& b) {
  return a + (-b);
}

Rational operator*(const Rational& a, const Rational& b) {
  return Rational(a.num_ * b.num_, a.den_ * b.den_, a.negative_ != b.negative_);
}

Rational operator/(const Rational& a, const Rational& b) {
  if (b.num_.is_zero()) throw std::domain_error("Rational division by zero");
  return Rational(a.num_ * b.den_, a.den_ * b.num_, a.negative_ != b.negative_);
}

std::strong_ordering operator<=>(const Rational& a, const Rational& b) {
  if (a.negative_ != b.negative_) {
    return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  const auto magnitude = a.num_ * b.den_ <=> b.num_ * a.den_;
  if (!a.negative_) return magnitude;
  // Among negatives the larger magnitude is the smaller value, so the result is reversed: -1/2
  // against -1/3 compares 3 with 2, greater, and returns less.
  return 0 <=> magnitude;
}

double Rational::to_double() const {
  // Scale so that both parts convert without overflow or loss of the ratio.
  const int excess = std::max(num_.bit_length(), den_.bit_length()) - 1000;
  double v;
  // Both parts are divided by the same power of two, which brings the longer one down to 1000
  // bits, within the range of a double.
  if (excess > 0) {
    BigUint scale(1);
    for (int i = 0; i < excess; ++i) scale = scale * BigUint(2);
    v = (num_ / scale).to_double() / (den_ / scale).to_double();
  } else {
    v = num_.to_double() / den_.to_double();
  }
  return negative_ ? -v : v;
}

// Here digits counts significant digits and must be at least 1. For 2/3 with 3 digits, e is -1 and
// scale 3; 2000 / 3 leaves 666 remainder 2, rounds to 667, and point 0 gives 0.667.
std::string Rational::to_decimal(int digits) const {
  if (num_.is_zero()) return "0";
  // e: the power of ten of the leading digit, 10^e <= |v| < 10^(e+1).
  int e = static_cast<int>(std::floor(std::log10(std::fabs(to_double()))));
  // The logarithm comes from rounded doubles and can miss by one near a power of ten, so e is
  // settled by exact integer comparison.
  auto at_least = [&](int power) {  // |v| >= 10^power
    return power >= 0 ? num_ >= den_ * pow10(power) : num_ * pow10(-power) >= den_;
  };
  while (!at_least(e)) --e;
  while (at_least(e + 1)) ++e;
  // |v| * 10^(digits-1-e), rounded half up, has `digits` digits, or one more
  // when rounding carries into the next power of ten.
  const int scale = digits - 1 - e;
  // A negative scale enlarges the denominator instead: 12345 with 3 digits has scale -2, so q =
  // 123, point = 5, and two zeros are appended to give 12300.
  BigUint scaled_num = scale >= 0 ? num_ * pow10(scale) : num_;
  BigUint scaled_den = scale >= 0 ? den_ : den_ * pow10(-scale);
  auto [q, r] = BigUint::divmod(scaled_num, scaled_den);
  if (r + r >= scaled_den) q = q + BigUint(1);
  std::string mantissa = q.to_string();
  int point_shift = scale;
  if (mantissa.size() > static_cast<std::size_t>(digits)) {  // 9.99.. rounded up to 10.0
    mantissa.pop_back();
    // The digit dropped is a zero, and the shift makes up for it: 999.6 with 3 digits rounds to
    // 1000, is cut to 100, and point = 3 + 1 = 4 restores 1000.
    --point_shift;
  }
  const int point = static_cast<int>(mantissa.size()) - point_shift;  // digits before the point
  std::string out;
  if (point <= 0) {
    out = "0." + std::string(static_cast<std::size_t>(-point), '0') + mantissa;
  } else if (point >= static_cast<int>(mantissa.size())) {
    out = mantissa + std::string(static_cast<std::size_t>(point) - mantissa.size(), '0');
  } else {
    out = mantissa.substr(0, static_cast<std::size_t>(point)) + "." +
          mantissa.substr(static_cast<std::size_t>(point));
  }
  if (negative_) out.insert(out.begin(), '-');
  return out;
}

// A whole number is printed without a denominator; since values are kept reduced, -3/6 prints as
// -1/2.
std::string Rational::to_fraction() const {
  std::string s = negative_ ? "-" : "";
  s += num_.to_string();
  if (!den_.is_one()) {
    s += '/';
    s += den_.to_string();
  }
  return s;
}

}  // namespace keno::par
