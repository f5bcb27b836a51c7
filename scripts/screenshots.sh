#!/usr/bin/env bash
# Redoes the README's pictures: the viewer on a Japanese CSV, on a private Xvfb screen.
# Usage: scripts/screenshots.sh   (writes docs/images/viewer.png)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
build="build/${VORNCSV_PRESET:-default}"
out=docs/images
mkdir -p "$out"

work="$(mktemp -d)"
xvfb_pid=""
viewer_pid=""
cleanup() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=""
for n in $(seq 140 170); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    # The screen is the size the viewer takes on a first start, so the grab is the window.
    Xvfb ":$n" -screen 0 800x480x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    display=":$n"
    break
  fi
done
[ -n "$display" ] || { echo "no free display"; exit 1; }

# A smaller font and wider columns than on a first start, so that the fields show whole.
mkdir "$work/home"
printf '[CsvListColor]\r\nFontSize=10\r\n[CsvList]\r\nColWidth=3\r\n' |
  iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$work/home/VornCsv.ini"

# A Shift_JIS file with CR LF, as most Japanese CSV files still are.
sed 's/$/\r/' <<'CSV' | iconv -f UTF-8 -t CP932 >"$work/社員名簿.csv"
社員番号,氏名,ふりがな,部署,入社日,内線,メモ
1001,山田 太郎,やまだ たろう,営業部,2015/04/01,2101,大阪支店から異動
1002,佐藤 花子,さとう はなこ,経理部,2018/10/15,2302,
1003,鈴木 一郎,すずき いちろう,開発部,2020/04/01,2405,"""VornCsv"" 担当"
1004,高橋 美咲,たかはし みさき,総務部,2012/07/01,2010,備品管理
1005,田中 健,たなか けん,開発部,2021/01/12,2406,
1006,伊藤 さくら,いとう さくら,営業部,2019/04/01,2103,東京本社
1007,渡辺 翔,わたなべ しょう,品質保証部,2016/09/01,2501,"検査 ①②③"
1008,中村 優子,なかむら ゆうこ,人事部,2014/04/01,2201,採用担当
1009,小林 大輔,こばやし だいすけ,開発部,2023/04/01,2407,新人研修中
1010,加藤 真由,かとう まゆ,経理部,2017/05/08,2303,
CSV
DISPLAY="$display" VORNCSV_HOME="$work/home" "$build/VornCsv" "$work/社員名簿.csv" &
viewer_pid=$!
sleep 3
DISPLAY="$display" "$build/tools/screen-grab/vorncsv-screen-grab" "$out/viewer.png"
echo "wrote $out/viewer.png ($(stat -c %s "$out/viewer.png") bytes)"
