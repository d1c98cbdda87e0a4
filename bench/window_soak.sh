#!/usr/bin/env bash
# The window's memory over a long day: COUNT photos (default 200) opened, marked
# automatically, processed and saved one after another in one main window, offscreen,
# through ui_window_soak_bench. The photos are made on the spot from the fixture portrait
# (four variants, SIZE pixels, default 3000x4500), the program folder is a copy of the
# build's. Prints the resident memory after each photo and the growth from the tenth to
# the last (target: under 20 MB).
#
# Usage: bench/window_soak.sh BUILD_DIR [WORK_DIR]   (BUILD_DIR configured with
#        -DLIXORA_BUILD_BENCH=ON and built: ui_window_soak_bench, program_data)
# Needs convert (ImageMagick).
set -euo pipefail

build=$(cd "${1:?usage: window_soak.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-$(mktemp -d /tmp/lixora-window-soak-XXXXXX)}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
soak=$build/bench/ui_window_soak_bench
count=${COUNT:-200}
size=${SIZE:-3000x4500}
command -v convert >/dev/null || { echo "window_soak.sh: convert (ImageMagick) is missing" >&2; exit 1; }
[[ -x $soak ]] || { echo "window_soak.sh: build ui_window_soak_bench in $build first" >&2; exit 1; }

rm -rf "$work/out"
mkdir -p "$work/out"
rm -rf "$work/program"
cp -r "$build/Lixora" "$work/program"
photos=()
for v in 0 1 2 3; do
  photo=$work/variant-$v.jpg
  [[ -f $photo ]] || convert "$source_dir/tests/fixtures/portrait.png" -background white -gravity south \
    -extent 512x768 -resize "$size!" -modulate $((97 + 2 * v)) -quality 92 "$photo"
  photos+=("$photo")
done
QT_QPA_PLATFORM=offscreen "$soak" "$work/program" "$work/out" "$count" "${photos[@]}"
