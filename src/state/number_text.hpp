#pragma once

#include <string>

namespace keno {

// How every number is shown to the player: rounded to cents; a whole value
// without decimals, any other with exactly two; a minus sign kept; -0 as 0.
std::string number_text(double value);

// A credit's value as its badge shows it: "$1", or the cents with the cent
// sign ("25¢").
std::string denomination_text(int denom);

}  // namespace keno
