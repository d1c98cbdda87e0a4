#!/usr/bin/env bash
# The render as a whole process against djpeg's full decode of the same file, in one
# run: camera-like JPEGs of 6, 12, 24 and 48 megapixels (and 100 for the memory bound)
# are made on the spot by make_photo, then hyperfine times, warm,
#   djpeg -outfile /dev/null PHOTO
#   lixora-cli render PHOTO ... --view 1200x900   (a 1200 × 800 preview, opened by its size)
# and /usr/bin/time reports each one's peak RSS. Also the cold case at 24 MP (4 s idle
# before each run), lixora-cli's start-up for --help, and the default view (the preview
# is the photo) at 6 MP. Ratios are medians taken in the same run; on a machine shared
# with other work, compare ratios, not times.
#
# Usage: bench/render_process.sh BUILD_DIR [WORK_DIR]   (BUILD_DIR configured with
#        -DLIXORA_BUILD_BENCH=ON and built: lixora-cli and make_photo)
# Needs hyperfine, djpeg (libjpeg-turbo-progs), GNU time (/usr/bin/time) and python3.
set -euo pipefail

build=$(cd "${1:?usage: render_process.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-$(mktemp -d /tmp/lixora-render-process-XXXXXX)}
mkdir -p "$work"
cli=$build/Lixora/lixora-cli
maker=$build/bench/make_photo
runs=${RUNS:-10}
for tool in hyperfine djpeg /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "render_process.sh: $tool is missing" >&2; exit 1; }
done
[[ -x $cli && -x $maker ]] || { echo "render_process.sh: build lixora-cli and make_photo in $build first" >&2; exit 1; }

# 3:2 photos all fit a 1200 x 900 view as 1200 x 800, so the same clicks serve every size.
clicks=(--format "Паспорт РФ" --view 1200x900 --eye1 540,320 --eye2 660,328 --chin 600,500 --top 600,176)
declare -A sizes=([6]=3000x2000 [12]=4242x2828 [24]=6000x4000 [48]=8484x5656 [100]=12246x8164)

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
# One command line for hyperfine -N: every word in single quotes.
line() {
  local out="" word
  for word in "$@"; do out+="'${word//\'/\'\\\'\'}' "; done
  printf '%s' "$out"
}

echo "| MP | djpeg ms | render ms | ratio | djpeg peak MB | render peak MB | decoded MB |" >"$work/table.md"
echo "|---:|---:|---:|---:|---:|---:|---:|" >>"$work/table.md"
for mp in 6 12 24 48 100; do
  photo=$work/photo-$mp.jpg
  [[ -f $photo ]] || "$maker" ${sizes[$mp]/x/ } "$photo"
  render=("$cli" render "$photo" -o "$work/out-$mp.jpg" "${clicks[@]}")
  if [[ $mp != 100 ]]; then
    hyperfine -N --style none --warmup 2 --runs "$runs" --export-json "$work/warm-$mp.json" \
      -n djpeg "djpeg -outfile /dev/null $photo" \
      -n render "$(line "${render[@]}")" >/dev/null
  fi
  djpeg_kb=$(peak_kb djpeg -outfile /dev/null "$photo")
  render_kb=$(peak_kb "${render[@]}")
  python3 - "$work" "$mp" "${sizes[$mp]}" "$djpeg_kb" "$render_kb" >>"$work/table.md" <<'EOF'
import json, os, sys
work, mp, size, djpeg_kb, render_kb = sys.argv[1:]
w, h = map(int, size.split("x"))
decoded = w * h * 4 / 2**20
path = f"{work}/warm-{mp}.json"
if os.path.exists(path):
    r = {x["command"]: x["median"] * 1000 for x in json.load(open(path))["results"]}
    times = f"{r['djpeg']:.0f} | {r['render']:.0f} | {r['render'] / r['djpeg']:.2f}"
else:
    times = "– | – | –"
print(f"| {mp} | {times} | {int(djpeg_kb) / 1024:.1f} | {int(render_kb) / 1024:.1f} | {decoded:.1f} |")
EOF
done

# Time per megapixel: the slopes of the medians over 6..48 MP.
python3 - "$work" >>"$work/table.md" <<'EOF'
import json, sys
work = sys.argv[1]
mps, d, r = [], [], []
for mp in (6, 12, 24, 48):
    res = {x["command"]: x["median"] * 1000 for x in json.load(open(f"{work}/warm-{mp}.json"))["results"]}
    mps.append(mp); d.append(res["djpeg"]); r.append(res["render"])
def fit(xs, ys):
    n = len(xs); mx = sum(xs) / n; my = sum(ys) / n
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
    return my - slope * mx, slope
(d0, ds), (r0, rs) = fit(mps, d), fit(mps, r)
print(f"\nPer megapixel: djpeg {d0:.1f} ms + {ds:.2f} ms/MP, render {r0:.1f} ms + {rs:.2f} ms/MP "
      f"(slope ratio {rs / ds:.2f})")
EOF

# Cold: 4 s idle before each run, 24 MP.
photo=$work/photo-24.jpg
hyperfine -N --style none --runs 5 --prepare "sleep 4" --export-json "$work/cold-24.json" \
  -n djpeg "djpeg -outfile /dev/null $photo" \
  -n render "$(line "$cli" render "$photo" -o "$work/out-24.jpg" "${clicks[@]}")" >/dev/null
# Start-up, and the default view at 6 MP (the preview is the photo's own size).
hyperfine -N --style none --warmup 3 --runs 30 --export-json "$work/help.json" \
  -n help "$cli --help" -n djpeg-version "djpeg -version" >/dev/null
photo=$work/photo-6.jpg
default=("$cli" render "$photo" -o "$work/out-6d.jpg" --format "Паспорт РФ"
         --eye1 1350,800 --eye2 1650,820 --chin 1500,1250 --top 1500,440)
hyperfine -N --style none --warmup 1 --runs 5 --export-json "$work/default-6.json" \
  -n djpeg "djpeg -outfile /dev/null $photo" -n render "$(line "${default[@]}")" >/dev/null
default_kb=$(peak_kb "${default[@]}")
python3 - "$work" "$default_kb" >>"$work/table.md" <<'EOF'
import json, sys
work, default_kb = sys.argv[1:]
def med(name):
    return {x["command"]: x["median"] * 1000 for x in json.load(open(f"{work}/{name}.json"))["results"]}
c, h, d = med("cold-24"), med("help"), med("default-6")
print(f"Cold (4 s idle), 24 MP: djpeg {c['djpeg']:.0f} ms, render {c['render']:.0f} ms, ratio {c['render'] / c['djpeg']:.2f}")
print(f"Start-up: lixora-cli --help {h['help']:.1f} ms (djpeg -version {h['djpeg-version']:.1f} ms)")
print(f"Default view (preview = photo), 6 MP: render {d['render']:.0f} ms, ratio {d['render'] / d['djpeg']:.2f}, "
      f"peak {int(default_kb) / 1024:.1f} MB")
EOF
cat "$work/table.md"
