#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   scripts/setup.sh run    install what is missing, build (Release), start the application
#   scripts/setup.sh test   install what is missing, build (Release), run every test with ctest, then
#                           the engine, processor and fuzz suites again under ASan and UBSan
#   scripts/setup.sh tools  install only the data tools' packages (tools/ampdata; see tools/README.md)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${VEXA_BUILD_DIR:-$root/build}"
mode="${1:-}"

case "$mode" in
    run|test|tools) ;;
    *) echo "usage: $0 run|test|tools" >&2; exit 2 ;;
esac

as_root()
{
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages of one list (a name a line, # comments) that are not installed yet.
install_missing_packages()
{
    local list="$1" wanted missing=()
    wanted=$(grep -v '^\s*#' "$list" | grep -v '^\s*$')
    for p in $wanted; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
}

build_all()
{
    local jobs
    jobs=$(nproc)
    # Warnings stop the test build; a user's build on another compiler only reports them.
    local werror=OFF
    [ "$mode" = "test" ] && werror=ON
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXA_WERROR="$werror"
    cmake --build "$build" --parallel "$jobs"
}

# The engine and processor suites and the bounded fuzz run of the outside-input readers once more
# under AddressSanitizer and UndefinedBehaviorSanitizer, in a build of their own that compiles only
# what those three programs and the render tool (which the processor suite runs) need; the label
# filter leaves out the suites not built there.
sanitized="${VEXA_SANITIZE_BUILD_DIR:-$root/build-sanitize}"

build_sanitized()
{
    cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVEXA_ASAN=ON -DVEXA_UBSAN=ON -DVEXA_BUILD_BENCHMARKS=OFF -DVEXA_WERROR=ON
    cmake --build "$sanitized" --parallel "$(nproc)" --target vexa_engine_tests vexa_processor_tests vexa_fuzz_tests vexa-render
}

test_sanitized()
{
    ctest --test-dir "$sanitized" -L 'unit|fuzz' --output-on-failure --parallel "$(nproc)" --timeout 900
}

if [ "$mode" = "tools" ]; then
    install_missing_packages "$here/packages-tools.txt"
    exit 0
fi

install_missing_packages "$here/packages.txt"
build_all

if [ "$mode" = "test" ]; then
    # The sanitized build compiles, at a lower priority, while the tests of the first build run:
    # those spend much of their time waiting on windows, audio and timers.
    sanitize_log="$build/sanitize-build.log"
    ( renice -n 10 -p "$BASHPID" > /dev/null; build_sanitized ) > "$sanitize_log" 2>&1 &
    sanitize_pid=$!

    status=0
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 900 || status=$?

    if wait "$sanitize_pid"; then
        test_sanitized || status=$?
    else
        echo "The sanitized build failed:" >&2
        tail -n 60 "$sanitize_log" >&2
        status=1
    fi

    exit "$status"
fi

# run: without a desktop session, give the application a virtual display of its own.
if [ -z "${DISPLAY:-}" ]; then
    display=":77"
    Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
    sleep 1
    export DISPLAY="$display"
    echo "No display found: running on the virtual display $display"
fi
"$build/bin/torvane-vexa"
