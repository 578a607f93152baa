#!/usr/bin/env python3
"""Writes the window's icon as C++: the PNG pictures given (RGBA, 8 bits a channel, as
rsvg-convert renders them) in the layout of X11's _NET_WM_ICON property, one after the
other: width, height, then each pixel as 0xAARRGGBB, row by row.

Usage: embed_icon.py OUT.cpp PNG...
"""
import struct
import sys
import zlib


def rgba_pixels(path):
    """(width, height, [(r, g, b, a), ...]) of a non-interlaced 8-bit RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    at, idat, header = 8, b"", None
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if header is None or header[2:] != (8, 6, 0, 0, 0):
        sys.exit(f"{path}: wants an 8-bit RGBA PNG without interlacing")
    width, height = header[0], header[1]
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            up_left = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
            elif kind != 0:
                sys.exit(f"{path}: unknown filter {kind}")
        rows.append(bytes(line))
        previous = line
    pixels = [tuple(row[x * 4:x * 4 + 4]) for row in rows for x in range(width)]
    return width, height, pixels


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    numbers = []
    for path in argv[2:]:
        width, height, pixels = rgba_pixels(path)
        numbers += [width, height] + [a << 24 | r << 16 | g << 8 | b for r, g, b, a in pixels]
    lines = [", ".join(f"0x{n:08x}" for n in numbers[i:i + 8]) for i in range(0, len(numbers), 8)]
    with open(argv[1], "w", encoding="utf-8") as f:
        f.write("// Made by tools/embed_icon.py from the icon's PNG renderings.\n"
                "#include \"hosts/window/window_icon.h\"\n\nnamespace glk {\n\n"
                "const std::uint32_t kWindowIcon[] = {\n  " + ",\n  ".join(lines) + "};\n"
                f"const std::size_t kWindowIconSize = {len(numbers)};\n\n}}  // namespace glk\n")


if __name__ == "__main__":
    main(sys.argv)
