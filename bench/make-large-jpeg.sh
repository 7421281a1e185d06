#!/usr/bin/env bash
# Makes the benchmark picture: a 6000 x 4000 colour JPEG with smooth shading and detail.
#   make-large-jpeg.sh OUT.jpg
set -euo pipefail
/usr/bin/convert -size 6000x4000 radial-gradient:'#ffe0a0'-'#102040' \
    -fill '#303030' -draw 'circle 3000,2000 3000,600' \
    -fill '#f0f0f0' -draw 'rectangle 400,400 1600,1600' \
    -attenuate 0.3 +noise Gaussian -quality 90 "$1"
