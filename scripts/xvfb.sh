# Sourced by the scripts that run programs on a private X server.
# start_xvfb WxH FILE [SCREENS]: starts a virtual X server of that size (24-bit colour; with
# SCREENS, that many X screens of it, one per monitor) that picks a free display itself and
# writes its number to FILE; once it answers, DISPLAY names it and xvfb_pid is its process
# (the caller's clean-up ends it). Fails after 10 s.
start_xvfb() {
  local size=$1 file=$2 screens=() _ i
  for ((i = 0; i < ${3:-1}; i++)); do screens+=(-screen "$i" "${size}x24"); done
  Xvfb -displayfd 3 "${screens[@]}" -nolisten tcp -br -noreset 3>"$file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do [ -s "$file" ] && break; sleep 0.05; done
  [ -s "$file" ] || { echo "$(basename "$0"): Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$(head -n1 "$file")
}
