#!/bin/sh
# F1 in the program started from the deployed Windows folder, under Wine on the tests' display:
# with .pdf files given to a viewer of the test's own (the shell's association, as Windows has
# it), F1 must hand it the folder's guide, and the window must go on.
#   help-deployed.sh FOLDER WORK     (WINEPREFIX and VERTEBRA_TEST_DISPLAY_FILE from the caller)
set -eu
folder=$(cd "$1" && pwd)
work=$2
DISPLAY=:$(cat "$VERTEBRA_TEST_DISPLAY_FILE")
export DISPLAY
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
opened=$work/opened.txt
[ -f "$folder/user-guide.ru.pdf" ] || { echo "the folder has no user-guide.ru.pdf"; exit 1; }

# The test's viewer writes the file it is given; the association is taken away at the end.
wine reg add 'HKCR\.pdf' /ve /d VertebraTestViewer /f >/dev/null 2>&1
wine reg add 'HKCR\VertebraTestViewer\shell\open\command' /ve \
    /d "cmd.exe /c echo %1> $(winepath -w "$opened")" /f >/dev/null 2>&1
trap 'wine reg delete "HKCR\VertebraTestViewer" /f >/dev/null 2>&1; wine reg delete "HKCR\.pdf" /f >/dev/null 2>&1' EXIT

cd "$folder"
wine ./vertebra.exe >"$work/program.log" 2>&1 &
program=$!
window=
tries=0
while [ -z "$window" ] && [ "$tries" -lt 600 ]; do
    kill -0 "$program" 2>/dev/null || { echo "the program ended before its window:"; cat "$work/program.log"; exit 1; }
    window=$(xdotool search --onlyvisible --classname vertebra.exe 2>/dev/null | head -n 1)
    [ -n "$window" ] || { sleep 0.2; tries=$((tries + 1)); }
done
[ -n "$window" ] || { echo "no window"; kill "$program"; exit 1; }
xdotool windowfocus --sync "$window"
xdotool key F1
tries=0
while [ ! -s "$opened" ] && [ "$tries" -lt 300 ]; do sleep 0.1; tries=$((tries + 1)); done
kill -0 "$program" 2>/dev/null || { echo "the program ended at F1"; cat "$work/program.log"; exit 1; }
# The viewer's console may hold the focus now: the program, which this test started, is ended
# by its id.
kill "$program"
wait "$program" 2>/dev/null || true
got=$(tr -d '\r"' <"$opened" 2>/dev/null | sed 's/ *$//' || true)
want=$(winepath -w "$folder/user-guide.ru.pdf")
[ "$got" = "$want" ] || { echo "F1 handed the viewer '$got', not $want"; exit 1; }
echo "F1 opened $got"
rm -rf "$work"
