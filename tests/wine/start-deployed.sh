#!/bin/sh
# Starts the program from the deployed Windows folder as a user would, under Wine on the tests'
# display, with nothing of the build on its paths; waits for its window, presses Esc in it, and
# expects it to end with status 0.
#   start-deployed.sh FOLDER       (WINEPREFIX and VERTEBRA_TEST_DISPLAY_FILE from the caller)
set -eu
. "$(dirname "$0")/../wait-for-window.sh"
folder=$(cd "$1" && pwd)
DISPLAY=:$(cat "$VERTEBRA_TEST_DISPLAY_FILE")
export DISPLAY
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
cd "$folder"
wine ./vertebra.exe >"$folder.start.log" 2>&1 &
program=$!
# The program's window, by the class Wine gives the windows of vertebra.exe, then its title. A
# program that ends before it shows one (a library missing from the folder) says why at once, and
# one that shows none says so within a minute.
vertebra_window() { xdotool search --onlyvisible --classname vertebra.exe 2>/dev/null; }
wait_for_window "$program" "$folder.start.log" 60 vertebra_window
title=$(LC_ALL=C.UTF-8 xdotool getwindowname "$window")
echo "window shown: $title"
[ "$title" = "Установление половой принадлежности I поясничного позвонка" ] ||
    { echo "the window's title is not the program's"; kill "$program"; exit 1; }
# The first measurement cell has the focus: Esc there ends the program.
xdotool windowfocus --sync "$window"
xdotool key Escape
status=0
wait "$program" || status=$?
echo "exit status: $status"
[ "$status" -eq 0 ] || { cat "$folder.start.log"; exit 1; }
