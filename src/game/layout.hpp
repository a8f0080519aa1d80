// Where things stand on the three screens (logical units).
#pragma once

#include "runtime/frame.hpp"

namespace keno::layout {

constexpr double screen_width = keno::screen_width;
constexpr double screen_height = keno::screen_height;
constexpr double centre_x = screen_width / 2;

// Depth, lower first.
constexpr int layer_background = -100;
constexpr int layer_board = 0;
constexpr int layer_overlay = 1;  // hit overlays over the cells
constexpr int layer_tube = 1;
constexpr int layer_balls = 2;
constexpr int layer_controls = 3;
constexpr int layer_marker = 4;    // result marker
constexpr int layer_offer = 5;     // banner, BUY, decline, extra-ball slots
constexpr int layer_tube_cap = 3;  // over the falling balls
constexpr int layer_win_show = 8;  // the win show, under the texts
constexpr int layer_texts = 10;    // the controllers' texts
constexpr int layer_ad = 20;       // ad-break overlay and its controls

// Board: 10 columns by 8 rows.
constexpr double board_x = 206, board_y = 100;
constexpr double cell_w = 54, cell_h = 52;
constexpr double cell_x(int k) {
  return board_x + ((k - 1) % 10) * cell_w;
}
constexpr double cell_y(int k) {
  return board_y + ((k - 1) / 10) * cell_h;
}

// Ball tube.
constexpr double tube_left_x = 870, tube_right_x = 915;
constexpr double tube_x = 864, tube_y = 0;
constexpr double stopper_x = 760, stopper_home_y = 540;
constexpr double ball_fall_speed = 8;

// Controls along the bottom.
constexpr double buttons_y = 550;
// Seven 96-wide buttons and START, 8 apart, from one edge of the console to
// the other.
constexpr double betone_x = 6, betmax_x = 110, quickpick_x = 214, erase_x = 318;
constexpr double speed_x = 422, sound_x = 526, home_x = 630;
constexpr double start_x = 734;
constexpr double strip_y = 604;  // BET, PAID and CREDIT fields
constexpr double openlong_x = 420;

// Along the top: the offer and the extra-ball slots.
constexpr double bonusflash_x = 0, bonusflash_y = 0;
constexpr double cancel_x = 206, offer_y = 16;
constexpr double buy_x = 346;
constexpr double extraball_x = 496, extraball_y = 22, extraball_pitch = 60;

// Left column: idle advertisement, paytable, badge, MARKED and HIT.
constexpr double column_left = 12, column_right = 192, column_centre = 102;
constexpr double paytable_header_y = 98;
constexpr double paytable_pitch = 22;
constexpr double paytable_row_y(int k) {
  return paytable_header_y + paytable_pitch * k;
}
// The badge stands on a light plate of the backdrop, clear of the band of row 10.
constexpr double badge_plate_x1 = 46, badge_plate_y1 = 348, badge_plate_x2 = 158,
                 badge_plate_y2 = 380;
constexpr double badge_y = 351;
constexpr int badge_font = 1;          // also the font of the extra-ball numbers
constexpr double column_rule_y = 388;  // the line between the badge and the counters
constexpr double marked_y = 396, hit_y = 422;
// The red band behind a paytable row: the column's width and a little more,
// a little less than one row tall.
constexpr double band_left = column_left - 4, band_right = column_right + 4;
constexpr double band_top = 1, band_bottom = 21;  // from the row's y
// Font 5 labels stand this much lower than the font 0 values beside them, so
// that the two share a baseline.
constexpr double label_dy = 2;
// Idle advertisement for the extra draw, centred on the column.
constexpr double idle_ad_y1 = 5, idle_ad_y2 = 25, idle_ad_y3 = 56, idle_ad_y4 = 76;

// The BET, PAID and CREDIT fields of the bottom strip: labels left, values
// right-aligned at the field's right end. CREDIT stands on OpenButtonLong.
constexpr double strip_text_y = 609;
constexpr double bet_label_x = 12, bet_value_x = 124;
constexpr double paid_label_x = 150, paid_value_x = 330;
constexpr double credit_label_x = 432, credit_value_x = 708;

// The price on BUY, below the button's own lettering.
constexpr double price_dy = 26;

// Prompt line, centred between the paytable column and the tube.
constexpr double prompt_x = (column_right + tube_x) / 2, prompt_y = 522;

// Title screen.
constexpr double header_y = 8;
constexpr double bonustext_x = 280, bonustext_y = 96;
constexpr double de_x = 70, de_y = 330, de_pitch = 120;
constexpr double info_x = 150, play_x = 610, title_buttons_y = 480;
// The line saying that progress cannot be saved: in the dark band along the
// bottom edge, below everything else of the title screen.
constexpr double save_notice_y = 608;

// Help screen: the tops of the four paragraphs.
constexpr double return_x = 380, return_y = 560;
// Stats beside Return, where the stats screen has its next-page button; the
// stats screen's own buttons stand in the same row.
constexpr double stats_x = 700, stats_prev_x = 60, stats_next_x = 700;
constexpr double help_y1 = 112, help_y2 = 212, help_y3 = 312, help_y4 = 392;
constexpr double help_keys_y = 478;  // the keys, beneath the help text

// Ad break.
constexpr double summary_y = 230, summary_pitch = 40;
// The continue button sits between two rows of cell centres (386 and 438),
// so a touch aimed at the centre of a cell under the ad break never presses it.
constexpr double adcontinue_x = 360, adcontinue_y = 388;
constexpr double adspinner_x = 448, adspinner_y = 260;

}  // namespace keno::layout
