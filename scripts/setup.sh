# Shared by scripts/run and scripts/test: installs what is missing, then builds.
# Sourced, not run. With BUILD_TARGET set (scripts/run sets "zenotra") only that
# target is built, so the program starts without building every test first.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZENOTRA_BUILD:-$ROOT/build}"
# One compiler cache for every clone and work tree: paths below the source folder are
# hashed relative to it, so a second clone compiles only what differs.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

install_packages() {
    local wanted missing=()
    wanted=$(grep -v '^#' "$ROOT/scripts/packages.txt" | grep -v '^$')
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Eksik paketler kuruluyor: ${missing[*]}" >&2
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
    fi
}

# Cache options the caller asks for, as -DNAME=VALUE (scripts/test: warnings as
# errors). An option not asked for keeps the value the build already has, so
# scripts/run never undoes what scripts/test set and nothing is rebuilt for it.
ZENOTRA_CMAKE_OPTIONS=("${ZENOTRA_CMAKE_OPTIONS[@]}")

build_project() {
    local configure=0 option
    [ -f "$BUILD/build.ninja" ] || configure=1
    for option in "${ZENOTRA_CMAKE_OPTIONS[@]}"; do
        option="${option#-D}"
        grep -q "^${option%%=*}:[A-Z]*=${option#*=}\$" "$BUILD/CMakeCache.txt" 2>/dev/null ||
            configure=1
    done
    if [ "$configure" -eq 1 ]; then
        cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            "${ZENOTRA_CMAKE_OPTIONS[@]}" >&2
    fi
    if [ -n "${BUILD_TARGET:-}" ]; then
        echo "Zenotra programı derleniyor (yalnız program; testler ve ölçümler scripts/test ile derlenir)..." >&2
        cmake --build "$BUILD" -j "$(nproc)" --target "$BUILD_TARGET" >&2
    else
        echo "Zenotra, testleri ve ölçümleri derleniyor..." >&2
        cmake --build "$BUILD" -j "$(nproc)" >&2
    fi
}

install_packages
build_project
