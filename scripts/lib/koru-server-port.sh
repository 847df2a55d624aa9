# Sourced by the scripts that start koru-server: prints the port it listens
# on once its first line is in LOG (empty after ten seconds without one).
koru_server_port() {
  local log=$1
  for _ in $(seq 1 100); do
    # Only a whole first line: a half-written one would give a cut port number.
    if [ "$(head -n 1 "$log" | wc -l)" -eq 1 ]; then
      head -n 1 "$log" | sed -n 's/^koru-server listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p'
      return
    fi
    sleep 0.1
  done
}
