#!/usr/bin/env bash
# Makes the benchmark pictures in a folder, each only when it is missing: the 6000 x 4000 colour
# JPEG (smooth shading and detail), the same as a progressive and as a greyscale JPEG, a 700-pixel
# photo-sized JPEG, and a 24-bit and a run-length (RLE8, 256 colours) BMP of the full size.
#   make-pictures.sh FOLDER
set -euo pipefail
folder="$1"
here="$(cd "$(dirname "$0")" && pwd)"
im=/usr/bin/convert # ImageMagick's own, not a stand-in of the same name earlier on PATH
mkdir -p "$folder"
cd "$folder"
[ -f large.jpg ] || "$here/make-large-jpeg.sh" large.jpg
[ -f progressive.jpg ] || "$im" large.jpg -interlace JPEG -quality 90 progressive.jpg
[ -f grey.jpg ] || "$im" large.jpg -colorspace Gray -type Grayscale -quality 90 grey.jpg
[ -f photo.jpg ] || "$im" large.jpg -resize 700x467 -quality 90 photo.jpg
[ -f large.bmp ] || "$im" large.jpg -type TrueColor BMP3:large.bmp
# ImageMagick runs each row on over its padding, which the loader refuses, unless the width is
# a multiple of 4, as 6000 is.
[ -f large-rle8.bmp ] || "$im" large.jpg +dither -colors 256 -compress RLE BMP3:large-rle8.bmp
