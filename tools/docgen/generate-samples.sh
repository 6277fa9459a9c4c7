#!/bin/sh
# Regenerates the committed test documents in tests/data/generated/.
# Usage: tools/docgen/generate-samples.sh [build-dir]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
gen="$build/bin/zenotra-docgen"
out="$root/tests/data/generated"
export QT_QPA_PLATFORM=offscreen
rm -f "$out"/*.png "$out"/*.jpg "$out"/*.json
"$gen" --out "$out" --kind all --seed 1
"$gen" --out "$out" --kind belgian-id --seed 2 --dpi 600 --jpeg 90 --suffix 600dpi
"$gen" --out "$out" --kind passport --seed 3 --preset degraded --suffix degraded
"$gen" --out "$out" --kind tr-id-front --seed 4 --rotation 90 --jpeg 90 --suffix rot90
"$gen" --out "$out" --kind tr-id-back --seed 5 --rotation 180 --jpeg 90 --suffix rot180
# Codes whose digits the Turkish model takes for letters ("N06", "0 RH-").
"$gen" --out "$out" --kind tr-id-front --seed 3003
"$gen" --out "$out" --kind tr-id-back --seed 3001
# Values the page read doubts and a look at the word alone mends ("P" read
# "Pp" on a degraded passport, the bold series "V80" read "V8BO").
"$gen" --out "$out" --kind passport --seed 1004 --preset degraded --suffix degraded
"$gen" --out "$out" --kind tr-id-front --seed 1003
# Both sides of the chip card (one person per seed), clean and degraded at 200 dpi.
"$gen" --out "$out" --kind tr-chip-front --seed 2 --preset degraded --dpi 200 --suffix degraded
"$gen" --out "$out" --kind tr-chip-back --seed 2 --preset degraded --dpi 200 --suffix degraded
