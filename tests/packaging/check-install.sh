#!/usr/bin/env bash
# Installs the build into a staging folder and checks what a desktop and a Debian system will
# read: the staged programs run, the desktop entry, metainfo, man pages and completion pass
# their validators, the completion completes, the icons have their sizes, `uninstall` takes
# back what the install put there, and `cpack` makes a .deb that holds all of it and names
# what it needs.
# For a hardened Release build (the one a package is made from) also: lintian finds nothing
# at --pedantic, every program has the hardening readelf can see, a second build of the same
# commit in another folder gives the same .deb to the byte, and a build installing its helper
# under lib/ instead of libexec/ runs.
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
for tool in desktop-file-validate appstreamcli groff dpkg-deb dpkg-shlibdeps file lintian readelf; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/test installs it)"; exit 1; }
done

stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log"
usr="$stage/usr"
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

# TIFF and WebP come from Qt's image plugins, which the package recommends: with them a TIFF
# converts, without them (hidden in a mount namespace of this run alone) the error names the
# package to install.
tiff="$work/grey.tif"
printf 'RIFF\44\0\0\0WEBPVP8 \30\0\0\0' >"$work/grey.webp"
plugins=(/usr/lib/*/qt6/plugins/imageformats)
if [ -f "${plugins[0]}/libqtiff.so" ] && command -v convert >/dev/null; then
    convert -size 14x28 xc:gray50 "$tiff"
    "$cli" convert "$tiff" </dev/null >"$work/tiff.txt" 2>"$work/tiff.err" ||
        fail "convert a TIFF with Qt's plugins: $(cat "$work/tiff.err")"
    [ "$(wc -l <"$work/tiff.txt")" -eq 2 ] || fail "a 14 x 28 TIFF gave $(wc -l <"$work/tiff.txt") lines"
    mkdir "$work/no-plugins"
    if unshare --map-root-user --mount mount --bind "$work/no-plugins" "${plugins[0]}" 2>/dev/null; then
        for picture in "$tiff" "$work/grey.webp"; do
            if unshare --map-root-user --mount sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' \
                sh "$work/no-plugins" "${plugins[0]}" "$cli" convert "$picture" </dev/null \
                >/dev/null 2>"$work/plugin.err"; then
                fail "$(basename "$picture") converted without Qt's image plugins"
            fi
            grep -q "install the package qt6-image-formats-plugins" "$work/plugin.err" ||
                fail "without Qt's plugins, $(basename "$picture") gives: $(cat "$work/plugin.err")"
        done
    else
        echo "no mount namespaces here: the error without Qt's image plugins is not checked"
    fi
else
    echo "qt6-image-formats-plugins or ImageMagick is missing: TIFF and WebP are not checked"
fi

if [ -n "$closer" ]; then
    "$source/tests/app/smoke.sh" "$usr/bin/tessaro" "$closer" </dev/null || {
        code=$?
        [ $code -eq 77 ] || fail "the staged window program did not start and close ($code)"
    }
fi

# `uninstall` removes every file the install wrote (cpack writes the manifest anew, so this
# comes first), and the folders that are the package's own.
cp "$build/install_manifest.txt" "$work/manifest"
DESTDIR="$stage" cmake --build "$build" --target uninstall >"$work/uninstall.log" ||
    { cat "$work/uninstall.log"; fail "the uninstall target"; }
while read -r installed; do
    [ ! -e "$stage$installed" ] && [ ! -L "$stage$installed" ] || fail "left installed: $installed"
done <"$work/manifest"
for folder in libexec/tessaro share/doc/tessaro; do
    [ ! -e "$usr/$folder" ] || fail "left installed: the folder $folder"
done

# The .deb holds what the staging folder held, depends on the font and recommends the plugins.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=("$work"/deb/*.deb)
if [ -f "${deb[0]}" ]; then
    dpkg-deb -c "${deb[0]}" >"$work/contents"
    cat "$work/contents"
    for path in usr/bin/tessaro usr/bin/tessaro-cli usr/libexec/tessaro/tessaro-cli-qt \
        usr/share/applications/$id.desktop usr/share/man/man1/tessaro-cli.1.gz \
        usr/share/doc/tessaro/copyright usr/share/doc/tessaro/changelog.gz; do
        grep -q " \./$path\$" "$work/contents" || fail "the .deb lacks $path"
    done
    [ "$(dpkg-deb -f "${deb[0]}" Package)" = tessaro ] || fail "package name"
    [ "$(dpkg-deb -f "${deb[0]}" Version)" = "${version#tessaro-cli }" ] || fail "package version"
    depends="$(dpkg-deb -f "${deb[0]}" Depends)"
    for needed in fonts-liberation2 libqt6widgets6 libjpeg62-turbo libgif7; do
        grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
    done
    [ "$(dpkg-deb -f "${deb[0]}" Recommends)" = qt6-image-formats-plugins ] ||
        fail "Recommends: '$(dpkg-deb -f "${deb[0]}" Recommends)'"
else
    fail "cpack made no .deb"
fi

# What a package is made from: Release with Debian's hardening (see CMakeLists.txt).
if ! grep -q '^TESSARO_HARDENED:INTERNAL=ON$' "$build/CMakeCache.txt" || [ ! -f "${deb[0]}" ]; then
    echo "not a hardened Release build: lintian, hardening and reproducibility are not checked"
    [ $failures -eq 0 ] && echo "The installed files are complete and valid"
    exit $((failures > 0))
fi

lintian --pedantic --info "${deb[0]}" 2>&1 | grep -v '^running with root privileges' >"$work/lintian.log" || true
[ ! -s "$work/lintian.log" ] || { cat "$work/lintian.log"; fail "lintian has findings"; }

# Every program of the package: position-independent, full RELRO (RELRO and BIND_NOW), stack
# protection and fortified calls.
dpkg-deb -x "${deb[0]}" "$work/unpacked"
programs=0
while read -r program; do
    readelf -h "$program" >/dev/null 2>&1 || continue
    programs=$((programs + 1))
    name="${program#"$work/unpacked/"}"
    readelf -h "$program" | grep -q 'Type: *DYN' || fail "$name is not position-independent"
    readelf -lW "$program" | grep -q GNU_RELRO || fail "$name has no RELRO"
    readelf -dW "$program" | grep -qE 'BIND_NOW|FLAGS.*\bNOW\b' || fail "$name is not bound now"
    symbols="$(readelf --dyn-syms -W "$program")"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$name has no stack protection"
    grep -qE '__[a-z0-9_]+_chk\b' <<<"$symbols" || fail "$name calls no fortified function"
done < <(find "$work/unpacked" -type f)
[ $programs -eq 3 ] || fail "$programs programs in the .deb, not 3"

# A second build of this commit, in another folder and at another time, with only what the
# package needs, packs to the same bytes.
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
again="$work/again"
if ! cmake -S "$source" -B "$again" -G "$(cache CMAKE_GENERATOR)" -DTESSARO_TESTS=OFF \
    -DCMAKE_BUILD_TYPE="$(cache CMAKE_BUILD_TYPE)" -DCMAKE_CXX_COMPILER="$(cache CMAKE_CXX_COMPILER)" \
    -DTESSARO_WERROR="$(cache TESSARO_WERROR)" >"$work/again.log" 2>&1 ||
    ! cmake --build "$again" -j "$(nproc)" >>"$work/again.log" 2>&1; then
    tail -30 "$work/again.log"
    fail "the second build"
else
    cpack -G DEB --config "$again/CPackConfig.cmake" -B "$work/deb-again" >"$work/cpack-again.log" 2>&1 ||
        { cat "$work/cpack-again.log"; fail "cpack of the second build"; }
    if ! cmp "${deb[0]}" "$work"/deb-again/*.deb; then
        fail "two builds of the same commit give different .debs"
        dpkg-deb -x "$work"/deb-again/*.deb "$work/unpacked-again"
        diff -r "$work/unpacked" "$work/unpacked-again" | head -20
        diff <(dpkg-deb -c "${deb[0]}") <(dpkg-deb -c "$work"/deb-again/*.deb) | head -20
    fi

    # The same build with its helper under lib/: the installed tessaro-cli finds it there.
    cmake -S "$source" -B "$again" -DCMAKE_INSTALL_LIBEXECDIR=lib >>"$work/again.log" 2>&1 &&
        cmake --build "$again" -j "$(nproc)" >>"$work/again.log" 2>&1 &&
        DESTDIR="$work/lib-stage" cmake --install "$again" --prefix /usr >>"$work/again.log" 2>&1 ||
        { tail -30 "$work/again.log"; fail "the build with CMAKE_INSTALL_LIBEXECDIR=lib"; }
    [ -x "$work/lib-stage/usr/lib/tessaro/tessaro-cli-qt" ] && [ ! -e "$work/lib-stage/usr/libexec" ] ||
        fail "the helper is not installed under lib/tessaro alone"
    for program in "$work/lib-stage/usr/bin/tessaro-cli" "$again/cli/tessaro-cli"; do
        "$program" convert --encoding windows-1252 -o "$work/lib.txt" </dev/null ||
            fail "$program with its helper under lib/ (exit $?)"
        cmp -s "$work/lib.txt" "$work/built.txt" || fail "$program with its helper under lib/ converts otherwise"
    done
fi

[ $failures -eq 0 ] && echo "The installed files are complete and valid"
exit $((failures > 0))
