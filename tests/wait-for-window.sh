# Sourced by the tests that drive a program's window on an X display.
# wait_for_window PROGRAM LOG SECONDS FIND [DESCRIBE]: sets `window` to the first id that the
# command FIND prints, asking again while the process PROGRAM (its output in LOG) runs. A program
# that ends first, or shows no such window within SECONDS, fails the test at once with the
# reason (DESCRIBE, when given, tells what windows there are), never by the test's time limit.
wait_for_window() {
    _program=$1 _log=$2 _deadline=$(($(date +%s) + $3)) _find=$4 _describe=${5:-}
    window=
    while [ -z "$window" ]; do
        if ! kill -0 "$_program" 2>/dev/null; then
            _status=0
            wait "$_program" || _status=$?
            echo "the program ended with status $_status before it showed its window:"
            cat "$_log"
            exit 1
        fi
        window=$($_find | head -n 1)
        [ -z "$window" ] || break
        if [ "$(date +%s)" -ge "$_deadline" ]; then
            echo "the program shows no window within $3 s"
            [ -z "$_describe" ] || $_describe
            kill "$_program"
            cat "$_log"
            exit 1
        fi
        sleep 0.2
    done
}
