#!/usr/bin/env python3
"""How much colour the dark shade levels keep, matched by RGB distance and
by perceived colour (lumbrel -Q): for each input, the built lumbrel makes 32
levels toward black both ways, and over the darker half (steps 16 to 31)
this prints, for the shaded colours of some chroma (OKLab chroma at least
0.05), the mean share of the target's chroma that the chosen entry keeps
(capped at 1), and the mean OKLab distance from the target to the entry.

  bench/chroma_share.py LUMBREL CHROMO INPUT...

Each INPUT is anything lumbrel reads; chromo gives its palette.
"""
import math
import os
import subprocess
import sys
import tempfile

LEVELS = 32


def linear(c):
    v = c / 255
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def oklab(rgb):
    r, g, b = (linear(c) for c in rgb)
    l = math.cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b)
    m = math.cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b)
    s = math.cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b)
    return (0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s)


def levels_toward_black(lumbrel, picture, flags, directory):
    subprocess.run([lumbrel] + flags + ["-I", str(LEVELS), picture], cwd=directory, check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    with open(os.path.join(directory, "colormap.lmp"), "rb") as f:
        data = f.read()
    return [data[256 * k:256 * (k + 1)] for k in range(LEVELS)]


def figures(palette, levels):
    shares, errors = [], []
    for step in range(LEVELS // 2, LEVELS):
        for c in range(256):
            target = [((LEVELS - step) * x + LEVELS // 2) // LEVELS for x in palette[3 * c:3 * c + 3]]
            t = oklab(target)
            chroma = math.hypot(t[1], t[2])
            if chroma < 0.05:
                continue
            e = levels[step][c]
            p = oklab(palette[3 * e:3 * e + 3])
            shares.append(min(1.0, math.hypot(p[1], p[2]) / chroma))
            errors.append(math.dist(t, p))
    return sum(shares) / len(shares), sum(errors) / len(errors), len(shares)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    lumbrel, chromo = (os.path.abspath(p) for p in sys.argv[1:3])
    print("| input | colours measured | chroma kept, RGB | chroma kept, -Q "
          "| mean OKLab error, RGB | mean OKLab error, -Q |")
    print("|---|---|---|---|---|---|")
    for picture in sys.argv[3:]:
        picture = os.path.abspath(picture)
        with tempfile.TemporaryDirectory() as directory:
            subprocess.run([chromo, picture, "out.pal"], cwd=directory, check=True,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
            with open(os.path.join(directory, "out.pal"), "rb") as f:
                palette = f.read()
            plain = figures(palette, levels_toward_black(lumbrel, picture, [], directory))
            perceived = figures(palette, levels_toward_black(lumbrel, picture, ["-Q"], directory))
        print(f"| {os.path.basename(picture)} | {plain[2]} | {plain[0]:.3f} | {perceived[0]:.3f} "
              f"| {plain[1]:.4f} | {perceived[1]:.4f} |")


if __name__ == "__main__":
    main()
