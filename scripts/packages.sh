# Sourced by the project's commands: what they need, and how to get it.

BUILD_PACKAGES=(cmake ninja-build g++-multilib libfltk1.3-dev:i386)
NETWORK_PACKAGES=(iproute2)
TEST_PACKAGES=("${NETWORK_PACKAGES[@]}" googletest clang-format clang-tidy xvfb xauth xdotool x11-apps)
DATABASE_PACKAGES=(libmariadb-dev:i386 mariadb-server-core mariadb-client-core)
FUZZ_PACKAGES=(clang libclang-rt-dev llvm)
WINDOWS_PACKAGES=(g++-mingw-w64-i686-posix wine wine32:i386)

# need PACKAGE...: installs the Debian packages that are missing.
need() {
    if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
        echo "This is not Debian. Make sure that you have the likes of: $*" >&2
        return
    fi
    local package missing=()
    for package; do
        [[ $(dpkg-query -Wf '${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    echo "== Installing ${missing[*]}" >&2
    local as_root=()
    ((EUID == 0)) || as_root=(sudo)
    {
        [[ ${missing[*]} != *:i386* ]] || "${as_root[@]}" dpkg --add-architecture i386
        "${as_root[@]}" apt-get update -q
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -qy --no-install-recommends "${missing[@]}"
    } </dev/null >&2
}

# build_for_running TARGET...: builds Linux targets without needing what only the tests need. Silent
# when there is nothing to do.
build_for_running() {
    local source
    source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    need "${BUILD_PACKAGES[@]}"
    if [[ ! -f $source/build/linux/build.ninja ]]; then
        echo "== Configuring" >&2
        cmake -S "$source" --preset linux -DORVO_EVERYTHING=OFF --log-level=WARNING >/dev/null
    fi
    ninja -C "$source/build/linux" "$@" | sed -uE '/^ninja: (Entering|no work)|Re-checking/d' >&2
}
