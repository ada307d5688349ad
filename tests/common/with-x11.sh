#!/bin/sh
# Runs a command on an X server of its own with a real window manager: Xvfb on a display it picks itself
# (tests run in parallel, so no number is guessed) and openbox on it. Both are stopped when the command ends.
# The screen is 1600 x 1000 unless PELICANSTONE_TEST_SCREEN names another size ("1280x800"): placement is
# measured on a large screen and on a small one.
set -u
for tool in Xvfb openbox xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is missing: run scripts/install-deps.sh" >&2
        exit 1
    fi
done
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
stop() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM

# Waits until the check succeeds, as long as the process it waits for still runs.
wait_for() {
    pid=$1
    shift
    while ! "$@" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
}

# Xvfb writes the number of the free display it took to the descriptor once it accepts connections. Two
# servers starting at once may both pick the same free number, and the one that loses exits: the server must
# still answer, and openbox come up on it, else both start again.
screen=${PELICANSTONE_TEST_SCREEN:-1600x1000}
attempt=1
while :; do
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    if wait_for "$xvfb_pid" grep -q '[0-9]' "$work/display"; then
        DISPLAY=":$(tr -dc '0-9' <"$work/display")"
        export DISPLAY
        if kill -0 "$xvfb_pid" 2>/dev/null && xprop -root >/dev/null 2>&1; then
            openbox --sm-disable >"$work/openbox.log" 2>&1 &
            wm_pid=$!
            # The window manager is running once it has put its check window on the root window.
            if wait_for "$wm_pid" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'; then
                break
            fi
        fi
    fi
    if [ "$attempt" -ge 3 ]; then
        echo "Xvfb and openbox did not start:" >&2
        cat "$work/xvfb.log" "$work/openbox.log" >&2 2>/dev/null
        exit 1
    fi
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    wm_pid=""
    xvfb_pid=""
    attempt=$((attempt + 1))
done

QT_QPA_PLATFORM=xcb "$@"
result=$?
exit $result
