#!/usr/bin/env bash
# Installs the build into a staging folder and checks what a desktop and a Debian system will
# read: the staged programs run, the desktop entry, metainfo, man pages and completion pass
# their validators, the completion completes, the icons have their sizes, and `cpack` makes a
# .deb that holds all of it.
#   check-install.sh BUILD_DIR SOURCE_DIR [CLOSE_WINDOW]
# With CLOSE_WINDOW (tests/app/close-window), the staged window program is also started and
# closed under Xvfb.
set -euo pipefail
build="$1" source="$2" closer="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
for tool in desktop-file-validate appstreamcli groff dpkg-deb dpkg-shlibdeps file; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/test installs it)"; exit 1; }
done

stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log"
usr="$stage/usr"
desktop=("$usr"/share/applications/*.desktop)
id="$(basename "${desktop[0]}" .desktop)"
for path in bin/tessaro bin/tessaro-cli share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml share/man/man1/tessaro.1 share/man/man1/tessaro-cli.1 \
    share/bash-completion/completions/tessaro-cli share/doc/tessaro/copyright \
    share/icons/hicolor/scalable/apps/$id.svg; do
    [ -f "$usr/$path" ] || fail "not installed: $path"
done
for size in 16 24 32 48 64 128 256; do
    file "$usr/share/icons/hicolor/${size}x$size/apps/$id.png" |
        grep -q "PNG image data, $size x $size," || fail "no $size px icon"
done
grep -q '^Icon='"$id"'$' "$usr/share/applications/$id.desktop" || fail "the entry names another icon"

# The staged programs run, and the staged converter gives the build's bytes.
cli="$usr/bin/tessaro-cli"
version="$("$cli" --version </dev/null)" || fail "tessaro-cli --version"
[[ $version =~ ^tessaro-cli\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version line '$version'"
"$cli" convert --encoding windows-1252 -o "$work/staged.txt" </dev/null || fail "staged convert"
"$build/cli/tessaro-cli" convert --encoding windows-1252 -o "$work/built.txt" </dev/null
cmp -s "$work/staged.txt" "$work/built.txt" || fail "staged and built convert differ"
[ "$(wc -l <"$work/staged.txt")" -gt 10 ] || fail "staged convert wrote too little"
for picture in "$source"/tests/data/jpeg/*.jpg; do
    "$cli" convert "$picture" </dev/null >"$work/picture.txt" || fail "convert $picture"
    break
done

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" ||
    { cat "$work/appstream.log"; fail "appstreamcli validate"; }
for page in tessaro tessaro-cli; do
    warnings="$(groff -ww -man -z "$usr/share/man/man1/$page.1" 2>&1)"
    [ -z "$warnings" ] || fail "groff on $page.1: $warnings"
done
completion="$usr/share/bash-completion/completions/tessaro-cli"
bash -n "$completion" || fail "bash -n on the completion"

# Every option of every command's help is in the man page and in the completion.
page="$(sed -e 's/\\-/-/g' -e 's/\\f[BIR]//g' "$usr/share/man/man1/tessaro-cli.1")"
commands="$("$cli" --help </dev/null | awk '/^Commands:$/ { on = 1; next } on && /^$/ { exit }
    on && /^  [a-z]/ { print $1 }')"
[ -n "$commands" ] || fail "no commands in tessaro-cli --help"
for command in "" $commands; do
    grep -q "^\.SS \"tessaro-cli $command" <<<"$page" || [ -z "$command" ] ||
        fail "man page lacks the command $command"
    for option in $("$cli" $command --help </dev/null 2>/dev/null |
        sed -n 's/^  \(-[^ ].*\)/\1/p' | sed 's/  .*//' | grep -oE -- '--?[a-zA-Z0-9-]+'); do
        grep -qF -- "$option" <<<"$page" || fail "man page lacks $command $option"
        grep -qF -- "$option" "$completion" || fail "completion lacks $command $option"
    done
done

# The completion completes (with bash-completion's helpers, as a desktop loads it).
if [ -f /usr/share/bash-completion/bash_completion ]; then
    mkdir -p "$work/files/sub"
    touch "$work/files/moon.jpg" "$work/files/SUN.JPG" "$work/files/icon.ico" \
        "$work/files/notes.txt"
    (cd "$work/files" && bash "$source/tests/packaging/complete.sh" "$completion") ||
        fail "bash completion"
else
    echo "bash-completion is not installed: completing is not checked"
fi

# The .deb holds what the staging folder holds, and depends on the font.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=("$work"/deb/*.deb)
if [ -f "${deb[0]}" ]; then
    dpkg-deb -c "${deb[0]}" >"$work/contents"
    cat "$work/contents"
    for path in usr/bin/tessaro usr/bin/tessaro-cli usr/libexec/tessaro/tessaro-cli-full \
        usr/share/applications/$id.desktop \
        usr/share/man/man1/tessaro-cli.1 usr/share/doc/tessaro/copyright; do
        grep -q " \./$path\$" "$work/contents" || fail "the .deb lacks $path"
    done
    [ "$(dpkg-deb -f "${deb[0]}" Package)" = tessaro ] || fail "package name"
    [ "$(dpkg-deb -f "${deb[0]}" Version)" = "${version#tessaro-cli }" ] || fail "package version"
    depends="$(dpkg-deb -f "${deb[0]}" Depends)"
    for needed in fonts-liberation2 libqt6widgets6 libjpeg62-turbo libgif7; do
        grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
    done
else
    fail "cpack made no .deb"
fi

if [ -n "$closer" ]; then
    "$source/tests/app/smoke.sh" "$usr/bin/tessaro" "$closer" </dev/null || {
        code=$?
        [ $code -eq 77 ] || fail "the staged window program did not start and close ($code)"
    }
fi

[ $failures -eq 0 ] && echo "The installed files are complete and valid"
exit $((failures > 0))
