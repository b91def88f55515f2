#!/usr/bin/env bash
# Runs the layering check on a copy of the source tree with one fixture laid over it: the
# fixture's files are added (or replace the tree's), and each line "FROM TO" of its .rename moves a
# folder. Prints what the check printed, then "breaches found" when it failed on them, or "NO
# BREACH" when it passed.
#   try_breach.sh ROOT FIXTURE
set -euo pipefail
root=$(cd "${1:?source root}" && pwd)
fixture=$(cd "${2:?fixture folder}" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT

mkdir -p "$copy/docs"
cp "$root/docs/architecture.md" "$copy/docs/"
for top in $("$here/check_layering.py" --top-folders "$root"); do
  cp -r "$root/$top" "$copy/"
done
(cd "$fixture" && find . -type f ! -name .rename -exec cp --parents {} "$copy/" \;)
if [[ -f "$fixture/.rename" ]]; then
  while read -r from to; do
    [[ -n "$from" ]] && mv "$copy/$from" "$copy/$to"
  done < "$fixture/.rename"
fi

status=0
"$here/check_layering.py" "$copy" || status=$?
case $status in
  0) echo "NO BREACH" ;;
  1) echo "breaches found" ;;
  *) echo "the check could not run (status $status)"; exit 1 ;;
esac
