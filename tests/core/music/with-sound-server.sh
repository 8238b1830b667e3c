#!/usr/bin/env bash
# with-sound-server.sh PROGRAM [ARGS...]: runs a test program (under Wine, through the
# cross build's emulator) beside a private PulseAudio server with one null sink, whose
# monitor is recorded for the whole run. The program finds the server in PULSE_SERVER and
# the recording (raw mono s16le at 44100 Hz) in PLUME_SOUND_RECORDING. Without a server the
# program runs alone, and its sound tests skip.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/plume-sound-XXXXXX")
server=""
recorder=""
finish() {
  [ -n "$recorder" ] && kill -INT "$recorder" 2>/dev/null && wait "$recorder" 2>/dev/null
  [ -n "$server" ] && kill -TERM "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap finish EXIT

mkdir -m 700 "$dir/run"
socket=$dir/run/native
XDG_RUNTIME_DIR=$dir/run HOME=$dir pulseaudio --daemonize=no --exit-idle-time=-1 -n --system=false \
  --use-pid-file=false -L "module-null-sink sink_name=plume_sink" \
  -L "module-native-protocol-unix socket=$socket auth-anonymous=1" >"$dir/pulseaudio.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  if pactl --server="unix:$socket" info >/dev/null 2>&1; then
    export PULSE_SERVER="unix:$socket" PLUME_SOUND_RECORDING="$dir/monitor.raw"
    parec --server="$PULSE_SERVER" --device=plume_sink.monitor --raw --format=s16le --rate=44100 --channels=1 \
      --latency-msec=20 >"$PLUME_SOUND_RECORDING" 2>"$dir/parec.log" &
    recorder=$!
    break
  fi
  sleep 0.1
done
"$@"
exit $?
