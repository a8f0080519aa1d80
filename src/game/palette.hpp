// The colours the screens' texts share.
#pragma once

#include <cstdint>

namespace keno::palette {

inline constexpr std::uint32_t white = 0xFFFFFF;
inline constexpr std::uint32_t yellow = 0xFFFF00;
inline constexpr std::uint32_t orange = 0xFFA040;

}  // namespace keno::palette
