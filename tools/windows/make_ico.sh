#!/usr/bin/env bash
# Makes a Windows icon file (.ico) from an SVG: PNG images of 16, 24, 32, 48, 64 and 256
# pixels rendered with rsvg-convert, stored in the icon file as PNG (as Windows Vista and
# later read them).
#
#   tools/windows/make_ico.sh SVG OUT.ico
set -euo pipefail
svg=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(16 24 32 48 64 256)

le16() { printf "\\$(printf '%03o' $(($1 & 255)))\\$(printf '%03o' $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }

for size in "${sizes[@]}"; do
  rsvg-convert -w "$size" -h "$size" -o "$work/$size.png" "$svg"
done
{
  le16 0
  le16 1  # an icon
  le16 ${#sizes[@]}
  offset=$((6 + 16 * ${#sizes[@]}))
  for size in "${sizes[@]}"; do
    bytes=$(wc -c <"$work/$size.png")
    side=$((size == 256 ? 0 : size))  # 0 stands for 256
    printf "\\$(printf '%03o' "$side")\\$(printf '%03o' "$side")"
    printf '\0\0'  # no palette, reserved
    le16 1         # planes
    le16 32        # bits a pixel
    le32 "$bytes"
    le32 "$offset"
    offset=$((offset + bytes))
  done
  for size in "${sizes[@]}"; do cat "$work/$size.png"; done
} >"$out.part"
mv "$out.part" "$out"
