#pragma once

#include <string>

namespace keno {

// How every number is shown to the player: rounded to cents; a whole value
// without decimals, any other with exactly two; a minus sign kept; -0 as 0.
std::string number_text(double value);

}  // namespace keno
