// A small line along the bottom of the title screen while progress cannot be
// saved (the last write of the save file failed: a full disk, a read-only or
// missing folder), saying why. It goes as soon as a write succeeds again.
// Play goes on either way, with the values in memory; nothing else moves for
// it, and it has no touch handler.
#pragma once

#include <string>

#include "runtime/world.hpp"

namespace keno {

// The notice's line; empty while progress is saved.
std::string save_notice_text(const SaveFile& save);

class SaveNotice final : public Object {
 public:
  SaveNotice();
  void on_draw(Context& ctx, Canvas& canvas) override;
};

}  // namespace keno
