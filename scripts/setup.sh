# Shared by scripts/run and scripts/test: installs the Debian packages that are missing (as
# root, or through sudo) and builds Tessaro. Source it; it changes no option of the caller.
# Everything it prints goes to stderr, so the caller's stdout stays the programs' own.

TESSARO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# What building and running both programs needs.
TESSARO_RUN_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev libfontconfig-dev libjpeg62-turbo-dev libgif-dev libpng-dev
    libtiff-dev
    fonts-liberation2 fonts-dejavu-core qt6-translations-l10n
    qt6-image-formats-plugins
)
# What the tests, benchmarks, fuzzing and the package checks need besides.
TESSARO_TEST_PACKAGES=(
    libgtest-dev libx11-dev clang clang-format
    libjpeg-turbo-progs imagemagick xvfb xauth x11-utils
    desktop-file-utils appstream groff-base bash-completion dpkg-dev file lintian parallel
    # Building the Debian package and running its autopkgtest (scripts/check-package).
    debhelper libjpeg-dev autopkgtest
    # Fonts that many desktops have and that change what Qt falls back to for a character
    # the measured font lacks: the suite must pass where users are.
    fonts-lyx fonts-freefont-ttf
)

# tessaro_install PACKAGE...: installs those of the packages that are not installed.
tessaro_install() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q ' installed$' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "These Debian packages are missing: ${missing[*]}" >&2
            echo "Install them as root (apt-get install ...), or install sudo." >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}" >&2
    # A desktop's automatic updates often hold the package lock; wait for them.
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 \
        install -y -qq \
        --no-install-recommends "${missing[@]}" >/dev/null
}

# tessaro_build DIR [cmake options...]: configures and builds into DIR; its progress goes to
# stderr.
tessaro_build() {
    local dir="$1"
    shift
    cmake -S "$TESSARO_ROOT" -B "$TESSARO_ROOT/$dir" -G Ninja "$@" >/dev/null
    cmake --build "$TESSARO_ROOT/$dir" -j "$(nproc)" >&2
}
