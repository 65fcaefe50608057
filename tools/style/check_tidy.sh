#!/usr/bin/env bash
# Fails when a C++ source file changed since the checks were last set down
# (the last commit that changed .clang-tidy, .clang-format or tools/style)
# breaks one of .clang-tidy's checks: the bug-prone forms, the needless
# copies, functions over 80 lines.
# BUILD_DIR holds the build's compile_commands.json. With "--all" every
# source file of the tree is checked. Tests are left out: their cases stand in
# long tables.
set -uo pipefail
build=$(readlink -f "${1:?usage: check_tidy.sh BUILD_DIR [--all]}")
top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel) || exit 2
cd "$top" || exit 2
tidy=${CLANG_TIDY:-clang-tidy}
if ! command -v "$tidy" >/dev/null; then
  echo "clang-tidy is not installed" >&2
  exit 2
fi
[ -f "$build/compile_commands.json" ] || { echo "no compile_commands.json in $build" >&2; exit 2; }

sources() { grep -E '\.cpp$' | grep -v -e '^data/' -e '/tests/' || true; }
# True when FILE (named OLD at the base) differs from its base version in
# more than its include lines and blank lines.
changed_beyond_includes() {
  local strip=(grep -v -E -e '^[[:space:]]*#[[:space:]]*include' -e '^[[:space:]]*$')
  ! cmp -s <(git show "$base:$1" 2>/dev/null | "${strip[@]}") <("${strip[@]}" "$2")
}
if [ "${2:-}" = "--all" ]; then
  files=$(git ls-files | sources)
else
  # A change of the checks, the layout or these scripts sets the checks
  # down anew: a reformatted tree changes every file and no function.
  base=$(git log -1 --format=%H -- .clang-tidy .clang-format tools/style 2>/dev/null)
  # A file that only moved or only changed its include lines (a header that
  # moved to another folder) has no function changed: it is left out.
  files=$({
    if [ -n "$base" ]; then
      git diff --name-status -M --diff-filter=d "$base" | while read -r status old new; do
        [ -n "$new" ] || new=$old
        [ "${status:0:1}" = M ] || [ "${status:0:1}" = R ] || { echo "$new"; continue; }
        changed_beyond_includes "$old" "$new" && echo "$new"
      done
    else
      git diff --name-only --diff-filter=d HEAD
    fi
    git ls-files --others --exclude-standard
  } | sort -u | sources)
fi
# Only what the build compiles has a command line to check it with.
checked=$(for f in $files; do grep -q "\"file\": \"$top/$f\"" "$build/compile_commands.json" && echo "$f"; done)
[ -z "$checked" ] && { echo "0 changed sources checked"; exit 0; }
found=$(echo "$checked" | xargs -P "$(nproc)" -n 1 "$tidy" -p "$build" --quiet 2>/dev/null | grep -E "error:|warning:")
if [ -n "$found" ]; then
  echo "$found"
  exit 1
fi
echo "$(echo "$checked" | grep -c .) changed sources checked"
