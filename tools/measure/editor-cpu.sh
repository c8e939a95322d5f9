#!/bin/sh
# The message thread's CPU while the editor's meters and lamp move.
#
#   tools/measure/editor-cpu.sh [BUILD_DIR] [SECONDS]
#
# Starts a private Xvfb (1600 x 1200), a JACK dummy server at 48 kHz / 256 and the application
# with its input unmuted at the default 1000 x 713; jack_metro plays short tones into both inputs
# (so the meters rise and fall) and the footswitch is clicked every 1.5 s (so the lamp steps).
# Over SECONDS (default 10) it reads utime + stime of every thread from /proc/<pid>/task/*/stat
# and prints each thread's share of one core; the message thread is the one whose id is the pid.
# NO_CLICKS=1 leaves the footswitch alone, NO_TONE=1 plays silence instead of the tones.
# The application takes a machine-wide single-instance lock in /var/tmp: run it where no other
# copy runs, for example
#   unshare -m --propagation private sh -c 'mount -t tmpfs none /var/tmp && tools/measure/editor-cpu.sh'
set -eu

BUILD=${1:-build}
SECONDS_TO_MEASURE=${2:-10}
APP=$(cd "$BUILD/bin" && pwd)/torvane-vexa
WORK=$(mktemp -d /tmp/vexa-editor-cpu.XXXXXX)
DISPLAY_NUMBER=$((300 + $$ % 300))
JACK_NAME=vexa-cpu-$$
HZ=$(getconf CLK_TCK)

cleanup()
{
    # One by one, each waited for: a JACK server that does not get to its own clean-up keeps
    # its slot in the machine's JACK registry, and a full registry refuses new servers.
    for pid in ${CLICKER:-} ${METRO:-} ${APP_PID:-} ${JACK_PID:-} ${XVFB:-}; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [ -n "${KEEP:-}" ] && echo "kept $WORK" || rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

mkdir -p "$WORK/home/.config/Tarnwick Digital/Torvane - Vexa"
cat > "$WORK/home/.config/Tarnwick Digital/Torvane - Vexa/Torvane - Vexa.settings" <<EOT
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="shouldMuteInput" val="0"/>
  <VALUE name="audioSetup"><DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system" audioDeviceRate="48000" audioDeviceBufferSize="256"/></VALUE>
</PROPERTIES>
EOT

Xvfb ":$DISPLAY_NUMBER" -screen 0 1600x1200x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
XVFB=$!
JACK_NO_AUDIO_RESERVATION=1 jackd -n "$JACK_NAME" -d dummy -r 48000 -p 256 > "$WORK/jackd.log" 2>&1 &
JACK_PID=$!

export DISPLAY=":$DISPLAY_NUMBER" JACK_DEFAULT_SERVER="$JACK_NAME" JACK_NO_START_SERVER=1

for i in $(seq 1 100); do
    xwininfo -root > /dev/null 2>&1 && jack_lsp > /dev/null 2>&1 && break
    sleep 0.1
done
HOME="$WORK/home" VEXA_NEWS_URL=http://127.0.0.1:9/tw.json "$APP" > "$WORK/app.log" 2>&1 &
APP_PID=$!

for i in $(seq 1 100); do
    jack_lsp 2>/dev/null | grep -q "Torvane - Vexa:in_2" && break
    sleep 0.1
done

[ -n "${NO_TONE:-}" ] && METRO_ARGS=-A0 || METRO_ARGS=-A0.6
jack_metro -n metro -b 300 -f 220 $METRO_ARGS -D 120 > "$WORK/metro.log" 2>&1 &
METRO=$!
sleep 0.5
jack_connect metro:300_bpm "Torvane - Vexa:in_1"
jack_connect metro:300_bpm "Torvane - Vexa:in_2"
jack_connect "Torvane - Vexa:out_1" system:playback_1 2>/dev/null || true

# The window's place, then the footswitch (at 0.26 W, 0.5253 H of the editor).
GEOMETRY=$(xwininfo -root -children | grep '"Torvane - Vexa"' | head -1 | sed 's/.* \([0-9]*\)x\([0-9]*\)+\(-*[0-9]*\)+\(-*[0-9]*\) .*/\1 \2 \3 \4/')
set -- $GEOMETRY
FOOT_X=$(( $3 + $1 * 26 / 100 ))
FOOT_Y=$(( $4 + $2 * 5253 / 10000 ))
echo "window ${1}x${2} at $3,$4"

[ -n "${NO_CLICKS:-}" ] || ( while true; do xdotool mousemove "$FOOT_X" "$FOOT_Y" click 1 mousemove 1590 1190; sleep 1.5; done ) &
CLICKER=$!
sleep 2

snapshot()
{
    for stat in /proc/"$APP_PID"/task/*/stat; do
        # tid, name, utime + stime (fields 14 and 15; the name may hold blanks, so count from the end of it)
        awk '{ line = $0; name = substr (line, index (line, "(") + 1); name = substr (name, 1, index (name, ")") - 1);
               rest = substr (line, index (line, ")") + 2); split (rest, f, " ");
               gsub (/ /, "_", name); print $1, name, f[12] + f[13] }' "$stat"
    done
}

snapshot > "$WORK/before"
START=$(date +%s.%N)
sleep "$SECONDS_TO_MEASURE"
snapshot > "$WORK/after"
END=$(date +%s.%N)
WALL=$(awk -v s="$START" -v e="$END" 'BEGIN { printf "%.3f", e - s }')

echo "thread CPU over $WALL s (percent of one core):"
join "$WORK/before" "$WORK/after" | awk -v hz="$HZ" -v wall="$WALL" -v main="$APP_PID" '
    { ticks = $5 - $3; share = 100 * ticks / hz / wall; total += share;
      printf "  %-8s %-20s %6.2f %%%s\n", $1, $2, share, ($1 == main ? "   <- message thread" : "") }
    END { printf "  whole process            %6.2f %%\n", total }'
