// A small line along the bottom of the title screen while progress cannot be
// saved (the last write of the save file failed: a full disk, a read-only or
// missing folder, a limit on file size), saying why; else, in its place,
// while the record of games (history.ini) cannot be. It goes as soon as a
// write succeeds again. Play goes on either way, with the values and the
// games in memory; nothing else moves for it, and it has no touch handler.
//
// A save file found damaged and set aside (the balance then restarting at
// $500) is said there too, below a failed write, once: for the rest of the
// visit of the title screen at which it was found, or the next one.
#pragma once

#include <string>

#include "runtime/world.hpp"

namespace keno {

// The notice's line; empty while progress and the record are saved.
std::string save_notice_text(const Context& ctx);

class SaveNotice final : public Object {
 public:
  SaveNotice();
  void on_create(Context& ctx) override;
  void on_update(Context& ctx) override;
  void on_draw(Context& ctx, Canvas& canvas) override;
};

}  // namespace keno
