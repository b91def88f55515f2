#!/usr/bin/env bash
# The layering of the sources under ROOT: the platform layer includes nothing of the system (app/
# ui/ imaging/ video/ res/), and the system's shell (ui/ app/) reaches Qt only through the layer,
# so it includes no Qt header. Prints every include that breaks a rule; exit 1 if there is one.
#   check_includes.sh ROOT
set -euo pipefail
root=${1:?source root}
status=0
report() {
  # grep prints FILE:LINE:TEXT for each match; nothing and status 1 when there is none.
  local found
  if found=$(cd "$root" && grep -rnE "$2" --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.in' $3 2>/dev/null); then
    printf '%s\n%s\n' "$1" "$found"
    status=1
  fi
}
report "platform/ includes the system:" '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](app|ui|imaging|video|res)/' platform
report "ui/ or app/ includes Qt:" '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/[^>"]*)[>"]' "ui app"
exit "$status"
