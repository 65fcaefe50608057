#!/usr/bin/env bash
# Fails when a C++ source changed since the style was set down (the last
# commit that changed .clang-format) is not laid out as .clang-format says.
# With "--all" it checks every source of the tree. Run from anywhere inside
# the checkout; prints the files and the first lines that differ.
set -uo pipefail
top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel) || exit 2
cd "$top" || exit 2
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "clang-format is not installed" >&2
  exit 2
fi

sources() { grep -E '\.(cpp|h)$' | grep -v '^data/' || true; }
if [ "${1:-}" = "--all" ]; then
  files=$(git ls-files | sources)
else
  base=$(git log -1 --format=%H -- .clang-format 2>/dev/null)
  files=$({
    [ -n "$base" ] && git diff --name-only --diff-filter=d "$base" HEAD
    git diff --name-only --diff-filter=d HEAD
    git ls-files --others --exclude-standard
  } | sort -u | sources)
fi

bad=0
for f in $files; do
  [ -f "$f" ] || continue
  if ! out=$("$format" --style=file "$f" | diff -u "$f" - | head -n 12); then
    echo "$f is not laid out as .clang-format says (run: clang-format -i $f):"
    echo "$out"
    bad=1
  fi
done
[ $bad -eq 0 ] && echo "$(echo "$files" | grep -c . || true) sources checked"
exit $bad
