/*
 * Turns the live world and game state into data that can be read without the picture: a ScreenInfo
 * of controls, cells, figures and texts, its JSON form, and short lines to speak. describe_screen
 * chooses a builder by the world's screen name, and the builders look objects up by name, so a
 * control that is not on screen drops out. The Announcer works by difference instead: it compares
 * a snapshot from before a frame with one from after it and queues lines until take() empties the
 * queue. Its before_frame and after_frame must therefore enclose the world's step.
 */
#include "controls/screen_description.hpp"

#include <cstdio>
#include <span>
#include <string>
#include <utility>

#include "ads/ad_break.hpp"
#include "controls/save_notice.hpp"
#include "controls/screens.hpp"
#include "controls/stats_screen.hpp"
#include "game/paytable.hpp"
#include "keno/board.hpp"
#include "presentation/display.hpp"
#include "state/game.hpp"
#include "state/number_text.hpp"
#include "state/save_file.hpp"

namespace keno {

namespace {

// ---- What stands on each screen, in reading order ----

enum class Role { button, toggle, cell };

// `name` must match the object's own name exactly, since World::find looks it up. The order within
// a table is also the order in which the focus steps through the controls.
struct Entry {
  const char* name;
  const char* label;  // the lettering of its picture
  Role role;
};

constexpr Entry title_controls[] = {
    {"De1", "1\xC2\xA2", Role::toggle},   {"De2", "2\xC2\xA2", Role::toggle},
    {"De5", "5\xC2\xA2", Role::toggle},   {"De10", "10\xC2\xA2", Role::toggle},
    {"De25", "25\xC2\xA2", Role::toggle}, {"De50", "50\xC2\xA2", Role::toggle},
    {"De100", "$1", Role::toggle},        {"Info", "HELP", Role::button},
    {"Play", "PLAY", Role::button},
};
constexpr Entry help_controls[] = {
    {"Return", "RETURN", Role::button},
    {"Stats", "STATS", Role::button},
};
constexpr Entry stats_controls[] = {
    {"StatsPrev", "PREVIOUS", Role::button},
    {"StatsReturn", "RETURN", Role::button},
    {"StatsNext", "NEXT", Role::button},
};
// The offer along the top, the board (between the two), the console below.
constexpr Entry offer_controls[] = {
    {"CancelAdditional", "NO THANKS", Role::button},
    {"Additional", "BUY", Role::button},
};
constexpr Entry console_controls[] = {
    {"BetOne", "BET ONE", Role::button},        {"BetMax", "BET MAX", Role::button},
    {"QuickPick", "QUICK PICK", Role::button},  {"Erase", "ERASE", Role::button},
    {"SpeedPick", "SPEED", Role::button},       {"SoundOnOff", "SOUND", Role::toggle},
    {"HomeButton", "HOME", Role::button},       {"StartRoll", "START", Role::button},
    {"OpenButtonLong", "CREDIT", Role::button},
};
constexpr Entry ad_controls[] = {
    {"AdContinue", "CONTINUE", Role::button},
};

const char* role_name(Role role) {
  switch (role) {
    case Role::toggle:
      return "toggle";
    case Role::cell:
      return "cell";
    default:
      return "button";
  }
}

// Buttons whose picture has a disabled look in frame 1.
bool has_disabled_look(std::string_view name) {
  return name == "BetOne" || name == "BetMax" || name == "QuickPick" || name == "Erase" ||
         name == "StartRoll" || name == "StatsPrev" || name == "StatsNext";
}

std::string money(double v) {
  return "$" + number_text(v);
}

std::string denomination(int denom) {
  if (denom == 100) return "$1";
  return number_text(denom) + "\xC2\xA2";
}

// What the control's look and its guards say about it.
ControlInfo control_of(const Context& ctx, const Object& o, const Entry& e) {
  const GameState& s = ctx.game.state;
  ControlInfo c;
  c.name = o.name();
  c.label = e.label;
  c.role = role_name(e.role);
  c.area = o.area();
  const int frame = static_cast<int>(o.frame());
  // Frame 1 means disabled only for the controls has_disabled_look lists; on a De button it marks
  // the chosen denomination, and on SpeedPick it is speed 2.
  if (has_disabled_look(c.name)) c.disabled = frame == 1;
  if (o.kind() == "De") c.pressed = frame == 1;
  if (c.name == "SpeedPick") {
    // The frame cannot tell whether this control would refuse a touch, so the guard in its
    // on_touch is repeated here; a change to one needs the same change to the other.
    c.disabled = s.ispicking == 1;
    c.value = "speed " + number_text(s.speedpick) + " of 3";
  } else if (c.name == "SoundOnOff") {
    c.disabled = s.ispicking == 1;
    c.pressed = s.music == 1;
    c.value = s.music == 1 ? "on" : "off";
  } else if (c.name == "OpenButtonLong") {
    c.disabled = s.ispicking == 1;
    c.value = s.showcredits == 1 ? number_text(s.credits) + " credits" : money(s.credit);
  } else if (c.name == "Additional") {
    c.value = "price " + number_text(s.bet) + (s.bet == 1 ? " credit" : " credits");
  }
  return c;
}

void add_controls(const Context& ctx, std::span<const Entry> entries,
                  std::vector<ControlInfo>& out) {
  for (const Entry& e : entries)
    if (const Object* o = ctx.world.find(e.name)) out.push_back(control_of(ctx, *o, e));
}

const char* cell_state(int n) {
  switch (n) {
    case Marked:
      return "marked";
    case Hit:
      return "hit";
    case Drawn:
      return "drawn";
    default:
      return "free";
  }
}

// The board's cells; its controls too unless something covers it.
void describe_board(const Context& ctx, ScreenInfo& info, bool touchable) {
  const GameState& s = ctx.game.state;
  const bool refused = s.bet == 0 || s.gameover == 1 || s.ispicking == 1 || quick_pick_running(ctx);
  ctx.world.for_each("Normal", [&](const Object& o) {
    const int k = o.number();
    if (k < 1 || k > 80) return;
    const int n = s.n[static_cast<std::size_t>(k)];
    CellInfo cell{k, cell_state(n), o.area()};
    if (touchable) {
      ControlInfo c;
      c.name = o.name();
      c.label = number_text(k);
      c.role = "cell";
      c.disabled = refused;
      // A hit cell is still one of the player's marks, so it stays pressed; a cell that is only
      // drawn does not.
      c.pressed = n == Marked || n == Hit;
      c.value = cell.state;
      c.area = cell.area;
      info.controls.push_back(std::move(c));
    }
    info.cells.push_back(std::move(cell));
  });
}

void describe_play(Context& ctx, ScreenInfo& info) {
  const GameState& s = ctx.game.state;
  if (ad_break_shown(ctx)) {
    // The break covers the screen; the board still shows beneath it.
    add_controls(ctx, ad_controls, info.controls);
    if (!ctx.world.exists("AdSpinner"))
      for (std::string& line : session_summary(s)) info.texts.push_back(std::move(line));
    describe_board(ctx, info, false);
  } else {
    // These three calls fix the order for Tab. Without an offer its two objects are missing and
    // the list starts with the board.
    add_controls(ctx, offer_controls, info.controls);
    describe_board(ctx, info, true);
    add_controls(ctx, console_controls, info.controls);
  }

  info.figures = {
      {"Balance", money(s.credit)},
      {"Credits", number_text(s.credits)},
      {"Bet", number_text(s.bet)},
      {"Paid", number_text(s.paid)},
      {"Marked", number_text(s.numberspicked)},
      {"Hit", number_text(s.hit)},
      {"Denomination", denomination(s.denom)},
  };
  if (const char* prompt = play_prompt(s)) info.texts.emplace_back(prompt);
  std::string pays;
  for (int k = 1; k <= s.numberspicked; ++k) {
    // A pay is the bet times the multiplier for this many marks and hits; zero pays are left out.
    // With a bet of 5 and multipliers 0, 1 and 3 for one to three hits, the text is "Pays: 2 hits
    // 5, 3 hits 15".
    const int amount = s.bet * Paytable::multiplier(s.numberspicked, k);
    if (amount <= 0) continue;
    pays += pays.empty() ? "Pays: " : ", ";
    pays += number_text(k) + " hit" + (k == 1 ? " " : "s ") + number_text(amount);
  }
  if (!pays.empty()) info.texts.push_back(std::move(pays));
}

// Keeps the texts drawn on it.
class TextCollector final : public Canvas {
 public:
  // Images and rectangles are dropped, so running a screen's ordinary drawing code against this
  // canvas yields its words, and the description follows whatever that code writes.
  void image(int, int, double, double, double, double) override {}
  void text(const TextDraw& t) override {
    // The small numbers inside a recalled board's cells: the lists beside
    // the board say the same in reading order.
    if (t.xscale < 1) return;
    std::string s = t.text;
    for (char& c : s)
      if (c == '#') c = ' ';
    texts.push_back(std::move(s));
  }
  void rect(const RectDraw&) override {}
  std::vector<std::string> texts;
};

void describe_title(const Context& ctx, ScreenInfo& info) {
  const GameState& s = ctx.game.state;
  add_controls(ctx, title_controls, info.controls);
  // Stays 0 until there is at least one win and one loss, which also rules out a zero divisor. The
  // cast comes before the division because integers would truncate: 3 wins and 1 loss give 75, not
  // 0.
  const double percent =
      s.wins > 0 && s.losses > 0 ? static_cast<double>(s.wins) / (s.wins + s.losses) * 100 : 0;
  info.figures = {
      {"Balance", money(s.credit)},
      {"Win/loss", money(s.overall)},
      {"Win percent", number_text(percent) + "%"},
      {"Best jackpot", money(s.bestwin)},
      {"Denomination", denomination(s.denom)},
  };
  std::string notice = save_notice_text(ctx);
  if (!notice.empty()) info.texts.push_back(std::move(notice));
}

void describe_help(Context& ctx, ScreenInfo& info) {
  add_controls(ctx, help_controls, info.controls);
  TextCollector texts;
  draw_help_text(ctx, texts);
  info.texts = std::move(texts.texts);
}

void describe_stats(Context& ctx, ScreenInfo& info) {
  add_controls(ctx, stats_controls, info.controls);
  // The controller's draw only reads; it is the one place the page's texts are made.
  if (Object* controller = ctx.world.find("ControllerStats")) {
    TextCollector texts;
    controller->on_draw(ctx, texts);
    info.texts = std::move(texts.texts);
  }
}

// ---- JSON ----

void append_string(std::string& out, std::string_view s) {
  out += '"';
  for (const char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void append_number(std::string& out, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  out += buf;
}

void append_area(std::string& out, const Rect& r) {
  // Corners become position and size: (10, 20) and (50, 35) give x 10, y 20, w 40, h 15. Only the
  // members are written; the caller supplies the braces and any comma before them.
  out += "\"x\":";
  append_number(out, r.x1);
  out += ",\"y\":";
  append_number(out, r.y1);
  out += ",\"w\":";
  append_number(out, r.x2 - r.x1);
  out += ",\"h\":";
  append_number(out, r.y2 - r.y1);
}

void append_key(std::string& out, std::string_view key) {
  append_string(out, key);
  out += ':';
}

}  // namespace

std::string_view screen_title(std::string_view screen) {
  if (screen == title_screen) return "Title";
  if (screen == help_screen) return "Help";
  if (screen == play_screen) return "Play";
  if (screen == stats_screen) return "Stats";
  return screen;
}

// A screen outside the four known ones still gets its name and title, with the lists left empty.
ScreenInfo describe_screen(Context& ctx) {
  ScreenInfo info;
  info.screen = ctx.world.screen();
  info.title = std::string(screen_title(info.screen));
  if (info.screen == title_screen)
    describe_title(ctx, info);
  else if (info.screen == help_screen)
    describe_help(ctx, info);
  else if (info.screen == play_screen)
    describe_play(ctx, info);
  else if (info.screen == stats_screen)
    describe_stats(ctx, info);
  return info;
}

// Does not ask whether the control is disabled: the touch goes through and the control's own
// guards refuse it, as they would a finger.
std::optional<Touch> touch_point(const World& world, std::string_view name) {
  const Object* o = world.find(name);
  if (!o) return std::nullopt;
  const Rect r = o->area();
  return Touch{(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2};
}

std::string to_json(const std::vector<std::string>& strings) {
  std::string out = "[";
  for (const std::string& s : strings) {
    // The length is 1 while only the bracket stands, so the first string gets no comma and an
    // empty list gives [].
    if (out.size() > 1) out += ',';
    append_string(out, s);
  }
  out += ']';
  return out;
}

std::string to_json(const ScreenInfo& info) {
  std::string out;
  out.reserve(16384);
  out += '{';
  append_key(out, "screen");
  append_string(out, info.screen);
  out += ',';
  append_key(out, "title");
  append_string(out, info.title);
  out += ",\"controls\":[";
  for (std::size_t i = 0; i < info.controls.size(); ++i) {
    const ControlInfo& c = info.controls[i];
    if (i) out += ',';
    out += '{';
    append_key(out, "name");
    append_string(out, c.name);
    out += ',';
    append_key(out, "label");
    append_string(out, c.label);
    out += ',';
    append_key(out, "role");
    append_string(out, c.role);
    out += ",\"state\":{\"disabled\":";
    out += c.disabled ? "true" : "false";
    out += ",\"pressed\":";
    out += c.pressed ? "true" : "false";
    out += "},";
    // Readers must treat `value` as optional. Its comma belongs inside the branch because the
    // area's members follow in either case.
    if (!c.value.empty()) {
      append_key(out, "value");
      append_string(out, c.value);
      out += ',';
    }
    append_area(out, c.area);
    out += '}';
  }
  out += "],\"cells\":[";
  for (std::size_t i = 0; i < info.cells.size(); ++i) {
    const CellInfo& c = info.cells[i];
    if (i) out += ',';
    out += "{\"name\":";
    append_string(out, "Normal" + std::to_string(c.number));
    out += ",\"number\":";
    append_number(out, c.number);
    out += ",\"state\":";
    append_string(out, c.state);
    out += ',';
    append_area(out, c.area);
    out += '}';
  }
  out += "],\"figures\":[";
  for (std::size_t i = 0; i < info.figures.size(); ++i) {
    if (i) out += ',';
    out += "{\"label\":";
    append_string(out, info.figures[i].label);
    out += ",\"text\":";
    append_string(out, info.figures[i].text);
    out += '}';
  }
  out += "],\"texts\":";
  out += to_json(info.texts);
  out += '}';
  return out;
}

// ---- Announcements ----

namespace {

std::string credits_text(int credits) {
  return number_text(credits) + (credits == 1 ? " credit" : " credits");
}

std::string hits_text(const GameState& s) {
  return number_text(s.hit) + " of " + number_text(s.numberspicked) + " hit";
}

std::string result_text(const GameState& s) {
  if (s.paid > 0) return hits_text(s) + ", paid " + credits_text(s.paid);
  return hits_text(s) + ", no win";
}

// "WAGERED: $25     WON: $10" reads as "WAGERED: $25, WON: $10".
std::string spoken(std::string line) {
  // Each pass shortens the line by three characters, so the loop ends; gaps of fewer than five
  // spaces are kept.
  for (std::size_t at; (at = line.find("     ")) != std::string::npos;) line.replace(at, 5, ", ");
  return line;
}

}  // namespace

Announcer::Seen Announcer::look(Context& ctx) {
  const GameState& s = ctx.game.state;
  World& w = ctx.world;
  // Keys belong to the world that gave them, so they are fetched again only when the world is
  // another one; this runs twice a frame.
  if (keys_.world != &w)
    keys_ = {&w, w.key("Crown"), w.key("Additional"), w.key("AdTransparent"), w.key("AdSpinner")};
  Seen seen;
  seen.screen = w.screen();
  seen.z = s.z;
  seen.ispicking = s.ispicking;
  seen.hit = s.hit;
  seen.paid = s.paid;
  seen.marked = s.marked;
  seen.credit = s.credit;
  if (seen.screen == play_screen) {
    seen.crown = w.count(keys_.crown) > 0;
    seen.offer = w.count(keys_.offer) > 0;
    seen.ad_break = w.count(keys_.ad_break) > 0;
    seen.ad_summary = seen.ad_break && w.count(keys_.ad_spinner) == 0;
  }
  seen.save_problem = save_notice_text(ctx);
  return seen;
}

void Announcer::before_frame(Context& ctx) {
  // Taken anew rather than carried over from the last frame, so that what a host changes between
  // frames is not announced as the frame's doing.
  before_ = look(ctx);
  started_ = true;
}

void Announcer::after_frame(Context& ctx) {
  if (!started_) return;
  compare(ctx, before_, look(ctx));
}

void Announcer::say(std::string text) {
  // A host that does not call take() costs no more than `kept` lines: the oldest makes room for
  // the newest.
  if (said_.size() == kept) said_.pop_front();
  said_.push_back(std::move(text));
}

std::vector<std::string> Announcer::take() {
  std::vector<std::string> out(std::make_move_iterator(said_.begin()),
                               std::make_move_iterator(said_.end()));
  // Moving the strings out leaves their emptied shells in the queue, so it must still be cleared.
  said_.clear();
  return out;
}

// Lines are queued in the order of these tests, so a frame's balls come before the result they
// lead to. The save notice is compared first because a change of screen returns early.
void Announcer::compare(Context& ctx, const Seen& was, const Seen& now) {
  const GameState& s = ctx.game.state;
  if (now.save_problem != was.save_problem)
    say(now.save_problem.empty() ? "Progress is saved again" : now.save_problem);
  if (now.screen != was.screen) {
    // Whatever was under way there has gone with the screen.
    result_said_ = false;
    say(std::string(screen_title(now.screen)) + " screen");
    return;
  }
  if (now.screen != play_screen) return;

  if (was.ispicking == 0 && now.ispicking == 1) result_said_ = false;
  // A stake or a price taken from a balance below $50 comes with $500 first;
  // nothing else but a pay raises the balance.
  if (now.credit > was.credit && now.paid <= was.paid) say("$500 added to the balance");

  for (std::size_t k = 1; k < now.z.size(); ++k) {
    // A slot speaks in the frame its value changes to a ball number; 0 is an empty slot, and the
    // range test protects the index into s.n. When slot 21 goes from 0 to 7 and 7 is a hit, the
    // line is "Extra ball 7, hit".
    const int p = now.z[k];
    if (p == 0 || p == was.z[k] || p < 1 || p > 80) continue;
    const bool hit = s.n[static_cast<std::size_t>(p)] == Hit;
    say((k > 20 ? "Extra ball " : "Ball ") + number_text(p) + (hit ? ", hit" : ""));
  }

  // The offer's button goes whichever way the player answers, so `marked` after the frame tells
  // the two apart: 20 reads as bought, another value as declined.
  if (was.offer && !now.offer)
    say(now.marked == 20 ? "EXTRA DRAW bought, 3 more balls" : "EXTRA DRAW declined");

  // The marker's arrival gives one of three outcomes: an offer is read out with its price, a plain
  // loss is reported now, and a draw with every spot hit says nothing yet, its result waiting for
  // the settlement test below.
  if (now.crown && !was.crown) {
    if (now.offer) {
      say(hits_text(s) + ". EXTRA DRAW offered: 3 more balls for " + credits_text(s.bet) + " (" +
          money(s.bet * s.denom2) + "). BUY or NO THANKS");
    } else if (s.hit != s.numberspicked) {
      // A plain loss is settled at once.
      say(result_text(s));
      // A plain loss can be held open for an ad break, so its game may end many frames later; the
      // flag keeps the result from being said again then.
      result_said_ = true;
    }
  }
  // Settlement ends the game: every spot hit, or the offer bought or declined.
  if (was.ispicking == 1 && now.ispicking == 0 && now.crown && !result_said_) {
    say(result_text(s));
    result_said_ = true;
  }

  if (now.ad_summary && !was.ad_summary) {
    std::string text = "Ad break.";
    for (const std::string& line : session_summary(s)) text += " " + spoken(line) + ".";
    say(text + " CONTINUE to go on");
  }
  if (was.ad_break && !now.ad_break) say("Ad break over");
}

}  // namespace keno
