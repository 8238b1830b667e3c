# Sourced by the saver benchmarks: a process's processor time and the counts the saver
# writes to its frame count file ($work/frames, PLUME_FRAME_COUNT_FILE). The saver
# rewrites them after each transition:
#   "frames F transitions T last_transition_ms D transition_cpu_us C pan_frames P pan_cpu_us Q"
# (with a Windows line end from the Windows saver). A wait gives up after a minute plus
# 30 s for each of the run's $transitions.

# Clock ticks a process has run, user and system.
ticks() { local f; read -r -a f < "/proc/$1/stat"; echo $(( f[13] + f[14] )); }
# The counts line as the saver last wrote it; empty before its first.
counts() { local line=""; [ -s "$work/frames" ] && read -r line < "$work/frames"; echo "${line%$'\r'}"; }
# Waits until at least $1 transitions have completed; prints the counts line then.
wait_transitions() {
  local line f limit=$((SECONDS + 60 + 30 * transitions))
  while [ $SECONDS -lt $limit ]; do
    line=$(counts)
    read -r -a f <<< "$line"
    if [ ${#f[@]} -ge 8 ] && [ "${f[3]}" -ge "$1" ]; then echo "$line"; return; fi
    sleep 0.005
  done
  echo "$(basename "$0" .sh): the saver completed no transition in time" >&2
  exit 1
}
