#!/usr/bin/env bash
# terminal_tmux.sh - the terminal display under tmux: keys sent to the pane, the pane captured
# and compared. Moving through a form of 20 fields, a message box, a terminal too small and
# resized back, Escape ending the program, and the terminal restored after Ctrl+C and after a
# failed script; then velmora itself moving through an Accept dialog (a screen of fields), and
# through a menu that opens one by a mouse click; and velmora's own menus, maintenance and
# line-entry dialogs used with the mouse alone under tmux's own TERM, centred in a large pane.
# Usage: terminal_tmux.sh <display_demo> <velmora>
set -euo pipefail
demo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
velmora=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-tmux.XXXXXX")
export TMUX_TMPDIR=$work  # a tmux server of our own, gone with the folder
# Run from inside a tmux session, tmux would talk to that session's server (named by $TMUX)
# and the kill-server below would end the user's own session.
unset TMUX TMUX_PANE
session=t
failures=0
trap 'tmux kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

capture() { tmux capture-pane -t $session -p; }
fail() {
    echo "FAILED: $1" >&2
    echo "--- pane ---" >&2
    capture >&2
    failures=$((failures + 1))
}
# Waits until the pane shows a text (up to 5 s).
wait_for() {
    for _ in $(seq 50); do
        capture | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "the pane does not show '$1'"
    return 1
}
# Waits until the pane no longer shows a text.
wait_gone() {
    for _ in $(seq 50); do
        capture | grep -qF -- "$1" || return 0
        sleep 0.1
    done
    fail "the pane still shows '$1'"
    return 1
}
# The line of the pane that holds a text.
line_with() { capture | grep -F -- "$1" | head -1; }

start_shell() {
    tmux kill-server 2>/dev/null || true
    tmux new-session -d -s $session -x 80 -y 24 "env PS1='ready$ ' TERM=xterm-256color bash --norc --noprofile"
    wait_for 'ready$'
}
run() { tmux send-keys -t $session "$1" Enter; }

# 1. A form of 20 fields: typing, Tab, Shift+Tab, Enter and Down move between them.
start_shell
run "clear; '$demo' --ui terminal --form 20; echo exit=\$?"
wait_for "Field 20"
tmux send-keys -t $session "Caf"
tmux send-keys -t $session -l "é"
tmux send-keys -t $session Tab "two" Enter "three" BTab BTab "x" Down Down Down Down "four"
wait_for "four"
line_with "Field 1 " | grep -qF "Caféx" || fail "Field 1 holds 'Caféx'"
line_with "Field 1 " | grep -qF "Field 2   two" || fail "Field 2 holds 'two'"
line_with "Field 3 " | grep -qF "three" || fail "Field 3 holds 'three'"
line_with "Field 5 " | grep -qF "four" || fail "Field 5 holds 'four'"

# 2. Too small a terminal says how large it must be; resizing back shows the screen again.
tmux resize-window -t $session -x 30 -y 8
wait_for "needs 52 x 14"
tmux resize-window -t $session -x 80 -y 24
wait_for "Field 20"

# 3. Escape on the main window ends the program, as closing it would.
tmux send-keys -t $session Escape
wait_for "exit=0"
run "stty -a | tr ' ' '\n' | grep -x -- '-\?echo'"
wait_for "ready$ "

# 4. The gallery: a message box opened from a button and answered with Enter.
run "clear; '$demo' --ui terminal; echo exit=\$?"
wait_for "Jos"
tmux send-keys -t $session Tab Tab Tab Tab Tab Tab Enter
wait_for "Delete the order?"
tmux send-keys -t $session Enter
wait_gone "Delete the order?"

# 5. Ctrl+C ends the program and gives the terminal back as it was.
tmux send-keys -t $session C-c
wait_gone "Jos"
run "echo status=\$?"
wait_for "status=130"
run "clear; stty -a | tr ' ' '\n' | grep -x -- '-\?echo\|-\?icanon'"
wait_for "icanon"
capture | grep -qx -- "-echo" && fail "Ctrl+C left echo off"
capture | grep -qx -- "-icanon" && fail "Ctrl+C left the terminal in cbreak mode"

# 6. A failed script ends with its message on a restored terminal.
printf 'expect Nowhere\n' >"$work/fail.script"
run "clear; '$demo' --ui terminal --script '$work/fail.script'; echo exit=\$?"
wait_for "exit=1"
capture | grep -qF "script failed: line 1: expect" || fail "the failure is shown"
run "clear; stty -a | tr ' ' '\n' | grep -x -- '-\?echo'"
wait_for "echo"
capture | grep -qx -- "-echo" && fail "a failed script left echo off"

# 6b. A terminal that cannot move the cursor is refused with the reason, the terminal as it was.
run "clear; TERM=dumb '$demo' --ui terminal; echo exit=\$?"
wait_for "exit=2"
capture | grep -qF "TERM=dumb) cannot move the cursor" || fail "a dumb terminal is refused"
run "clear; stty -a | tr ' ' '\n' | grep -x -- '-\?echo'"
wait_for "echo"
capture | grep -qx -- "-echo" && fail "a refused terminal left echo off"

# 7. velmora: an Accept dialog of three fields, typed into and moved through, then accepted.
app="$work/app"
mkdir -p "$app"
# The shipped application, never the installed copy, whose data files hold what `make run` left.
apps="$repo/apps/velmora"
cp -R "$apps/." "$app/"
cp -R "$repo/tests/e2e/fixtures/screens/." "$app/"
run "clear; cd '$app' && '$velmora' /UI:TERMINAL /RUN:AcceptRun,SCR.PPN,1; echo exit=\$?"
wait_for "Order line"
tmux send-keys -t $session "12" Tab "Bob" BTab
wait_for "Bob"
line_with "Qty" | grep -qF "12" || fail "Qty holds 12"
line_with "Name" | grep -qF "Bob" || fail "Name holds Bob"
tmux send-keys -t $session Down Down "pen"
wait_for "pen"
line_with "Note" | grep -qF "pen" || fail "Note holds pen"
tmux send-keys -t $session Enter
wait_for "exit=0"

# 8. velmora: a menu whose entry, clicked with the mouse, opens an Accept dialog; Ok goes back
# to the menu, and Escape on the menu ends the program.
# In velmora a Menu call is the order entry's; the end-to-end driver (built next to it) keeps
# the framework's menu window.
printf "DEVICE\$='CON'\r\nCOPIES=1\r\n_AUXSTAT=16\r\n" >"$app/VLCLCUSR.DAT"
driver="$(dirname "$velmora")/velmora-e2e-driver"
run "clear; cd '$app' && '$driver' /UI:TERMINAL /RUN:Menu,SCRMENU,1; echo exit=\$?"
wait_for "Order line"
# A click as xterm reports it (SGR mouse mode): button 0 pressed and released at a cell.
click_on() {
    local row line prefix col
    row=$(capture | grep -n -F -- "$1" | head -1 | cut -d: -f1)
    line=$(capture | sed -n "${row}p")
    prefix=${line%%"$1"*}
    col=$(LC_ALL=C.UTF-8 bash -c 'printf "%s" "${#1}"' _ "$prefix")
    col=$((col + 1 + ${2:-0}))  # $2: cells right of the text's start
    tmux send-keys -t $session -l $'\e'"[<0;$col;${row}M"
    tmux send-keys -t $session -l $'\e'"[<0;$col;${row}m"
}
click_on "Order line"
wait_for "Qty"
tmux send-keys -t $session "7" Tab "Ann" Tab "cup" Enter
wait_gone "Qty"
wait_for "Show line"
tmux send-keys -t $session Escape
wait_for "exit=0"

# 9. Under tmux's default TERM (whose terminfo knows only the older mouse reports) in a pane
# larger than the screen area: the program is centred, and clicks in both report forms, slow
# or quick, reach the buttons of the menus and dialogs; sequences of no use here (a wheel, an
# unknown key) are not Escape.
session=large  # a session of its own on the same server, which gives it its TERM
tmux new-session -d -s $session -x 100 -y 35 "env PS1='ready$ ' bash --norc --noprofile"
wait_for 'ready$'
# A click in the older (X10) form, held for $2 seconds: the button's press, then its release.
x10_click_on() {
    local row line prefix col
    row=$(capture | grep -n -F -- "$1" | head -1 | cut -d: -f1)
    line=$(capture | sed -n "${row}p")
    prefix=${line%%"$1"*}
    col=$(($(LC_ALL=C.UTF-8 bash -c 'printf "%s" "${#1}"' _ "$prefix") + 1))
    tmux send-keys -t $session -l "$(printf '\e[M %b%b' "\\x$(printf %x $((col + 32)))" \
        "\\x$(printf %x $((row + 32)))")"
    sleep "${2:-0}"
    tmux send-keys -t $session -l "$(printf '\e[M#%b%b' "\\x$(printf %x $((col + 32)))" \
        "\\x$(printf %x $((row + 32)))")"
}
# Waits until the maintenance dialog shows the record of a code.
wait_code() {
    for _ in $(seq 50); do
        line_with "Code" | grep -qE "Code +$1( |\$)" && return 0
        sleep 0.1
    done
    fail "the dialog does not show the code $1"
}
app2="$work/app2"
mkdir -p "$app2"
cp -R "$apps/." "$app2/"
run "clear; echo TERM=\$TERM; cd '$app2' && '$velmora' /UI:TERMINAL; echo exit=\$?"
wait_for "Products"
top=$(capture | grep -n -F "Velmora |" | head -1 | cut -d: -f1)
[ "${top:-0}" -gt 5 ] || fail "the menu is centred (its top row is $top)"
line_with "Velmora |" | grep -q '^     ' || fail "the menu is centred (left)"
tmux send-keys -t $session -l $'\e[<64;3;3M'  # the wheel
tmux send-keys -t $session -l $'\e[99~'       # a key no one knows
tmux send-keys -t $session -l $'\ex'          # Alt and a letter
sleep 0.5
capture | grep -qF "Products" || fail "a sequence of no use closed the menu"
click_on "Products"
wait_for "Products |"
click_on "Next"
wait_code "0101"
x10_click_on "Next" 0.4
wait_code "0102"
click_on "Top"
wait_code "01"
x10_click_on "Ok"
wait_gone "Products |"
x10_click_on "Order"
wait_for "New"
click_on "New"
click_on "New"  # a double click chooses
wait_for "Mesa 2"
click_on "Mesa 2"
click_on "Mesa 2"
wait_for "Bollería"
click_on "Cafés"
wait_for "Cortado"
click_on "Cortado"
wait_for "Quantity"
click_on "+  ]"
sleep 0.6  # no double click: two clicks
click_on "+  ]"
wait_for "Amount        3.90"
click_on "-  ]"
wait_for "Amount        2.60"
click_on "[ OK ]" 2
wait_gone "Quantity"
wait_for "Espresso doppio"
tmux send-keys -t $session Escape
wait_for "Bollería"
tmux send-keys -t $session Escape
wait_for "Close day"
# The day totals fit the report window: the takings and the totals are there at once.
click_on "Totals"
wait_for "Day totals"
wait_for "Takings"
wait_for "Total takings"
tmux send-keys -t $session Escape
wait_for "Close day"
tmux send-keys -t $session Escape
wait_for "exit=0"
grep -qF "Cortado" "$app2/lins_session.bin" || fail "the line entered by clicks is kept"

if [ $failures -ne 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "terminal under tmux: all passed"
