#!/usr/bin/env bash
# Checks every #include "..." of the program's folders and their tests against the layers: a
# folder includes only itself and the folders below it that the table allows, nothing (tests,
# benchmarks and fuzzers included) includes app/, and workbench/ and viewer/ never include each
# other. Headers are included by their bare names, so each name is looked up in the folders;
# names found nowhere (generated headers, moc files) are skipped. Prints each offending line
# and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [engine]=""
  [formats]="engine"
  [oidnames]="engine"
  [compare]="engine"
  [schema]="engine"
  [resultdoc]="schema engine"
  [services]="engine"
  [hexgrid]="engine"
  [dialogs]="schema services engine"
  [workbench]="hexgrid services engine"
  [viewer]="resultdoc compare schema hexgrid dialogs services engine"
  [mainwindow]="formats oidnames compare schema resultdoc services dialogs hexgrid workbench viewer engine"
  [app]="mainwindow formats oidnames compare schema resultdoc services dialogs hexgrid workbench viewer engine"
  [cli]="engine formats oidnames compare schema"
)
folders=(engine formats oidnames compare schema resultdoc services hexgrid dialogs workbench viewer mainwindow app cli)

# The folder that holds each header name.
declare -A home
for folder in "${folders[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r file; do
    name=${file##*/}
    if [ -n "${home[$name]:-}" ] && [ "${home[$name]}" != "$folder" ]; then
      echo "check-layers: $name is in both ${home[$name]}/ and $folder/" >&2
      exit 1
    fi
    home[$name]=$folder
  done < <(find "$folder" -name '*.h' -type f)
done

bad=0
check_folder() { # folder-to-scan layer
  local dir=$1 layer=$2 file line name target
  [ -d "$dir" ] || return 0
  while IFS= read -r file; do
    while IFS= read -r line; do
      name=${line#*\"}
      name=${name%%\"*}
      target=${home[${name##*/}]:-}
      [ -n "$target" ] || continue
      [ "$target" = "$layer" ] && continue
      case " ${allowed[$layer]} " in
        *" $target "*) ;;
        *)
          echo "$file: includes $name from $target/, which $layer/ may not include"
          bad=1
          ;;
      esac
    done < <(grep -h '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done < <(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \))
}

for folder in "${folders[@]}"; do
  check_folder "$folder" "$folder"
  check_folder "tests/$folder" "$folder"
done

# Nothing but app/ itself includes app/: not the tests, the benchmarks or the fuzzers either.
while IFS= read -r hit; do
  name=${hit#*\"}
  name=${name%%\"*}
  if [ "${home[${name##*/}]:-}" = app ]; then
    echo "${hit%%:*}: includes $name from app/, which nothing includes"
    bad=1
  fi
done < <(grep -rH --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
  "${folders[@]/app/}" tests bench fuzz 2>/dev/null || true)

if [ $bad -ne 0 ]; then
  echo "check-layers: includes that reach across the layers (see scripts/check-layers.sh)" >&2
  exit 1
fi
echo "check-layers: every include follows the layers"
