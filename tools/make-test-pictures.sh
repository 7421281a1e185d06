#!/usr/bin/env bash
# Makes the JPEG, GIF, icon and run-length BMP fixtures under tests/data from drawn source
# pictures, with libjpeg's cjpeg (libjpeg-turbo-progs) and ImageMagick. Run it again only to
# change the fixtures.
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

# GIF and icon fixtures, drawn so that each pixel's colour is known: a 40 x 30 picture, left
# half red, right half blue, with a transparent or white square at (10..19, 5..14).
gif="$(cd "$(dirname "$0")/.." && pwd)/tests/data/gif"
ico="$(cd "$(dirname "$0")/.." && pwd)/tests/data/ico"
"$magick" -size 40x30 xc:red -fill blue -draw 'rectangle 20,0 39,29' "$work/base.png"
"$magick" "$work/base.png" -fill white -draw 'rectangle 10,5 19,14' "$gif/plain.gif"
"$magick" "$work/base.png" -fill white -draw 'rectangle 10,5 19,14' -interlace GIF "$gif/interlaced.gif"
"$magick" "$work/base.png" -fill lime -draw 'rectangle 10,5 19,14' -transparent lime "$gif/transparent.gif"
"$magick" -delay 10 "$work/base.png" \( -size 40x30 xc:black \) -loop 0 "$gif/animated.gif"
head -c 60 "$gif/plain.gif" > "$gif/truncated.gif"
printf 'GIF89a' > "$gif/signature-only.gif"
printf 'PNG pretending to be a GIF' > "$gif/not-a-gif.gif"
"$magick" "$work/base.png" -fill white -draw 'rectangle 10,5 19,14' -resize 256x256! "$work/big.png"
"$magick" "$work/big.png" -define icon:auto-resize=256,48,16 "$ico/png-and-dib.ico"

# Run-length BMPs as ImageMagick writes them: long runs, and dithered pixels that make absolute
# runs. It runs each row on over its padding to 4 bytes, which the loader clips at the row's
# end; the source's own width of 123 pixels makes such a file.
bmp="$(cd "$(dirname "$0")/.." && pwd)/tests/data/bmp"
mkdir -p "$bmp"
"$magick" "$work/source.ppm" -resize '124x97!' "$work/even.ppm"
"$magick" "$work/even.ppm" +dither -colors 200 -compress RLE BMP3:"$bmp/rle8-runs.bmp"
"$magick" "$work/even.ppm" -dither FloydSteinberg -colors 200 -compress RLE \
    BMP3:"$bmp/rle8-dithered.bmp"
"$magick" "$work/source.ppm" +dither -colors 16 -compress RLE \
    BMP3:"$bmp/rle8-runs-over-the-row-padding.bmp"
