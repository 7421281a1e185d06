#!/usr/bin/env bash
# Installs the build into a staging folder and checks what a desktop will read: the staged
# programs run, the desktop entry, metainfo, man pages and completion pass their validators, the
# completion completes, the icons have their sizes, the modes do not depend on the umask, and
# `uninstall` takes back what the install put there. scripts/check-package checks the Debian
# package.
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
for tool in desktop-file-validate appstreamcli groff file readelf; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/test installs it)"; exit 1; }
done

# Installed at umask 077 beside a folder that was there before: every folder is 0755 and every
# file 0644 or 0755 all the same.
stage="$work/stage"
usr="$stage/usr"
mkdir -p "$usr/share/applications"
(umask 077 && DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log")
modes="$(find "$stage" -mindepth 1 \( -type d ! -perm 755 \) -o \( -type f ! -perm 644 ! -perm 755 \) \
    -printf '%m %P\n')"
[ -z "$modes" ] || fail "installed at umask 077 with other modes: $modes"
desktop=("$usr"/share/applications/*.desktop)
id="$(basename "${desktop[0]}" .desktop)"
for path in bin/tessaro bin/tessaro-cli libexec/tessaro/tessaro-cli-qt \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man1/tessaro.1.gz \
    share/man/man1/tessaro-cli.1.gz share/bash-completion/completions/tessaro-cli \
    share/doc/tessaro/copyright share/doc/tessaro/changelog.gz \
    share/icons/hicolor/scalable/apps/$id.svg; do
    [ -f "$usr/$path" ] || fail "not installed: $path"
done
for size in 16 24 32 48 64 128 256; do
    file "$usr/share/icons/hicolor/${size}x$size/apps/$id.png" |
        grep -q "PNG image data, $size x $size," || fail "no $size px icon"
done
grep -q '^Icon='"$id"'$' "$usr/share/applications/$id.desktop" || fail "the entry names another icon"
# The screenshots are pictures the project publishes: each address below the home page is a
# file of the source tree.
metainfo="$usr/share/metainfo/$id.metainfo.xml"
homepage="$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")"
while read -r image; do
    [ -n "$image" ] || continue
    [[ $image == "$homepage"/* && -f "$source/${image#"$homepage"/}" ]] ||
        fail "the screenshot $image is no file of the project"
done < <(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo")

# The staged programs run, and the staged converter gives the build's bytes.
cli="$usr/bin/tessaro-cli"
version="$("$cli" --version </dev/null)" || fail "tessaro-cli --version"
[[ $version =~ ^tessaro-cli\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version line '$version'"
"$cli" convert --builtin --encoding windows-1252 -o "$work/staged.txt" </dev/null || fail "staged convert"
"$build/cli/tessaro-cli" convert --builtin --encoding windows-1252 -o "$work/built.txt" </dev/null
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
    warnings="$(gzip -dc "$usr/share/man/man1/$page.1.gz" | groff -ww -man -z 2>&1)"
    [ -z "$warnings" ] || fail "groff on $page.1: $warnings"
done
completion="$usr/share/bash-completion/completions/tessaro-cli"
bash -n "$completion" || fail "bash -n on the completion"

# Every option of every command's help is in the man page and in the completion.
page="$(gzip -dc "$usr/share/man/man1/tessaro-cli.1.gz" | sed -e 's/\\-/-/g' -e 's/\\f[BIR]//g')"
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
    bash "$source/tests/packaging/complete.sh" "$completion" || fail "bash completion"
else
    echo "bash-completion is not installed: completing is not checked"
fi

# TIFF is read by libtiff, WebP by Qt's image plugins, which the package recommends: without
# them (hidden in a mount namespace of this run alone) a TIFF gives the same text, and a WebP's
# error names the package to install.
tiff="$work/grey.tif"
printf 'RIFF\44\0\0\0WEBPVP8 \30\0\0\0' >"$work/grey.webp"
plugins=(/usr/lib/*/qt6/plugins/imageformats)
if [ -d "${plugins[0]}" ] && command -v convert >/dev/null; then
    convert -size 14x28 xc:gray50 "$tiff"
    "$cli" convert "$tiff" </dev/null >"$work/tiff.txt" 2>"$work/tiff.err" ||
        fail "convert a TIFF: $(cat "$work/tiff.err")"
    [ "$(wc -l <"$work/tiff.txt")" -eq 2 ] || fail "a 14 x 28 TIFF gave $(wc -l <"$work/tiff.txt") lines"
    mkdir "$work/no-plugins"
    without_plugins() {
        unshare --map-root-user --mount sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' \
            sh "$work/no-plugins" "${plugins[0]}" "$@"
    }
    if without_plugins true 2>/dev/null; then
        without_plugins "$cli" convert "$tiff" </dev/null >"$work/tiff-alone.txt" 2>"$work/plugin.err" ||
            fail "a TIFF without Qt's image plugins: $(cat "$work/plugin.err")"
        cmp -s "$work/tiff.txt" "$work/tiff-alone.txt" || fail "a TIFF without Qt's plugins converts otherwise"
        if without_plugins "$cli" convert "$work/grey.webp" </dev/null >/dev/null 2>"$work/plugin.err"; then
            fail "a WebP converted without Qt's image plugins"
        fi
        grep -q "install the package qt6-image-formats-plugins" "$work/plugin.err" ||
            fail "without Qt's plugins, a WebP gives: $(cat "$work/plugin.err")"
    else
        echo "no mount namespaces here: pictures without Qt's image plugins are not checked"
    fi
else
    echo "Qt's image plugin folder or ImageMagick is missing: TIFF and WebP are not checked"
fi

if [ -n "$closer" ]; then
    "$source/tests/app/smoke.sh" "$usr/bin/tessaro" "$closer" </dev/null || {
        code=$?
        [ $code -eq 77 ] || fail "the staged window program did not start and close ($code)"
    }
fi

# A Release build promises Debian's hardening (see CMakeLists.txt).
if grep -q '^TESSARO_HARDENED:INTERNAL=ON$' "$build/CMakeCache.txt"; then
    "$source/tests/packaging/check-hardening.sh" "$usr" 3 || fail "hardening"
fi

# `uninstall` removes every file the install wrote, and every folder it created that is left
# empty.
cp "$build/install_manifest.txt" "$work/manifest"
DESTDIR="$stage" cmake --build "$build" --target uninstall >"$work/uninstall.log" ||
    { cat "$work/uninstall.log"; fail "the uninstall target"; }
while read -r installed; do
    [ ! -e "$stage$installed" ] && [ ! -L "$stage$installed" ] || fail "left installed: $installed"
done <"$work/manifest"
# Of the folders, only the one that was there before the install is left.
left="$(cd "$stage" && find . -mindepth 1 | sort | tr '\n' ' ')"
[ "$left" = "./usr ./usr/share ./usr/share/applications " ] || fail "left after uninstall: $left"

[ $failures -eq 0 ] && echo "The installed files are complete and valid"
exit $((failures > 0))
