#!/usr/bin/env python3
"""Compares two folders of screenshots by name: the mean per-pixel difference of each pair
(the mean over all pixels of the absolute difference of R, G and B, on 0..255), printed per
shot. Fails (status 1) when a shot of the first folder is missing from the second, the sizes
differ, or a difference exceeds --max-mean.

usage: compare-shots.py EXPECTED ACTUAL --max-mean 4.0
"""
import argparse
import os
import struct
import sys
import zlib


def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB or RGBA PNG without interlacing."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunk = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB(A) PNG files without interlacing are read")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line) if channels == 3 else bytes(b for i, b in enumerate(line) if i % 4 != 3))
        previous = line
    return width, height, rows


def mean_difference(a, b):
    total = 0
    for row_a, row_b in zip(a[2], b[2]):
        total += sum(abs(x - y) for x, y in zip(row_a, row_b))
    return total / (a[0] * a[1] * 3)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("expected")
    parser.add_argument("actual")
    parser.add_argument("--max-mean", type=float, required=True)
    args = parser.parse_args()
    failed = False
    names = sorted(n for n in os.listdir(args.expected) if n.endswith(".png"))
    if not names:
        sys.exit(f"compare-shots: no shots in {args.expected}")
    for name in names:
        other = os.path.join(args.actual, name)
        if not os.path.exists(other):
            print(f"{name}: missing from {args.actual}")
            failed = True
            continue
        a, b = read_png(os.path.join(args.expected, name)), read_png(other)
        if a[:2] != b[:2]:
            print(f"{name}: {a[0]}x{a[1]} against {b[0]}x{b[1]}")
            failed = True
            continue
        mean = mean_difference(a, b)
        verdict = "ok" if mean <= args.max_mean else f"over {args.max_mean}"
        failed |= mean > args.max_mean
        print(f"{name}: mean difference {mean:.2f} ({verdict})")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
