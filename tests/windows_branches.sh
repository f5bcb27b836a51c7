#!/usr/bin/env bash
# The logic library's Windows code (side-file locks, whole-file writes, the shown file's
# handle, error texts) compiles with a Windows cross compiler, so that the branches no
# Linux build reaches stay buildable. Syntax and types only: nothing is linked or run.
# Usage: windows_branches.sh SOURCE_DIR
set -euo pipefail
src="$1/src/logic"
cxx="$(command -v x86_64-w64-mingw32-g++-posix || true)"
[ -n "$cxx" ] || { echo "x86_64-w64-mingw32-g++-posix is not installed (scripts/setup.sh installs it)"; exit 1; }

# ICU's headers alone, without the rest of this system's include folder.
icu="$(mktemp -d)"
trap 'rm -rf "$icu"' EXIT
ln -s /usr/include/unicode "$icu/unicode"

headers="$(cd "$src" && grep -rl '_WIN32' --include='*.h' . | sed 's|^\./||')"
files=()
while IFS= read -r f; do
  files+=("$f")
done < <(cd "$src" && {
  grep -rl '_WIN32' --include='*.cpp' .
  for h in $headers; do grep -rl "#include \"logic/$h\"" --include='*.cpp' .; done
} | sed 's|^\./||' | sort -u)
[ ${#files[@]} -gt 0 ] || { echo "no Windows code found under $src"; exit 1; }

failed=0
for f in "${files[@]}"; do
  if ! "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I"$src/.." -idirafter "$icu" \
      "$src/$f"; then
    echo "does not compile for Windows: $f"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "Windows branches compile: ${files[*]}"
exit "$failed"
