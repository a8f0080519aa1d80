// One save-file text through everything the game does with it: the reading
// at launch, the launch's own writes, a write of every saved key and the next
// launch. Shared by the fuzz target and the test that replays its corpus.
#pragma once

#include <string>
#include <string_view>

namespace keno::fuzz {

// "" when every invariant holds, else the first one broken.
std::string check_save_text(std::string_view file);

}  // namespace keno::fuzz
