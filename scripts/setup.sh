# Shared by scripts/run and scripts/test: installs what the build needs (Debian packages,
# as root) and builds Tessaro into build/. Source it; it changes no option of the caller.

TESSARO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TESSARO_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libjpeg62-turbo-dev libgif-dev libpng-dev libgtest-dev libx11-dev
    fonts-liberation2 fonts-dejavu-core
    libjpeg-turbo-progs imagemagick xvfb xauth x11-utils clang-format
)

tessaro_install() {
    local missing=()
    for package in "${TESSARO_PACKAGES[@]}"; do
        dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

# tessaro_build DIR [cmake options...]
tessaro_build() {
    local dir="$1"
    shift
    cmake -S "$TESSARO_ROOT" -B "$TESSARO_ROOT/$dir" -G Ninja "$@" >/dev/null
    cmake --build "$TESSARO_ROOT/$dir" -j "$(nproc)"
}
