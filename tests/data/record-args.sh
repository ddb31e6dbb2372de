#!/bin/sh
# Stand-in browser and URL handler: records the number of its arguments and then each one,
# a line apiece, in a file of its own under calls/ beside this script. The file is renamed
# into place whole, so a reader never sees half of it.
dir="$(dirname "$0")/calls"
mkdir -p "$dir"
printf '%s\n' "$#" "$@" > "$dir/.$$" && mv "$dir/.$$" "$dir/$$"
