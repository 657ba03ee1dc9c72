#!/usr/bin/env bash
# Runs a Windows program under Wine, in a Wine prefix of its own.
#
#   wine-run.sh <wine prefix> [<program.exe> [arguments...]]
#
# The cross build uses this as its CMAKE_CROSSCOMPILING_EMULATOR, with a
# prefix inside the build tree, so that tests never touch ~/.wine. The first
# run creates the prefix (slow: Wine sets up a whole Windows folder tree);
# runs that start meanwhile wait for it. Without a program, the prefix is only
# made ready. STAGEGEN_WINE names another wine64 than Debian's.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 <wine prefix> [<program.exe> [arguments...]]" >&2
  exit 2
fi
prefix=$(realpath -m -- "$1")  # Wine takes only an absolute prefix
shift

wine=${STAGEGEN_WINE:-/usr/lib/wine/wine64}
wineserver=${STAGEGEN_WINESERVER:-$(dirname "$wine")/wineserver}

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko installers, no desktop menu entries, no windows.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

ready=$prefix/.ready
if [ ! -e "$ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -e "$ready" ]; then
    rm -rf "$prefix"
    # The lock is not handed on to Wine's processes, which may outlive this run.
    "$wine" wineboot --init >"$prefix.log" 2>&1 9>&- || true
    "$wineserver" --wait 9>&- || true
    if [ ! -d "$prefix/drive_c" ]; then
      echo "$0: cannot create the Wine prefix $prefix (see $prefix.log)" >&2
      exit 1
    fi
    touch "$ready"
  fi
  exec 9>&-
fi

if [ $# -eq 0 ]; then
  exit 0
fi
exec "$wine" "$@"
