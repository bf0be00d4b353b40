#!/bin/sh
# F1 in the installed program, as a user presses it on a desktop: the program from the unpacked
# package on a virtual X display, with a viewer of the test's own in place of the desktop's
# xdg-open; F1 must hand it the installation's guide, and the window must go on.
#   check-help.sh BUILD
set -eu
build=$1
work=$build/help-work
rm -rf "$work"
mkdir -p "$work/viewer" "$work/runtime"
chmod 700 "$work/runtime"
dpkg-deb -x "$(ls "$build"/vertebra_*.deb)" "$work/root"
guide=$work/root/usr/share/doc/vertebra/user-guide.ru.pdf
[ -f "$guide" ] || { echo "the package has no guide at $guide"; exit 1; }
cat >"$work/viewer/xdg-open" <<VIEWER
#!/bin/sh
printf '%s\n' "\$@" >"$work/opened.txt"
VIEWER
chmod +x "$work/viewer/xdg-open"

cat >"$work/press-f1.sh" <<'PRESS'
set -eu
work=$1
. "$2"
PATH=$work/viewer:$PATH XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb \
    "$work/root/usr/bin/vertebra" >"$work/program.log" 2>&1 &
program=$!
# The program's window, by the process that shows it, then its title compared here: xdotool's
# own search by name matches a pattern through the X locale, and on a bare Debian it found
# nothing while the window was there. A program that ends first, shows no such window or does
# not take the focus fails at once with the reason, never by the test's time limit.
title="Установление половой принадлежности I поясничного позвонка"
titled() {
    for candidate in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
        [ "$(xdotool getwindowname "$candidate" 2>/dev/null)" != "$title" ] || echo "$candidate"
    done
}
windows_of_program() {
    echo "titled \"$title\"; the program's windows:"
    for candidate in $(xdotool search --pid "$program" 2>/dev/null); do
        echo "  $candidate \"$(xdotool getwindowname "$candidate" 2>/dev/null)\""
    done
}
wait_for_window "$program" "$work/program.log" 30 titled windows_of_program
timeout 20 xdotool windowfocus --sync "$window" ||
    { echo "the window $window did not take the focus"; kill "$program"; exit 1; }
xdotool key F1
tries=0
while [ ! -s "$work/opened.txt" ] && [ "$tries" -lt 300 ]; do sleep 0.1; tries=$((tries + 1)); done
kill -0 "$program" || { echo "the program ended at F1"; cat "$work/program.log"; exit 1; }
# The first cell kept the focus: Esc there ends the program, with status 0.
xdotool key Escape
wait "$program"
PRESS
xvfb-run -a -s "-screen 0 1280x1024x24" sh "$work/press-f1.sh" "$work" \
    "$(cd "$(dirname "$0")/.." && pwd)/wait-for-window.sh"
opened=$(cat "$work/opened.txt" 2>/dev/null || true)
case "$opened" in
    "$guide" | "file://$guide") echo "F1 opened $opened" ;;
    *) echo "F1 handed the viewer '$opened', not $guide"; cat "$work/program.log"; exit 1 ;;
esac
rm -rf "$work"
