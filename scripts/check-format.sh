#!/usr/bin/env bash
# Checks that C++ sources follow the repository's .clang-format.
# With a git revision (for example the target branch of a merge request), checks the C++ files
# changed since that revision; without one, checks every tracked C++ file, which takes about a
# second and needs no history, so it also works in a shallow or single-commit clone.
set -euo pipefail
cd "$(dirname "$0")/.."

dirs=(engine formats resultdoc services dialogs hexgrid workbench viewer app cli tests fuzz bench)
patterns=()
for d in "${dirs[@]}"; do patterns+=("$d/*.cpp" "$d/*.h"); done

if [ $# -gt 0 ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$1" -- "${patterns[@]}")
else
  mapfile -t files < <(git ls-files -- "${patterns[@]}")
fi
[ ${#files[@]} -eq 0 ] && { echo "No C++ files to check."; exit 0; }

bad=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "Not formatted with .clang-format (run clang-format -i on them):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "Formatting checked: ${#files[@]} files."
