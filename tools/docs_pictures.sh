#!/usr/bin/env bash
# Rewrites the README's two pictures from a test run: the end-to-end play run (the real client
# on the sample installation against the local test shard, headless) saves its frames for
# review, and the main menu and the town with the player speaking are copied to docs/.
#   bash tools/docs_pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/test/build.ninja ] || cmake --preset test >/dev/null
cmake --build --preset test -j "$(nproc)" --target e2e_PlayRunTest kvclient kvshard kvsampleinstall
stamp=$(mktemp)
trap 'rm -f "$stamp"' EXIT
ctest --test-dir build/test -R '^PlayRunTest\.' --output-on-failure
pick() {  # the named review picture the run just wrote
    local found
    found=$(find build/test -name "$1" -newer "$stamp" -print -quit)
    if [ -z "$found" ]; then echo "docs_pictures: the run wrote no $1" >&2; exit 1; fi
    echo "$found"
}
# The review pictures are stored without compression; they are packed again (zlib at its
# best level) when python3 is at hand, else copied as they are.
pack() {  # from to
    if command -v python3 >/dev/null; then
        python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
at, chunks = 8, []
while at < len(data):
    size, kind = struct.unpack(">I4s", data[at:at + 8])
    chunks.append((kind, data[at + 8:at + 8 + size]))
    at += 12 + size
raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
out = data[:8] + chunk(b"IHDR", dict(chunks)[b"IHDR"]) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(out)
PY
    else
        cp "$1" "$2"
    fi
}
mkdir -p docs
pack "$(pick play_run_menu.png)" docs/main-menu.png
pack "$(pick play_run_said.png)" docs/town.png
echo "docs_pictures: docs/main-menu.png and docs/town.png rewritten"
