# Sourced by the scripts that run programs on a private X server.
# start_xvfb WxH FILE: starts a virtual X server of that size (24-bit colour) that picks a
# free display itself and writes its number to FILE; once it answers, DISPLAY names it and
# xvfb_pid is its process (the caller's clean-up ends it). Fails after 10 s.
start_xvfb() {
  local size=$1 file=$2 _
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -br -noreset 3>"$file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do [ -s "$file" ] && break; sleep 0.05; done
  [ -s "$file" ] || { echo "$(basename "$0"): Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$(head -n1 "$file")
}
