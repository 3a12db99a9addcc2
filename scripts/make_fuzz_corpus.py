#!/usr/bin/env python3
"""Writes the seed corpus of the LBM reader's fuzz target, and the binary
seeds of the picture-and-palette reader's.

Small pictures that reach each path of the LBM reader: plain and ByteRun1 rows,
pad bytes, bit planes of every kind, short palettes and unknown chunks; and
Adobe colour tables (ACT) with their colour count. Run from anywhere; the
files go to tests/fuzz/corpus/ and tests/fuzz/palette_corpus/ next to this
script's repository (the text palettes there are written by hand).
"""
import itertools
import os
import struct

FUZZ = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fuzz")
CORPUS = os.path.join(FUZZ, "corpus")
PALETTES = os.path.join(FUZZ, "palette_corpus")


def chunk(cid, data):
    """One IFF chunk, with its pad byte when the data length is odd."""
    out = cid + struct.pack(">I", len(data)) + data
    return out + b"\0" if len(data) & 1 else out


def form(ftype, chunks):
    body = ftype + b"".join(chunks)
    return b"FORM" + struct.pack(">I", len(body)) + body


def bmhd(w, h, planes=8, masking=0, compression=0):
    return chunk(b"BMHD", struct.pack(">HHhhBBBBHBBHH", w, h, 0, 0, planes, masking,
                                      compression, 0, 0, 10, 11, w, h))


def cmap(colours=32):
    return chunk(b"CMAP", bytes((i * 7 + c * 85) & 0xFF for i in range(colours) for c in range(3)))


def plain_rows(rows):
    """Rows stored plain, each padded to an even length."""
    return b"".join(r + b"\0" * (len(r) & 1) for r in rows)


def byterun1(row):
    """One row in ByteRun1: runs of two or more equal bytes repeated, the
    rest in literal runs, none longer than 128 bytes."""
    out, literal = b"", b""
    for value, group in itertools.groupby(row):
        count = len(list(group))
        if count == 1:
            literal += bytes([value])
            continue
        for i in range(0, len(literal), 128):
            out += bytes([len(literal[i:i + 128]) - 1]) + literal[i:i + 128]
        literal = b""
        for i in range(0, count, 128):
            out += bytes([257 - min(128, count - i), value])
    for i in range(0, len(literal), 128):
        out += bytes([len(literal[i:i + 128]) - 1]) + literal[i:i + 128]
    return out


def planar_rows(rows, width, planes, masked=False, packed=False):
    """Rows of bit planes: plane k holds bit k of each pixel, the leftmost
    pixel in a byte's top bit; a mask plane (every pixel set) follows when
    masked; each plane row plain or in ByteRun1."""
    row_bytes = (width + 15) // 16 * 2
    out = b""
    for row in rows:
        for k in range(planes + (1 if masked else 0)):
            plane = bytearray(row_bytes)
            for x, pixel in enumerate(row):
                if k == planes or (pixel >> k) & 1:
                    plane[x // 8] |= 0x80 >> (x % 8)
            out += byterun1(plane) if packed else bytes(plane)
    return out


def ilbm(width, height, planes, masked=False, packed=False):
    """An "ILBM" picture of stripes and scattered pixels in 2^planes colours."""
    rows = [bytes(((x // 5 + y) if x < width // 2 else (x * 37 ^ y * 11)) % (1 << planes)
                  for x in range(width)) for y in range(height)]
    return form(b"ILBM", [bmhd(width, height, planes=planes, masking=1 if masked else 0,
                               compression=1 if packed else 0),
                          cmap(1 << planes), chunk(b"BODY", planar_rows(rows, width, planes,
                                                                        masked, packed))])


def seeds():
    # 4x3 "PBM ", rows stored plain.
    rows = [bytes([1, 2, 3, 4]), bytes([5, 6, 7, 8]), bytes([9, 10, 11, 12])]
    yield "pbm_plain", form(b"PBM ", [bmhd(4, 3), cmap(256), chunk(b"BODY", plain_rows(rows))])

    # 6x3 "PBM ", ByteRun1: a literal run, a repeat run and no-op 128 runs.
    body = (bytes([1, 1, 2, 129 + 124]) + bytes([3])          # 2 literals, 4 repeats
            + bytes([128, 255, 9, 128, 3, 4, 5, 6, 7])         # no-op, 2 repeats, no-op, 4 literals
            + bytes([128, 251, 0]))                            # no-op, 6 repeats
    yield "pbm_byterun1", form(b"PBM ", [bmhd(6, 3, compression=1), cmap(), chunk(b"BODY", body)])

    # 3x3 "PBM " of odd width: each plain row has a pad byte.
    rows = [bytes([1, 2, 3]), bytes([4, 5, 6]), bytes([7, 8, 9])]
    yield "pbm_odd_width_pad", form(b"PBM ", [bmhd(3, 3), cmap(), chunk(b"BODY", plain_rows(rows))])

    # 3x3 "ILBM" with 8 planes of 2 bytes a row, stored plain.
    planes = b"".join(bytes([0xA0 | k, 0]) for _ in range(3) for k in range(8))
    yield "ilbm_8_planes", form(b"ILBM", [bmhd(3, 3, planes=8), cmap(), chunk(b"BODY", planes)])

    # 3x3 "ILBM" with 5 planes and a mask plane, ByteRun1 rows of literals.
    planes = b"".join(bytes([1, 0xE0, k]) for _ in range(3) for k in range(6))
    yield "ilbm_5_planes", form(b"ILBM", [bmhd(3, 3, planes=5, masking=1, compression=1), cmap(),
                                          chunk(b"BODY", planes)])

    # "ILBM" of other plane counts and odd widths, masked or not, plain or
    # ByteRun1; one wider than 1024 pixels (plane rows above 128 bytes).
    yield "ilbm_1_plane_odd_width", ilbm(17, 3, 1)
    yield "ilbm_3_planes_masked_byterun1", ilbm(33, 3, 3, masked=True, packed=True)
    yield "ilbm_6_planes_byterun1", ilbm(20, 2, 6, packed=True)
    yield "ilbm_7_planes_masked", ilbm(9, 2, 7, masked=True)
    yield "ilbm_8_planes_wide_byterun1", ilbm(1030, 2, 8, packed=True)

    # 24 planes: refused before any row is read.
    yield "ilbm_24_planes", form(b"ILBM", [bmhd(3, 1, planes=24), cmap(),
                                           chunk(b"BODY", bytes(24 * 2))])

    # 3x3 "PBM " with a 16-colour palette.
    rows = [bytes([0, 15, 7])] * 3
    yield "pbm_cmap_16", form(b"PBM ", [bmhd(3, 3), cmap(16), chunk(b"BODY", plain_rows(rows))])

    # An unknown chunk of odd length, stepped over with its pad, before the body.
    rows = [bytes([1, 2, 3, 4])] * 3
    yield "pbm_unknown_odd_chunk", form(b"PBM ", [bmhd(4, 3), chunk(b"ANNO", b"seed"),
                                                  chunk(b"XTRA", b"odd"), cmap(16),
                                                  chunk(b"BODY", plain_rows(rows))])


    # A palette chunk longer than 768 bytes: only 256 colours are kept.
    rows = [bytes([1, 2, 3, 4])] * 3
    yield "pbm_cmap_long", form(b"PBM ", [bmhd(4, 3), cmap(270), chunk(b"BODY", plain_rows(rows))])


def act_seeds():
    """768 bytes of colours, then the count of colours used and the
    transparent index (0xFFFF: none), big-endian."""
    colours = bytes((i * 5 + 1) & 0xFF for i in range(768))
    yield "act_16", colours + struct.pack(">HH", 16, 0xFFFF)
    yield "act_256_transparent_3", colours + struct.pack(">HH", 256, 3)


def write(directory, suffix, named_seeds):
    os.makedirs(directory, exist_ok=True)
    for name, data in named_seeds:
        with open(os.path.join(directory, name + suffix), "wb") as out:
            out.write(data)


def main():
    write(CORPUS, ".lbm", seeds())
    write(PALETTES, ".act", act_seeds())


if __name__ == "__main__":
    main()
