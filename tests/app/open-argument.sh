#!/usr/bin/env bash
# Opens a picture the way a desktop does: runs the desktop entry's Exec line with a picture
# file for its field code, in a virtual X display, and expects the window to show that picture
# (a solid red BMP larger than the built-in picture has any red of) on its picture page.
# Exit 77 (skipped) without xvfb-run or ImageMagick.
#   open-argument.sh DESKTOP_ENTRY PROGRAM CLOSE_WINDOW
set -u
entry="$1" program="$2" closer="$3"
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }
magick=/usr/bin/convert # ImageMagick's own, whatever else is first on PATH
[ -x "$magick" ] && command -v import >/dev/null || { echo "ImageMagick is not installed"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

exec_line="$(sed -n 's/^Exec=//p' "$entry")"
[[ $exec_line == "tessaro %f" ]] || { echo "the entry's Exec line is '$exec_line'"; exit 1; }
"$magick" -size 300x200 xc:'#FF0000' "BMP3:$work/red picture.bmp"
export -n QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    program="$1" closer="$2" picture="$3" work="$4" magick="$5"
    "$program" "$picture" & pid=$!
    # The window is up; wait until it has drawn the picture, then close it.
    red=0
    for i in $(seq 1 100); do
        import -window root "$work/screen.png" 2>/dev/null &&
            red="$("$magick" "$work/screen.png" -fill black +opaque "#FF0000" -fill white \
                -opaque "#FF0000" -format "%[fx:round(mean*w*h)]" info:)"
        [ "$red" -ge 60000 ] && break
        sleep 0.1
    done
    "$closer" "Tessaro - " 10 || { kill $pid; exit 1; }
    wait $pid
    echo "red pixels on the screen: $red"
    [ "$red" -ge 60000 ]
' open-argument "$program" "$closer" "$work/red picture.bmp" "$work" "$magick"
