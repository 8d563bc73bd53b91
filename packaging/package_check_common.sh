# Shared start of the package checks, sourced with BUILD_DIR and VERSION as arguments: the packages built
# by cpack into a temporary folder ($work), $arch, and fail() that counts a failure and goes on.
build="$1"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
}
arch="$(dpkg --print-architecture)"
