# Shared set-up of ./run and ./run-tests: installs missing Debian packages, configures and builds.
# Sourced, not run; leaves BUILD_DIR set.
set -euo pipefail
ROOT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZS_BUILD_DIR:-$ROOT_DIR/build}"
PACKAGES=(cmake g++ make qt6-base-dev libpulse-dev libqscintilla2-qt6-dev libgl-dev
          libgtest-dev fonts-dejavu-core csound csound-utils csound-doc poppler-utils
          xdg-utils xvfb)

zs_install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}

zs_build() {
    # ZS_WERROR=1 (as CI sets it) makes a warning in the library or the program fail the build.
    # A build folder configured with the other setting is configured again, keeping the rest.
    local werror=OFF
    case "${ZS_WERROR:-}" in 1 | ON | on | true | yes) werror=ON ;; esac
    if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
        cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DZS_WERROR="$werror"
    elif ! grep -qx "ZS_WERROR:BOOL=$werror" "$BUILD_DIR/CMakeCache.txt"; then
        cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -DZS_WERROR="$werror"
    fi
    # The build makes the opcode table from the installed Csound manual itself.
    cmake --build "$BUILD_DIR" -j"$(nproc)"
}

zs_install_packages
zs_build
