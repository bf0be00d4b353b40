#!/bin/sh
# The Wine tests' machine: a prefix of their own set up as a Russian Windows desktop is (Wine's
# own fonts, Liberation standing in for Arial, Times New Roman and Courier New), one Wine server
# for the whole run, and a virtual display of its own for the programs' windows.
#   wine-fixture.sh start BUILD   the prefix in BUILD/wineprefix, the display's number in
#                                 BUILD/wine-display
#   wine-fixture.sh stop BUILD
# WINEPREFIX and the rest of Wine's environment come from the caller. What stays running must not
# hold the caller's output open: the server, the display and Wine's own processes write to files.
set -eu
action=$1
build=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
display_file=$build/wine-display

stop_display() {
    if [ -f "$build/xvfb.pid" ]; then
        kill "$(cat "$build/xvfb.pid")" 2>/dev/null || true
        rm -f "$build/xvfb.pid" "$display_file"
    fi
}

case "$action" in
stop)
    wineserver -k 2>/dev/null || true
    stop_display
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start|stop BUILD" >&2
    exit 2
    ;;
esac

# Wine's Russian code page comes with LC_ALL; the locale itself, of our own (LOCPATH), lets Wine
# name files in Cyrillic (the installer's shortcut) on the Linux side.
if [ -n "${LOCPATH:-}" ] && [ ! -d "$LOCPATH/ru_RU.UTF-8" ]; then
    mkdir -p "$LOCPATH"
    localedef -i ru_RU -f UTF-8 "$LOCPATH/ru_RU.UTF-8"
fi

# Whatever an earlier run left behind goes first.
wineserver -k 2>/dev/null || true
stop_display
if command -v Xvfb >/dev/null 2>&1; then
    # Xvfb writes the number of the display it took, a free one, once it is ready.
    rm -f "$build/xvfb.fifo" && mkfifo "$build/xvfb.fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$build/xvfb.fifo" \
        </dev/null >"$build/xvfb.log" 2>&1 &
    echo $! >"$build/xvfb.pid"
    read -r number <"$build/xvfb.fifo" || { echo "Xvfb did not start:"; cat "$build/xvfb.log"; exit 1; }
    rm -f "$build/xvfb.fifo"
    echo "$number" >"$display_file"
    DISPLAY=:$number
    export DISPLAY
fi

mkdir -p "$WINEPREFIX"
# Debian's Wine finds its own fonts (fonts-wine) only in the prefix's font folder, where Windows
# keeps its fonts.
{
    wineserver -p &&
        wineboot --init &&
        cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" &&
        wine reg import "$(winepath -w "$here/prefix.reg")"
} </dev/null >"$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log"; exit 1; }
