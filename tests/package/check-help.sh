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
PATH=$work/viewer:$PATH XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb \
    "$work/root/usr/bin/vertebra" >"$work/program.log" 2>&1 &
program=$!
window=$(LC_ALL=C.UTF-8 timeout 60 xdotool search --sync --onlyvisible \
    --name "Установление половой принадлежности" | head -n 1)
xdotool windowfocus --sync "$window"
xdotool key F1
tries=0
while [ ! -s "$work/opened.txt" ] && [ "$tries" -lt 300 ]; do sleep 0.1; tries=$((tries + 1)); done
kill -0 "$program" || { echo "the program ended at F1"; cat "$work/program.log"; exit 1; }
# The first cell kept the focus: Esc there ends the program, with status 0.
xdotool key Escape
wait "$program"
PRESS
xvfb-run -a -s "-screen 0 1280x1024x24" sh "$work/press-f1.sh" "$work"
opened=$(cat "$work/opened.txt" 2>/dev/null || true)
case "$opened" in
    "$guide" | "file://$guide") echo "F1 opened $opened" ;;
    *) echo "F1 handed the viewer '$opened', not $guide"; cat "$work/program.log"; exit 1 ;;
esac
rm -rf "$work"
