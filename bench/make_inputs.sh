#!/usr/bin/env bash
# Makes the benchmark inputs in a folder outside the repository:
#   bench/make_inputs.sh DIR
# sjis100.csv (100 MB Shift_JIS CSV), sjis1g.csv (1 GB), lines10m.csv (10 M short lines),
# longline.csv (one comma-separated line of 50 MB), sparse5g.csv (a 5 GiB sparse file
# with a few lines at its end: its holes read as zero bytes).
set -euo pipefail
dir="${1:?usage: make_inputs.sh DIR}"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$dir"
[ -f "$dir/sjis100.csv" ] || python3 "$here/make_sjis_csv.py" "$dir/sjis100.csv" 100
[ -f "$dir/sjis1g.csv" ] || python3 "$here/make_sjis_csv.py" "$dir/sjis1g.csv" 1000
[ -f "$dir/lines10m.csv" ] || seq 1 10000000 | sed 's/$/,a,b/' > "$dir/lines10m.csv"
[ -f "$dir/longline.csv" ] || python3 -c "
import sys
sys.stdout.write(','.join('field%07d' % i for i in range(3_850_000)))" > "$dir/longline.csv"
if [ ! -f "$dir/sparse5g.csv" ]; then
  truncate -s 5G "$dir/sparse5g.csv"
  printf 'last,line\r\nreally,last\r\n' >> "$dir/sparse5g.csv"
fi
ls -l "$dir"
