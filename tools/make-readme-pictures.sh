#!/usr/bin/env bash
# Makes the README's pictures of tessaro-cli convert's output options from the built-in
# picture: docs/readme/options.png (the picture beside its text by default, with --fit in an
# 80 x 24 terminal, with --ramp ascii, with --colour and with --colour --invert, each drawn as
# --png draws it, at half size), docs/readme/png-detail.png (a part of --png --colour --invert
# at its own size) and
# docs/readme/fit-ascii.txt (the text of --fit --ramp ascii).
#   tools/make-readme-pictures.sh [BUILD-DIR]    (default build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cli="$build/cli/tessaro-cli"
picture_tool="$build/tools/make-builtin-picture"
for tool in "$cli" "$picture_tool"; do
    [ -x "$tool" ] || { echo "no $tool: build first" >&2; exit 1; }
done
out="$root/docs/readme"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export XDG_CACHE_HOME="$work/cache" COLUMNS=80 LINES=24

"$picture_tool" "$work/builtin.cpp" "$work/picture.bmp"
run() { "$cli" convert --builtin "$@" </dev/null; }
run --png "$work/default.png"
run --fit --png "$work/fit.png"
run --ramp ascii --png "$work/ascii.png"
run --colour --png "$work/colour.png"
run --colour --invert --png "$work/dark.png"
run --fit --ramp ascii >"$out/fit-ascii.txt"

# Half size, each on a tile of the same size, labelled with its command line.
tiles=()
for name in picture default fit ascii colour dark; do
    src="$work/$name.png"
    [ "$name" = picture ] && src="$work/picture.bmp"
    /usr/bin/convert "$src" -resize 50% -background white -gravity north -extent 220x306 \
        "$work/tile-$name.png"
    tiles+=("$work/tile-$name.png")
done
/usr/bin/montage -font DejaVu-Sans -pointsize 12 \
    -label 'the picture' "${tiles[0]}" -label 'convert' "${tiles[1]}" \
    -label 'convert --fit (80 x 24)' "${tiles[2]}" -label 'convert --ramp ascii' "${tiles[3]}" \
    -label 'convert --colour' "${tiles[4]}" -label 'convert --colour --invert' "${tiles[5]}" \
    -tile 6x1 -geometry +6+6 -background white "$work/options.png"
/usr/bin/convert "$work/options.png" -strip -colors 128 "$out/options.png"
/usr/bin/convert "$work/dark.png" -crop 287x196+196+70 +repage -strip "$out/png-detail.png"
ls -l "$out"
