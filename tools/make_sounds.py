#!/usr/bin/python3
"""Synthesises the game's seven sounds into assets/sounds/<Name>.ogg.

Debian packages only: python3-numpy for the synthesis, sox (with
libsox-fmt-base, which carries Ogg Vorbis) for the encoding and the
measurements. Run it from anywhere:

    /usr/bin/python3 tools/make_sounds.py

Every sound starts and ends at silence (raised-cosine attack, a final fade)
so nothing clicks, and all are brought to the same loudness: the loudest 200 ms
of each, A-weighted, is set to the same RMS level (a few dB less for the
sounds heard most often), with its peak kept under -1 dBFS. The
script prints the peak and RMS of every file as sox measures it.
"""

import math
import pathlib
import subprocess
import sys

import numpy as np

RATE = 22050          # mono; the sounds have nothing above 10 kHz worth keeping
TARGET_WINDOW_RMS = -18.0   # dBFS, A-weighted, of the loudest window
LOUDNESS_WINDOW = 0.2       # seconds: about how long the ear sums loudness over
PEAK_LIMIT = -1.5           # dBFS, before encoding (Vorbis adds a little)
VORBIS_QUALITY = 3

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "sounds"


def t_of(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def note(freq):
    """Frequency of a note name such as 'C5', 'G#4'."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3,
             "G": -2, "G#": -1, "A": 0, "A#": 1, "B": 2}
    name, octave = freq[:-1], int(freq[-1])
    return 440.0 * 2 ** ((names[name] + 12 * (octave - 4)) / 12)


def envelope(n, attack, decay, release=0.01):
    """Raised-cosine attack, exponential decay (time constant `decay`), and
    a raised-cosine release over the last `release` seconds, ending at 0."""
    t = np.arange(n) / RATE
    env = np.exp(-t / decay) if decay else np.ones(n)
    a = max(1, int(attack * RATE))
    env[:a] *= 0.5 - 0.5 * np.cos(np.linspace(0, math.pi, a))
    r = max(1, int(release * RATE))
    env[-r:] *= 0.5 + 0.5 * np.cos(np.linspace(0, math.pi, r))
    env[-1] = 0.0
    return env


def bell(freq, seconds, brightness=1.0, decay=0.35):
    """A struck bell: inharmonic partials, the higher ones dying sooner."""
    t = t_of(seconds)
    partials = [(1.0, 1.0, 1.0), (2.0, 0.5, 0.7), (2.76, 0.35 * brightness, 0.5),
                (5.40, 0.18 * brightness, 0.3), (8.93, 0.08 * brightness, 0.18)]
    out = np.zeros_like(t)
    for ratio, amp, life in partials:
        f = freq * ratio
        if f > RATE * 0.45:
            continue
        out += amp * np.sin(2 * math.pi * f * t) * np.exp(-t / (decay * life))
    return out * envelope(len(t), 0.002, 0, 0.02)


def tone(freq, seconds, harmonics=((1, 1.0),), attack=0.01, decay=0.0, vibrato=0.0,
         release=0.03):
    t = t_of(seconds)
    phase = 2 * math.pi * freq * t
    if vibrato:
        phase += vibrato * np.sin(2 * math.pi * 5.5 * t) * np.minimum(1, t / 0.3)
    out = sum(a * np.sin(h * phase) for h, a in harmonics)
    return out * envelope(len(t), attack, decay, release)


def glide(f0, f1, seconds, harmonics=((1, 1.0),), attack=0.01, decay=0.0):
    t = t_of(seconds)
    # Exponential pitch glide: even steps in musical pitch.
    freq = f0 * (f1 / f0) ** (t / seconds)
    phase = 2 * math.pi * np.cumsum(freq) / RATE
    out = sum(a * np.sin(h * phase) for h, a in harmonics)
    return out * envelope(len(t), attack, decay, 0.04)


def place(parts):
    """Mixes (start time, samples) pairs into one buffer long enough for all."""
    length = max(int(round(start * RATE)) + len(samples) for start, samples in parts)
    out = np.zeros(length)
    for start, samples in parts:
        i = int(round(start * RATE))
        out[i:i + len(samples)] += samples
    return out


BRASS = ((1, 1.0), (2, 0.55), (3, 0.4), (4, 0.25), (5, 0.15), (6, 0.08))
SOFT = ((1, 1.0), (2, 0.15), (3, 0.05))
# Mellow but with enough overtones to carry on a phone's small speaker.
MELLOW = ((1, 1.0), (2, 0.5), (3, 0.28), (4, 0.12), (5, 0.05))


def menu_select():
    # A short, soft blip: a sine that drops a little in pitch.
    return glide(1400, 1000, 0.07, SOFT, attack=0.003, decay=0.03)


def ding():
    return bell(note("E6"), 0.55, brightness=1.0, decay=0.22)


def dong():
    # Lower and rounder than Ding, with a gentle attack: a miss is not news.
    return tone(note("A4"), 0.32, MELLOW, attack=0.012, decay=0.09)


def win():
    steps = ["C5", "E5", "G5", "C6"]
    parts = [(0.09 * i, bell(note(n), 0.5 if i < 3 else 0.75, 0.8, 0.25)) for i, n in enumerate(steps)]
    return place(parts)


def win_jackpot():
    parts = []
    # Fanfare: three pick-up notes, then a held major chord with vibrato.
    for i, n in enumerate(["G4", "G4", "G4"]):
        parts.append((0.12 * i, tone(note(n), 0.11, BRASS, attack=0.01, decay=0.12)))
    parts.append((0.36, tone(note("C5"), 0.28, BRASS, attack=0.01, decay=0.4)))
    parts.append((0.66, tone(note("E5"), 0.16, BRASS, attack=0.01, decay=0.3)))
    for n in ["C5", "E5", "G5", "C6"]:
        parts.append((0.84, 0.6 * tone(note(n), 1.16, BRASS, attack=0.02, decay=0.9, vibrato=0.08,
                                     release=0.35)))
    # Sparkle over the held chord.
    for i, n in enumerate(["C6", "E6", "G6", "C7", "G6", "C7"]):
        parts.append((0.9 + 0.12 * i, 0.35 * bell(note(n), 0.4, 0.6, 0.15)))
    return place(parts)


def lose():
    # Two soft falling steps, the second gliding down.
    first = tone(note("E4"), 0.2, MELLOW, attack=0.01, decay=0.3)
    second = glide(note("C4"), note("A3"), 0.42, MELLOW, attack=0.01, decay=0.35)
    return place([(0.0, first), (0.18, second)])


def extra_draw_chance():
    # An arpeggio that asks for attention, up twice, the second time higher.
    parts = []
    for i, n in enumerate(["E5", "G#5", "B5", "E6"]):
        parts.append((0.1 * i, bell(note(n), 0.5, 0.9, 0.2)))
    for i, n in enumerate(["G#5", "B5", "E6", "G#6"]):
        parts.append((0.5 + 0.1 * i, bell(note(n), 0.6 if i < 3 else 0.7, 0.9, 0.22)))
    return place(parts)


# Each sound, with its loudness relative to the others in dB: the menu blip
# and the miss sit a little under the rest, as they are heard most often.
SOUNDS = {
    "MenuSelect": (menu_select, -3.0),
    "Ding": (ding, 0.0),
    "Dong": (dong, -2.0),
    "Win": (win, 0.0),
    "WinJackpot": (win_jackpot, 0.0),
    "Lose": (lose, 0.0),
    "ExtraDrawChance": (extra_draw_chance, 0.0),
}


def db(x):
    return 20 * math.log10(max(x, 1e-12))


def a_weighted(samples):
    """The signal as the ear weighs it (IEC 61672 A-weighting), so that a
    high bell and a low tone come out equally loud, not equally strong."""
    spectrum = np.fft.rfft(samples)
    f = np.fft.rfftfreq(len(samples), 1 / RATE)
    f2 = f ** 2
    ra = (12194.0 ** 2 * f2 ** 2) / ((f2 + 20.6 ** 2) * np.sqrt((f2 + 107.7 ** 2) * (f2 + 737.9 ** 2))
                                     * (f2 + 12194.0 ** 2))
    return np.fft.irfft(spectrum * ra * 10 ** (2.0 / 20), len(samples))


def balance(samples, offset_db):
    """Scales to the target loudness of the loudest window, peak-limited."""
    w = int(LOUDNESS_WINDOW * RATE)
    heard = a_weighted(samples) ** 2
    # A sound shorter than the window is heard as that much quieter.
    heard = np.concatenate([heard, np.zeros(max(0, w - len(heard)))])
    sq = np.convolve(heard, np.ones(w) / w, mode="valid")
    loudest = math.sqrt(float(sq.max()))
    gain = 10 ** ((TARGET_WINDOW_RMS + offset_db - db(loudest)) / 20)
    peak = float(np.abs(samples).max()) * gain
    limit = 10 ** (PEAK_LIMIT / 20)
    if peak > limit:
        gain *= limit / peak
    return samples * gain


def encode(name, samples):
    path = OUT / f"{name}.ogg"
    raw = samples.astype("<f4").tobytes()
    # -R: repeatable (fixed stream serial numbers), so the same script makes
    # the same files.
    subprocess.run(["sox", "-R", "-t", "f32", "-r", str(RATE), "-c", "1", "-",
                    "-C", str(VORBIS_QUALITY), "--comment", f"Keno {name}", str(path)],
                   input=raw, check=True)
    return path


def measure(path):
    stat = subprocess.run(["sox", str(path), "-n", "stat"], capture_output=True, text=True).stderr
    values = {}
    for line in stat.splitlines():
        key, _, value = line.partition(":")
        values[key.strip()] = value.strip()
    peak = max(abs(float(values["Maximum amplitude"])), abs(float(values["Minimum amplitude"])))
    return float(values["Length (seconds)"]), db(peak), db(float(values["RMS     amplitude"]))


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    print(f"{'sound':<16}{'length s':>9}{'peak dBFS':>11}{'RMS dBFS':>10}{'bytes':>8}")
    total = 0
    for name, (make, offset_db) in SOUNDS.items():
        path = encode(name, balance(make(), offset_db))
        length, peak, rms = measure(path)
        size = path.stat().st_size
        total += size
        print(f"{name:<16}{length:>9.2f}{peak:>11.1f}{rms:>10.1f}{size:>8}")
    print(f"{'total':<16}{'':>30}{total:>8}")


if __name__ == "__main__":
    sys.exit(main())
