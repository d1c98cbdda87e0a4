#!/usr/bin/env bash
# lixora-cli batch as a whole process, on 24-megapixel portraits made on the spot by
# enlarging the fixture portrait (ImageMagick's convert), four variants by brightness:
#   CPU per photo      (user + system of N photos − that of 1 photo) ÷ (N − 1), --jobs 1:
#                      the model's loading counted once, as the batch loads it once
#   two cores          wall time of --jobs 2 ÷ that of --jobs 1 (N photos, median of RUNS)
#   memory per job     (peak RSS of --jobs J − peak RSS of detect on a small photo, which
#                      is the model and the program) ÷ J, for J = 1, 2
#   soak               SOAK photos (links to the variants) through one --jobs 2 process,
#                      its resident memory read after every photo's line: the largest
#                      of the last hundred against the largest of the first hundred
# On a machine shared with other work, the ratios and the memory say more than the times.
#
# Usage: bench/batch_process.sh BUILD_DIR [WORK_DIR]   (lixora-cli built in BUILD_DIR)
#        environment: N (default 20), RUNS (default 3), SOAK (default 500)
# Needs convert (ImageMagick), GNU time (/usr/bin/time) and python3.
set -euo pipefail

build=$(cd "${1:?usage: batch_process.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-$(mktemp -d /tmp/lixora-batch-process-XXXXXX)}
mkdir -p "$work"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cli=$build/Lixora/lixora-cli
n=${N:-20}
runs=${RUNS:-3}
soak=${SOAK:-500}
for tool in convert /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "batch_process.sh: $tool is missing" >&2; exit 1; }
done
[[ -x $cli ]] || { echo "batch_process.sh: build lixora-cli in $build first" >&2; exit 1; }
format=("--format" "Паспорт РФ")

# Four 4000 × 6000 portraits: room above the hair so that the passport frame fits.
for v in 0 1 2 3; do
  photo=$work/variant-$v.jpg
  [[ -f $photo ]] || convert "$source_dir/tests/fixtures/portrait.png" -background white -gravity south \
    -extent 512x768 -resize '4000x6000!' -modulate $((97 + 2 * v)) -quality 92 "$photo"
done
convert "$source_dir/tests/fixtures/portrait.png" -quality 92 "$work/small.jpg"
# A folder of `count` photos (links to the variants, each its own name).
folder() {
  local dir=$work/photos-$1 i
  if [[ ! -d $dir ]]; then
    mkdir -p "$dir"
    for ((i = 0; i < $1; i++)); do ln -s "../variant-$((i % 4)).jpg" "$dir/$(printf 'p%04d.jpg' "$i")"; done
  fi
  printf '%s' "$dir"
}
# "user+system wall peakKB" of one batch run, every result made again.
measure() {
  local count=$1 jobs=$2
  /usr/bin/time -f "%U %S %e %M" -o "$work/time.txt" "$cli" batch "$(folder "$count")" -o "$work/out-$count" \
    "${format[@]}" --jobs "$jobs" --force >/dev/null || { echo "batch_process.sh: the batch failed" >&2; exit 1; }
  awk '{ printf "%.3f %.3f %d\n", $1 + $2, $3, $4 }' "$work/time.txt"
}

/usr/bin/time -f "%M" -o "$work/time.txt" "$cli" detect "$work/small.jpg" >/dev/null
base_kb=$(cat "$work/time.txt")
read -r cpu1 _ _ < <(measure 1 1)
declare -a wall1 wall2
for ((r = 0; r < runs; r++)); do
  read -r cpun w1 peak1 < <(measure "$n" 1)
  read -r _ w2 peak2 < <(measure "$n" 2)
  wall1+=("$w1")
  wall2+=("$w2")
done

# The soak: resident memory after every photo's line.
python3 - "$cli" "$(folder "$soak")" "$work/out-soak" >"$work/soak.txt" <<'EOF'
import subprocess, sys
cli, photos, out = sys.argv[1:]
proc = subprocess.Popen([cli, "batch", photos, "-o", out, "--format", "Паспорт РФ", "--jobs", "2", "--force"],
                        stdout=subprocess.PIPE, text=True)
rss = []
for line in proc.stdout:
    if not line.startswith('{"photo"'):
        continue
    with open(f"/proc/{proc.pid}/status") as status:
        rss += [int(l.split()[1]) for l in status if l.startswith("VmRSS:")]
proc.wait()
first, last = max(rss[:100]), max(rss[-100:])
print(f"{len(rss)} {first} {last}")
EOF
read -r soak_count soak_first soak_last <"$work/soak.txt"

python3 - "$n" "$cpu1" "$cpun" "$base_kb" "$peak1" "$peak2" "$soak_count" "$soak_first" "$soak_last" \
  "${wall1[*]}" "${wall2[*]}" <<'EOF'
import statistics, sys
n, cpu1, cpun, base, peak1, peak2, soak, first, last = sys.argv[1:10]
wall1 = [float(x) for x in sys.argv[10].split()]
wall2 = [float(x) for x in sys.argv[11].split()]
n, base, peak1, peak2 = int(n), int(base), int(peak1), int(peak2)
per_photo = (float(cpun) - float(cpu1)) / (n - 1)
w1, w2 = statistics.median(wall1), statistics.median(wall2)
mb = lambda kb: kb / 1024
print(f"CPU per 24 MP photo (model loaded): {per_photo:.3f} s   (target <= 0.35 s)")
print(f"Wall, {n} photos: --jobs 1 {w1:.2f} s, --jobs 2 {w2:.2f} s, ratio {w2 / w1:.2f}   (target <= 0.6)")
print(f"Model and program (detect, small photo): {mb(base):.1f} MB")
print(f"Peak: --jobs 1 {mb(peak1):.1f} MB, --jobs 2 {mb(peak2):.1f} MB; per job {mb(peak1 - base):.1f} MB and "
      f"{mb(peak2 - base) / 2:.1f} MB   (target < 64 MB)")
print(f"Soak, {soak} photos, --jobs 2: peak of the first hundred {mb(int(first)):.1f} MB, of the last hundred "
      f"{mb(int(last)):.1f} MB, {100 * (int(last) - int(first)) / int(first):+.1f} %   (target within 5 %)")
EOF
