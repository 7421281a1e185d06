#!/usr/bin/env bash
# Makes the JPEG fixtures under tests/data/jpeg from one drawn source picture, with libjpeg's
# cjpeg (libjpeg-turbo-progs) and ImageMagick. Run it again only to change the fixtures.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/data/jpeg"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
magick=/usr/bin/convert

"$magick" -size 123x97 gradient:'#f80'-'#08f' \
    -fill black -draw 'circle 60,48 60,18' -fill white -draw 'rectangle 5,5 30,30' \
    -fill '#808080' -draw 'rectangle 90,60 118,92' "$work/source.ppm"

cjpeg -quality 80 -sample 2x2 "$work/source.ppm" > "$out/colour-420.jpg"
cjpeg -quality 90 -sample 1x1 "$work/source.ppm" > "$out/colour-444.jpg"
cjpeg -quality 75 -progressive "$work/source.ppm" > "$out/progressive.jpg"
cjpeg -quality 85 -grayscale "$work/source.ppm" > "$out/greyscale.jpg"
cjpeg -quality 85 -grayscale -progressive "$work/source.ppm" > "$out/greyscale-progressive.jpg"
cjpeg -quality 70 -restart 1 "$work/source.ppm" > "$out/restart.jpg"
"$magick" "$work/source.ppm" -colorspace CMYK -quality 90 "$out/cmyk.jpg"
"$magick" -size 16x28 xc:red -colorspace CMYK "$out/red-cmyk.jpg"
head -c 1500 "$out/colour-420.jpg" > "$out/truncated.jpg"
printf 'this is no picture\n' > "$out/not-a-jpeg.jpg"
