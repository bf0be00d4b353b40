#!/bin/sh
# Runs a Windows program of the build under Wine: on the tests' virtual display when the Wine
# fixture has started one (its number in the file VERTEBRA_TEST_DISPLAY_FILE names).
if [ -n "${VERTEBRA_TEST_DISPLAY_FILE:-}" ] && [ -s "$VERTEBRA_TEST_DISPLAY_FILE" ]; then
    DISPLAY=:$(cat "$VERTEBRA_TEST_DISPLAY_FILE")
    export DISPLAY
fi
exec wine "$@"
