#!/usr/bin/env bash
# velmora_sdl.sh - velmora itself on the SDL display (SDL's offscreen video driver, or x11 when
# SDL_VIDEODRIVER says so): an Accept dialog and its error box rendered to PNG by the script
# command `screenshot`, compared with the expected pictures within the tests' tolerance: a
# menu, an Accept dialog opened from it and on its own, an error box.
# VELMORA_UPDATE_PICTURES=1 rewrites the expected pictures instead.
# Usage: velmora_sdl.sh <velmora> <png_compare>
set -euo pipefail
velmora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
compare=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
repo=$(cd "$(dirname "$0")/../.." && pwd)
expected="$repo/tests/display/expected"
# The shipped application, never the installed copy, whose data files hold what `make run` left.
apps="$repo/apps/velmora"
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-sdl.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$apps/." "$work/"
cp -R "$repo/tests/e2e/fixtures/screens/." "$work/"
cd "$work"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} VELMORA_SCALE=1

status=0
check() {  # check SHOT EXPECTED-NAME [TOP ROWS LEFT OUT]
    if [ -n "${VELMORA_UPDATE_PICTURES:-}" ]; then
        cp "$1" "$expected/$2"
    elif ! "$compare" "$1" "$expected/$2" ${3:+"$3"}; then
        status=1
    fi
}

# The Accept dialog as it opens and once filled in.
cat >accept.script <<'SCRIPT'
screenshot accept_start.png
type 12
key Tab
type Bob
screenshot accept_filled.png
key Enter
key Enter
key Enter
SCRIPT
"$velmora" /UI:SDL /SCRIPT:accept.script /RUN:AcceptRun,SCR.PPN,1 >out.txt 2>err.txt ||
    { echo "velmora ended with $? on the Accept dialog" >&2; cat err.txt >&2; status=1; }
check accept_start.png accept_start.png
check accept_filled.png accept_filled.png

# A menu, and the Accept dialog its first entry opens. The menu's title holds today's date:
# its row (the first 26 pixels) is left out of the comparison.
printf "DEVICE\$='CON'\r\nCOPIES=1\r\n_AUXSTAT=16\r\n" >VLCLCUSR.DAT
printf 'screenshot menu.png\nclick Order line\nscreenshot menu_accept.png\nkey Esc\nkey Esc\n' >menu.script
# (In velmora a Menu call is the order entry's; the end-to-end driver keeps the framework's.)
"$(dirname "$velmora")/velmora-e2e-driver" /UI:SDL /SCRIPT:menu.script /RUN:Menu,SCRMENU,1 \
    >out.txt 2>err.txt ||
    { echo "velmora ended with $? on the menu" >&2; cat err.txt >&2; status=1; }
check menu.png menu.png 26
check menu_accept.png menu_accept.png 26

# An error box over the screen, its button focused.
printf 'screenshot error_box.png\nanswer ok\n' >box.script
"$velmora" /UI:SDL /SCRIPT:box.script /RUN:menu,X >out.txt 2>err.txt || [ $? -eq 163 ] ||
    { echo "velmora did not end with 163 on the error box" >&2; status=1; }
check error_box.png error_box.png

[ $status -eq 0 ] && echo "velmora on SDL: pictures as expected"
exit $status
