#!/usr/bin/env bash
# Starts the window program in a virtual X display, closes its main window as a user would,
# and expects it to end with exit code 0. Exit 77 (skipped) without xvfb-run.
set -u
program="$1"
closer="$2"
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }
export -n QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$0" & pid=$!
    if ! "$1" "Tessaro - " 30; then kill $pid; exit 1; fi
    for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then echo "still running after close"; kill $pid; exit 1; fi
    wait $pid; code=$?
    echo "Tessaro exited with $code"
    exit $code
' "$program" "$closer"
