#!/usr/bin/env bash
# Installs the viewer's Debian package on a machine that has never built the project:
# a minimal Debian root made by debootstrap from the archive this machine's apt uses,
# `apt install ./vorncsv_*.deb` there (recommended packages included, as apt does by
# default), then the installed viewer started under Xvfb by two users and by root on a
# Shift_JIS file with a Japanese name. Checks:
#  - the window comes up on that file (its caption) and the first page is drawn
#    (screenshots are kept in OUT_DIR for a look);
#  - Qt's Japanese texts and Japanese and emoji fonts are installed with the package;
#  - the desktop entry passes desktop-file-validate and xdg-mime can make it the
#    default for text/csv;
#  - each user gets a settings folder of their own (~/.config/VornCsv), and no start
#    tries to write beside the executable (every open, mkdir and rename traced).
# Prints the time taken and the installed sizes.
# Usage: check_clean_install.sh [DEB [OUT_DIR]]  (root; default DEB: scripts/package.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
say() { printf 'clean install: %s\n' "$*"; }

[ "$(id -u)" -eq 0 ] || { echo "needs root (debootstrap, chroot, mount)"; exit 1; }
for tool in debootstrap Xvfb xdotool xwininfo strace desktop-file-validate iconv; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
done

deb="${1:-}"
if [ -z "$deb" ]; then
  deb="$(./scripts/package.sh | tail -n 1)"
fi
deb="$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
out="${2:-$(mktemp -d)}"
mkdir -p "$out"

# The archive and release this machine installs from.
. /etc/os-release
suite="$VERSION_CODENAME"
mirror="$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | head -n 1 | awk '{print $2}')"
if [ -z "$mirror" ]; then
  mirror="$(grep -hs '^deb ' /etc/apt/sources.list | head -n 1 | awk '{print $2}')"
fi
[ -n "$mirror" ] || { echo "no Debian archive found in this machine's apt sources"; exit 1; }

work="$(mktemp -d /var/tmp/vorncsv-clean.XXXXXX)"
root="$work/root"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  for m in "$root/dev/pts" "$root/dev" "$root/proc"; do
    mountpoint -q "$m" 2>/dev/null && umount -l "$m"
  done
  rm -rf "$work"
}
trap cleanup EXIT

say "debootstrap --variant=minbase $suite (from the archive in this machine's apt sources)"
t=$SECONDS
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log"; exit 1; }
say "minimal root made in $((SECONDS - t)) s"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

base_kb="$(du -skx "$root" | cut -f1)"
cp "$deb" "$root/tmp/"
say "apt install ./$(basename "$deb") in the fresh root"
t=$SECONDS
in_root apt-get update -q >"$work/apt.log" 2>&1
(cd "$root/tmp" && in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./$(basename "$deb") xdg-utils") \
  >>"$work/apt.log" 2>&1 || { tail -n 30 "$work/apt.log"; exit 1; }
install_s=$((SECONDS - t))
in_root apt-get clean
after_kb="$(du -skx "$root" | cut -f1)"
pkg_kb="$(in_root dpkg-query -W -f='${Installed-Size}' vorncsv)"
say "installed in ${install_s} s: the package $pkg_kb KiB, with what it pulled in $(((after_kb - base_kb) / 1024)) MiB"

for f in /usr/bin/VornCsv /usr/share/applications/org.vorncsv.VornCsv.desktop \
         /usr/share/qt6/translations/qtbase_ja.qm; do
  [ -f "$root$f" ] || { echo "missing after install: $f"; exit 1; }
done
in_root fc-list :lang=ja family | grep -q 'Noto Sans CJK JP' || { echo "no Japanese font"; exit 1; }
in_root fc-list | grep -qi 'NotoColorEmoji' || { echo "no colour emoji font"; exit 1; }
desktop-file-validate "$root/usr/share/applications/org.vorncsv.VornCsv.desktop"

for n in $(seq 190 220); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    display=":$n"
    break
  fi
done
for _ in $(seq 1 100); do
  DISPLAY="$display" xwininfo -root >/dev/null 2>&1 && break
  sleep 0.1
done

name="顧客一覧.csv"
{
  printf '番号,名前,住所\r\n'
  for i in $(seq 1 600); do printf '%d,山田 太郎%d,東京都千代田区%d\r\n' "$i" "$i" "$i"; done
} | iconv -f UTF-8 -t CP932 >"$work/$name"

# Starts the installed viewer as USER (its home HOME) under strace, shows its first page
# and a question box, closes it with Esc and checks what it wrote.
run_as() {
  local user="$1" home="$2"
  cp "$work/$name" "$root$home/$name"
  in_root chown "$user" "$home/$name"
  DISPLAY="$display" strace -f -qq -e trace=open,openat,creat,mkdir,rename,renameat,renameat2 \
    -o "$work/trace-$user" chroot "$root" runuser -u "$user" -- env -i HOME="$home" \
    USER="$user" LANG=C.UTF-8 PATH=/usr/bin:/bin DISPLAY="$display" \
    VornCsv "$home/$name" &
  local pid=$!
  local win=""
  for _ in $(seq 1 300); do
    win="$(DISPLAY="$display" xdotool search --name "^$name - VornCsv\$" 2>/dev/null | head -n 1 || true)"
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "$user: the viewer's window did not come up"; exit 1; }
  sleep 1
  DISPLAY="$display" xwd -root -silent >"$out/first-page-$user.xwd" 2>/dev/null || true
  # "ファイル(&F)" then "全て表示(&A)": 600 lines ask first, with Yes and No.
  DISPLAY="$display" xdotool windowfocus --sync "$win" key alt+f a
  local box=""
  for _ in $(seq 1 100); do
    box="$(DISPLAY="$display" xdotool search --onlyvisible --name '^VornCsv$' 2>/dev/null | head -n 1 || true)"
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || { echo "$user: no question box"; exit 1; }
  sleep 1
  # The box by its own id: a grab of the root shows this transient window black on Xvfb.
  DISPLAY="$display" xwd -id "$box" -silent >"$out/question-$user.xwd" 2>/dev/null || true
  DISPLAY="$display" xdotool key Escape
  sleep 0.5
  DISPLAY="$display" xdotool windowfocus --sync "$win" key Escape
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$user: Esc did not close the viewer"
    exit 1
  fi
  [ -f "$root$home/.config/VornCsv/VornCsv.ini" ] || { echo "$user: no settings in $home/.config/VornCsv"; exit 1; }
  local writes='"/usr/bin/[^"]*", [A-Z_|]*(O_WRONLY|O_RDWR|O_CREAT)|mkdir\("/usr/bin|rename[a-z0-9]*\([^)]*"/usr/bin'
  if grep -E "$writes" "$work/trace-$user" >/dev/null; then
    grep -E "$writes" "$work/trace-$user" | head
    echo "$user: tried to write beside the executable"
    exit 1
  fi
  say "$user: window on $name, settings in $home/.config/VornCsv, nothing written beside /usr/bin/VornCsv"
}

in_root useradd -m alice
in_root useradd -m bob
run_as alice /home/alice
run_as bob /home/bob
run_as root /root
cmp -s "$root/home/alice/.config/VornCsv/VornCsv.ini" /dev/null && { echo "empty settings"; exit 1; }
[ "$(in_root stat -c %U /home/bob/.config/VornCsv/VornCsv.ini)" = bob ] || { echo "bob's settings are not his"; exit 1; }

# The desktop's default application for CSV, as a user sets it.
in_root runuser -u alice -- env HOME=/home/alice xdg-mime default org.vorncsv.VornCsv.desktop text/csv
got="$(in_root runuser -u alice -- env HOME=/home/alice xdg-mime query default text/csv)"
[ "$got" = org.vorncsv.VornCsv.desktop ] || { echo "xdg-mime query default text/csv gave '$got'"; exit 1; }

if command -v convert >/dev/null && convert -version 2>/dev/null | grep -q ImageMagick; then
  for f in "$out"/*.xwd; do convert "xwd:$f" "${f%.xwd}.png" && rm -f "$f"; done
fi
say "passed in $((SECONDS - started)) s; screenshots in $out"
