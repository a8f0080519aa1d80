#!/usr/bin/python3
"""Composes rough previews of the three screens from the committed images and
the positions of src/game/layout.hpp, without building the game.

    /usr/bin/python3 tools/preview_screens.py [out_dir]

The texts are stand-ins drawn where the game draws them, to judge whether the
art leaves them room; the real screens come from the game's screenshot tool.
"""

import re
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

ROOT = Path(__file__).resolve().parent.parent
IMAGES = ROOT / "assets" / "images"
FONTS = Path("/usr/share/fonts/truetype/dejavu")


def layout():
    text = (ROOT / "src" / "game" / "layout.hpp").read_text()
    values = {}
    for decl in re.findall(r"constexpr double ([^;]+);", text):
        for part in decl.split(","):
            m = re.match(r"\s*(\w+)\s*=\s*([\d.]+)\s*$", part)
            if m:
                values[m.group(1)] = float(m.group(2))
    return values


L = layout()
L.setdefault("prompt_x", (L["column_right"] + L["tube_x"]) / 2)  # an expression there
_cache = {}


def put(screen, name, x, y, i=0, table=None):
    strip = _cache.get(name) or Image.open(IMAGES / (name + ".png")).convert("RGBA")
    _cache[name] = strip
    w, h = table[name]
    screen.alpha_composite(strip.crop((i * w, 0, (i + 1) * w, h)), (int(x), int(y)))


def read_sizes():
    """Name -> (width, height), from the image table as make_images.py reads it."""
    from make_images import read_table
    return {name: (w, h) for name, (_, w, h) in read_table().items()}


FONT_TABLE = {0: ("DejaVuSans-Bold.ttf", 16, 19), 1: ("DejaVuSans-Bold.ttf", 24, 28),
              2: ("DejaVuSans.ttf", 14, 17), 3: ("DejaVuSans-Bold.ttf", 22, 26),
              5: ("DejaVuSansCondensed-Bold.ttf", 14, 17)}


def say(screen, s, fnt, x, y, colour, align="l"):
    face, size, lh = FONT_TABLE[fnt]
    f = ImageFont.truetype(str(FONTS / face), size)
    d = ImageDraw.Draw(screen)
    for i, line in enumerate(s.split("#")):
        w = d.textlength(line, font=f)
        xx = x if align == "l" else x - w / 2 if align == "c" else x - w
        d.text((xx, y + i * lh), line, font=f, fill=colour)


def play_screen(sizes, offer=False, ad=False, alien=False):
    s = Image.new("RGBA", (960, 640))
    put(s, "bg_play", 0, 0, table=sizes)
    marked = {3, 17, 22, 38, 45, 51, 64, 70}
    drawn = [17, 5, 45, 60, 71, 12, 38, 9, 77, 33, 26, 64, 1, 49, 55, 80, 14, 29, 41, 66]
    for k in range(1, 81):
        st = 0
        if k in marked:
            st = 2 if k in drawn else 1
        elif k in drawn:
            st = 3
        x = L["board_x"] + ((k - 1) % 10) * L["cell_w"]
        y = L["board_y"] + ((k - 1) // 10) * L["cell_h"]
        put(s, "cell%d" % k, x, y, st, sizes)
        put(s, "wheel", x, y, 3 if st == 2 else 0, sizes)
    put(s, "tube", L["tube_x"], L["tube_y"], table=sizes)
    for i, k in enumerate(drawn):
        level = i // 2
        x = L["tube_left_x"] if i % 2 == 0 else L["tube_right_x"]
        put(s, "ball%d" % k, x, 504 - 40 * level, table=sizes)
    y = L["buttons_y"]
    for name, x, fr in (("betone", L["betone_x"], 1), ("betmax", L["betmax_x"], 1),
                        ("quickpick", L["quickpick_x"], 1), ("erase", L["erase_x"], 0),
                        ("speed", L["speed_x"], 2), ("sound", L["sound_x"], 0),
                        ("home", L["home_x"], 0), ("start", L["start_x"], 0)):
        put(s, name, x, y, fr, sizes)
    put(s, "openlong", L["openlong_x"], L["strip_y"], table=sizes)
    # Texts, where the display draws them.
    white, yellow = (255, 255, 255), (255, 255, 0)
    say(s, "HITS", 0, L["column_left"], L["paytable_header_y"], white)
    say(s, "WIN", 0, L["column_right"], L["paytable_header_y"], white, "r")
    pays = [0, 0, 0, 0, 10, 50, 300, 2000]
    d = ImageDraw.Draw(s)
    d.rectangle([L["column_left"] - 4, L["paytable_header_y"] + 22 * 4 - 1, L["column_right"] + 4,
                 L["paytable_header_y"] + 22 * 4 + 19], fill=(255, 0, 0))
    for k in range(1, 9):
        yy = L["paytable_header_y"] + L["paytable_pitch"] * k
        say(s, str(k), 0, L["column_left"], yy, white)
        say(s, str(pays[k - 1]), 0, L["column_right"], yy, white, "r")
    say(s, "25\u00a2", 1, L["column_centre"] + 1, L["badge_y"] + 1, yellow, "c")
    say(s, "25\u00a2", 1, L["column_centre"], L["badge_y"], (0, 0, 0), "c")
    say(s, "MARKED", 5, L["column_left"], L["marked_y"], white)
    say(s, "8", 0, L["column_right"], L["marked_y"], yellow, "r")
    say(s, "HIT", 5, L["column_left"], L["hit_y"], white)
    say(s, "4", 0, L["column_right"], L["hit_y"], yellow, "r")
    say(s, "BET", 5, 20, 612, white)
    say(s, "5", 0, 150, 612, yellow, "r")
    say(s, "PAID", 5, 220, 612, white)
    say(s, "50", 0, 380, 612, yellow, "r")
    say(s, "CREDIT", 5, L["openlong_x"] + 12, 612, white)
    say(s, "1975", 0, L["openlong_x"] + 288, 612, yellow, "r")
    if offer:
        put(s, "bonusflash", L["bonusflash_x"], L["bonusflash_y"], 0, sizes)
        put(s, "cancel", L["cancel_x"], L["offer_y"], 0, sizes)
        put(s, "buy", L["buy_x"], L["offer_y"], 2, sizes)
        say(s, "5", 3, L["buy_x"] + 65, L["offer_y"] + 32 - 13, (0xDF, 0, 0), "c")
        put(s, "extraball", L["extraball_x"], L["extraball_y"], 1, sizes)
        say(s, "42", 1, L["extraball_x"] + 26, L["extraball_y"] + 26 - 14, (0, 0, 0), "c")
        for i in (1, 2):
            put(s, "extraball", L["extraball_x"] + i * L["extraball_pitch"], L["extraball_y"], 0,
                sizes)
    else:
        for i in range(3):
            put(s, "extraball", L["extraball_x"] + i * L["extraball_pitch"], L["extraball_y"], 0,
                sizes)
        for i, (t, f, c) in enumerate((("Highlighted Pays Offer", 2, white),
                                       ("EXTRA DRAW", 1, yellow), ("Option To Buy", 2, white),
                                       ("3 Extra Balls", 2, white))):
            yy = [8, 26, 56, 74][i]
            say(s, t, f, L["column_centre"] + 1, yy + 1, (255, 0, 0), "c")
            say(s, t, f, L["column_centre"], yy, c, "c")
        say(s, "CHANGE BET OR TOUCH START", 0, L["prompt_x"], L["prompt_y"], white, "c")
    put(s, "sAlien" if alien else "crown", 0, 0, 2 if alien else 0, sizes)
    if ad:
        put(s, "adtransparent", 0, 0, table=sizes)
        for i, t in enumerate(("SESSION WAGERED: $25", "SESSION WON: $12.50",
                               "PAYBACK: 50%")):
            say(s, t, 3, 480, L["summary_y"] + L["summary_pitch"] * i, (255, 255, 255), "c")
        put(s, "adcontinue", L["adcontinue_x"], L["adcontinue_y"], table=sizes)
    return s


def title_screen(sizes):
    s = Image.new("RGBA", (960, 640))
    put(s, "bg_title", 0, 0, table=sizes)
    say(s, "CREDIT $500     WIN/LOSS: $0#WIN PERCENT: 0%     BEST JACKPOT: $0", 0, 480,
        L["header_y"], (255, 255, 0), "c")
    put(s, "bonustext", L["bonustext_x"], L["bonustext_y"], 3, sizes)
    for i, v in enumerate((1, 2, 5, 10, 25, 50, 100)):
        put(s, "de%d" % v, L["de_x"] + L["de_pitch"] * i, L["de_y"], 1 if v == 25 else 0, sizes)
    put(s, "info", L["info_x"], L["title_buttons_y"], table=sizes)
    put(s, "play", L["play_x"], L["title_buttons_y"], table=sizes)
    return s


def help_screen(sizes):
    s = Image.new("RGBA", (960, 640))
    put(s, "bg_help", 0, 0, table=sizes)
    paras = [("The game is easy to comprehend; PLACE A BET from 1 to 10 Credits, MARK 3#through "
              "10 Numbers, then press START. The machine will pick 20 random numbers and#your "
              "goal is to Hit as many Numbers you picked for higher payouts, just like a lottery.",
              (255, 255, 255)),
             ("This app has the same odds as in the Casino with their being an EXTRA#DRAW option "
              "giving you an opportunity to receive three additional balls for#a chance to Win, "
              "or even a bigger Jackpot. It's a fun variation over standard Keno.",
              (255, 255, 128)),
             ("NOTE: You must have a winning draw or be one number shy from winning#to be "
              "eligible for the Extra Draw option. COST: Same as the original bet.", (255, 0, 0)),
             ("Our fun version of Keno has exciting differences while maintaining familiarity "
              "with#the Casino game. Features; Background Wallpaper, realistic Sound FX, neat "
              "graphics#and a Stats Database to track your lifetime and session play within the "
              "game.#Plus...A never ending supply of credits, FREE and UNLIMITED forever.",
              (255, 255, 255))]
    y = 50
    for t, c in paras:
        say(s, t, 0, 480, y, c, "c")
        y += 19 * (t.count("#") + 1) + 28
    put(s, "return", L["return_x"], L["return_y"], table=sizes)
    return s


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build" / "preview"
    out.mkdir(parents=True, exist_ok=True)
    sizes = read_sizes()
    play_screen(sizes).save(out / "play.png")
    play_screen(sizes, offer=True, alien=True).save(out / "play_offer.png")
    play_screen(sizes, ad=True).save(out / "play_ad.png")
    title_screen(sizes).save(out / "title.png")
    help_screen(sizes).save(out / "help.png")
    Image.open(ROOT / "assets" / "ads" / "house_ad.png").save(out / "house_ad.png")
    print(out)


if __name__ == "__main__":
    main()
