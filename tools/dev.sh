#!/usr/bin/env bash
# Sets up what is missing, builds, then runs the client or every test.
#   tools/dev.sh run     build the release client and play on the local test shard (sdl back end by default)
#   tools/dev.sh test    build with the sanitizers and run every test, then the fuzz targets
#   tools/dev.sh bench   build the release benchmarks and print their figures
#   tools/dev.sh docs    rewrite the README's pictures in docs/ from a test run
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev nettle-dev
          libsdl2-dev libsecret-1-dev gnome-keyring dbus clang libclang-rt-14-dev xvfb xauth x11-utils openbox
          libxtst6 libxfixes3 libx11-dev x11-xkb-utils unifont libfluidsynth-dev timgm6mb-soundfont
          libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "dev.sh: installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc)

build() {  # preset
    [ -f "build/$1/build.ninja" ] || cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$jobs"
}

# The folder the client's instance marks would use for the caller (as the platform layer finds it).
user_runtime_folder() {
    if [ -n "${KV_RUNTIME_DIR:-}" ]; then echo "$KV_RUNTIME_DIR"
    elif [ -n "${XDG_RUNTIME_DIR:-}" ]; then echo "$XDG_RUNTIME_DIR/kestravel"
    else echo "${TMPDIR:-/tmp}/kestravel-$(id -u)"; fi
}

# One line per file or folder under each named folder (its path, type, size and checksum);
# "absent" for a folder that is not there.
snapshot() {
    local folder
    for folder in "$@"; do
        if [ ! -e "$folder" ]; then echo "$folder absent"; continue; fi
        find "$folder" -printf '%p %y %s\n' 2>/dev/null | sort
        find "$folder" -type f -exec md5sum {} + 2>/dev/null | awk '{print $2, "md5", $1}' | sort
    done
}

run_fuzzers() {  # [env command prefix...]
    local prefix=("$@")
    build fuzz || return 1
    local seconds=${KV_FUZZ_SECONDS:-20} failed=0 names=() pids=()
    mkdir -p build/fuzz/corpus
    # Each target is single-threaded: they run side by side for the same bounded time.
    for f in build/fuzz/fuzz/fuzz_*; do
        [ -x "$f" ] || continue
        local name corpus
        name=$(basename "$f")
        corpus="$root/build/fuzz/corpus/$name"  # absolute: some targets change folder
        mkdir -p "$corpus"
        echo "dev.sh: fuzzing $name for ${seconds}s"
        "${prefix[@]}" "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$corpus" \
            >"build/fuzz/$name.log" 2>&1 &
        names+=("$name")
        pids+=($!)
    done
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            echo "dev.sh: ${names[$i]} found a fault:"; tail -n 40 "build/fuzz/${names[$i]}.log"; failed=1
        fi
    done
    # How deep each target went: libFuzzer's closing lines give its runs and inputs a second.
    for name in "${names[@]}"; do
        local rate runs
        rate=$(grep -oE 'DONE .*exec/s: [0-9]+' "build/fuzz/$name.log" | tail -n 1 | sed -E 's/.*exec\/s: //')
        runs=$(grep -oE '^Done [0-9]+ runs in [0-9]+ second' "build/fuzz/$name.log" | tail -n 1 | sed -E 's/^Done ([0-9]+) runs in ([0-9]+) second/\1 runs in \2 s/')
        echo "dev.sh: $name: ${runs:-no runs} (${rate:-?} exec/s)"
    done
    return $failed
}

case "${1:-}" in
    run)
        install_missing
        build release
        # The sample installation is (re)made, unless the settings name another installation.
        mkdir -p build/sample
        status=0
        build/release/tools/kvsampleinstall build/sample || status=$?
        if [ "$status" -eq 3 ]; then
            cd build/sample
            exec ../release/kvclient
        fi
        [ "$status" -eq 0 ] || exit "$status"
        # The test shard in play mode on a free port of 127.0.0.1, keyed from the sample's
        # login file; the login file then names its port. It stops when the client ends.
        build/release/tools/kvshard --play --ping-echo --keys build/sample/login.cfg --accounts tools/shard/accounts.txt \
            >build/sample/shard.out 2>build/sample/shard.log &
        shard=$!
        trap 'kill "$shard" 2>/dev/null; wait "$shard" 2>/dev/null || true' EXIT
        port=""
        for _ in $(seq 50); do
            port=$(sed -nE 's/^port ([0-9]+)$/\1/p' build/sample/shard.out)
            [ -n "$port" ] && break
            kill -0 "$shard" 2>/dev/null || break
            sleep 0.1
        done
        if [ -z "$port" ]; then
            echo "dev.sh: the test shard did not start:" >&2; cat build/sample/shard.log >&2; exit 1
        fi
        sed -i -E "s/^LoginServer=.*/LoginServer=127.0.0.1,$port/" build/sample/login.cfg
        echo "dev.sh: the test shard listens on 127.0.0.1:$port (its log: build/sample/shard.log)"
        cd build/sample
        code=0
        ../release/kvclient || code=$?
        exit "$code"
        ;;
    test)
        install_missing
        build test
        mkdir -p build/test
        status=0
        # The suite runs with a home of its own (each test process seals itself further), and
        # afterwards the caller's settings and runtime folders must be exactly as before.
        watched=("${XDG_CONFIG_HOME:-$HOME/.config}/kestravel" "$(user_runtime_folder)")
        before=$(snapshot "${watched[@]}")
        suite_home=$(mktemp -d)
        mkdir -m 700 "$suite_home/run" "$suite_home/xrun"
        suite_env=(env HOME="$suite_home" XDG_CONFIG_HOME="$suite_home/.config" XDG_DATA_HOME="$suite_home/.local/share"
                   XDG_CACHE_HOME="$suite_home/.cache" XDG_RUNTIME_DIR="$suite_home/xrun" KV_RUNTIME_DIR="$suite_home/run")
        "${suite_env[@]}" ctest --preset test 2>&1 | tee build/test/ctest.log || status=1
        run_fuzzers "${suite_env[@]}" || status=1
        rm -rf "$suite_home"
        after=$(snapshot "${watched[@]}")
        if [ "$before" != "$after" ]; then
            echo "dev.sh: the tests changed the caller's own folders:"
            diff <(echo "$before") <(echo "$after") | sed -nE 's/^[<>] /  /p' | cut -d' ' -f1-3 | sort -u
            status=1
        fi
        # The closing line sums up the suites for whoever reads the end of the output.
        summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' build/test/ctest.log | tail -n 1)
        total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
        failed=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$summary")
        if [ -n "$summary" ]; then
            echo "tests: $((total - failed)) passed, $failed failed"
        else
            echo "tests: 0 passed, 1 failed"; status=1
        fi
        exit $status
        ;;
    bench)
        install_missing
        build release
        for b in build/release/bench/bench_*; do [ -x "$b" ] && "$b"; done
        ;;
    docs)
        # Rewrites the README's pictures from a test run (never run by CI).
        install_missing
        build test
        bash tools/docs_pictures.sh
        ;;
    *)
        echo "usage: tools/dev.sh run|test|bench|docs" >&2
        exit 2
        ;;
esac
