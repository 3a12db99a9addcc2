#!/usr/bin/env python3
"""Writes the seed corpus of the LBM reader's fuzz target.

Small pictures that reach each path of the reader: plain and ByteRun1 rows,
pad bytes, bit planes, short palettes and unknown chunks. Run from anywhere;
the files go to tests/fuzz/corpus/ next to this script's repository.
"""
import os
import struct

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fuzz", "corpus")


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

    # 3x3 "ILBM" with 5 planes (refused) and a mask plane, ByteRun1 rows.
    planes = b"".join(bytes([1, 0xE0, k]) for _ in range(3) for k in range(6))
    yield "ilbm_5_planes", form(b"ILBM", [bmhd(3, 3, planes=5, masking=1, compression=1), cmap(),
                                          chunk(b"BODY", planes)])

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


def main():
    os.makedirs(CORPUS, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(CORPUS, name + ".lbm"), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
