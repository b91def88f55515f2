#!/usr/bin/env bash
# The layering of the sources under ROOT: the platform layer includes nothing of the system (app/
# ui/ imaging/ video/ res/), the media layer's libraries each include only themselves and the ones
# below them, and the system's shell (ui/ app/) reaches Qt only through the layer, so it includes
# no Qt header. Prints every include that breaks a rule; exit 1 if there is one.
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
# The media layer's libraries, lowest first.
media=(graph decoding display filters)
for ((i = 0; i < ${#media[@]} - 1; i++)); do
  above=$(IFS='|'; echo "${media[*]:i+1}")
  report "platform/media/${media[i]}/ includes a media library above it:" \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]platform/media/($above)/" "platform/media/${media[i]}"
done
report "ui/ or app/ includes Qt:" '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/[^>"]*)[>"]' "ui app"
exit "$status"
