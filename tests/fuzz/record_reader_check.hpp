// One history.ini text through what the game does with it: read as the file
// layer reads it, written back, and settled at a launch. Shared by the fuzz
// target of the record's reader and the test that replays its corpus.
#pragma once

#include <string>
#include <string_view>

namespace keno::fuzz {

// "" when every invariant holds, else the first one broken: what is read is
// games the machine could have played and figures the screens can show;
// writing it gives a text that reads back as the same record; a launch,
// whatever the save file counts, leaves nothing pending and a file that
// reads back as what it holds.
std::string check_record_text(std::string_view file);

}  // namespace keno::fuzz
