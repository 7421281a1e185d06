#!/usr/bin/env bash
# Completes command lines with tessaro-cli's completion as bash-completion loads it, in a
# folder of its own holding pictures of several kinds named in several cases, a TGA (which does
# not convert), notes.txt and sub/, and checks the offers.
#   complete.sh COMPLETION
source /usr/share/bash-completion/bash_completion
source "$1"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/sub"
touch "$work"/{moon.jpg,SUN.JPG,icon.ico,notes.txt,scan.png,PAGE.TIFF,still.webp,c.Png,d.SvG} \
    "$work/logo.tga"
cd "$work" || exit 1

# Offers for LINE, the cursor at its end, one per line, sorted.
offers() {
    COMP_LINE="$1"
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tessaro_cli tessaro-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" \
        2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

failures=0
# LINE | offers that must be there | offers that must not
while IFS='|' read -r line wanted unwanted; do
    got="$(offers "$line")"
    for word in $wanted; do
        grep -qxF -- "$word" <<<"$got" || {
            echo "'$line': no offer '$word' (offers: $(echo $got))"
            failures=$((failures + 1))
        }
    done
    for word in $unwanted; do
        ! grep -qxF -- "$word" <<<"$got" || {
            echo "'$line': offers '$word'"
            failures=$((failures + 1))
        }
    done
done <<'CASES'
tessaro-cli |convert calibrate|moon.jpg
tessaro-cli con|convert|calibrate
tessaro-cli --|--help --version|
tessaro-cli convert --enc|--encoding|--measure
tessaro-cli convert --encoding |utf-8 windows-1252|moon.jpg
tessaro-cli convert --encoding=w|windows-1252|utf-8
tessaro-cli convert |moon.jpg SUN.JPG icon.ico scan.png PAGE.TIFF still.webp sub c.Png d.SvG|notes.txt logo.tga
tessaro-cli convert --colour-depth |24 8 4 auto|moon.jpg
tessaro-cli convert --match |tone shape|moon.jpg
tessaro-cli convert --ramp |courier ascii measured|moon.jpg
tessaro-cli convert --orientation |auto stored|moon.jpg
tessaro-cli convert --inv|--invert --invert=|--invert[=WHEN]
tessaro-cli convert --col|--columns --colour --colour= --colour-depth|--color[=WHEN] --colour[=WHEN]
tessaro-cli convert --colour=|auto always never|moon.jpg
tessaro-cli convert --color=a|auto always|never
tessaro-cli convert --invert=n|never|auto
tessaro-cli convert --colour |moon.jpg|auto always never
tessaro-cli convert -d |sub|moon.jpg notes.txt
tessaro-cli convert -o |notes.txt moon.jpg sub|
tessaro-cli calibrate |list ramp table|moon.jpg
tessaro-cli calibrate --|--measure --font --pixel-size|--output
CASES
# A family of several words is offered quoted, as one argument; in quotes already, as it is.
while IFS='|' read -r line wanted; do
    grep -qxF -- "$wanted" <<<"$(offers "$line")" || {
        echo "'$line': no offer '$wanted' (offers: $(offers "$line" | tr '\n' ' '))"
        failures=$((failures + 1))
    }
done <<'FAMILIES'
tessaro-cli convert --font Liberation|Liberation\ Mono
tessaro-cli convert --font 'Liberation|Liberation Mono
tessaro-cli calibrate --font "Lib|Liberation Mono
FAMILIES
exit $((failures > 0))
