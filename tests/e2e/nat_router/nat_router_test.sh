#!/usr/bin/env bash
# The plug-in's NAT test behind a Linux router of a chosen kind, all inside
# network namespaces made for this run:
#
#   client 10.19.0.2 --- 10.19.0.1 router 198.51.100.1 --- 198.51.100.2 / .3 stund
#
# usage: nat_router_test.sh PROBE KIND
#   KIND: full-cone | restricted-cone | port-restricted | symmetric
# Exits 77 (skipped) where namespaces or iptables cannot be used here.
set -euo pipefail

probe=$1
kind=$2

skip() {
  echo "SKIP: $*"
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

case $kind in
full-cone) expected="2|3|STUN determined active p2p (independent filter)" ;;
restricted-cone) expected="3|2|STUN determined passive p2p (dependent filter)" ;;
port-restricted) expected="4|2|STUN determined passive p2p (port dependent filter)" ;;
symmetric) expected="5|2|STUN determined passive p2p (dependent mapping)" ;;
*) fail "unknown router kind '$kind'" ;;
esac

[ -x "$probe" ] || fail "no probe program at $probe"
[ "$(id -u)" -eq 0 ] || skip "network namespaces and iptables need root (CAP_NET_ADMIN)"
command -v ip >/dev/null || skip "ip (iproute2) is not installed"
command -v iptables >/dev/null || skip "iptables is not installed (scripts/setup installs it)"
command -v stund >/dev/null || fail "stund is not installed (scripts/setup installs stun-server)"

tag="xwnat-$$-$RANDOM"
cli="$tag-cli"
rtr="$tag-rtr"
pub="$tag-pub"
made=()
stund_pid=
work=$(mktemp -d)

cleanup() {
  if [ -n "$stund_pid" ]; then
    kill "$stund_pid" 2>/dev/null || true
    wait "$stund_pid" 2>/dev/null || true
  fi
  # Anything still running in our namespaces was started here; deleting a
  # namespace also removes the veth ends inside it.
  for ns in "${made[@]}"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do
      kill -KILL "$pid" 2>/dev/null || true
    done
    ip netns del "$ns" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

in_ns() {
  local ns=$1
  shift
  ip netns exec "$ns" "$@"
}

for ns in "$cli" "$rtr" "$pub"; do
  ip netns add "$ns" 2>"$work/err" || skip "cannot create a network namespace: $(cat "$work/err")"
  made+=("$ns")
  ip -n "$ns" link set lo up
done
in_ns "$rtr" iptables -L -n >/dev/null 2>"$work/err" ||
  skip "iptables does not work inside a network namespace: $(cat "$work/err")"

# The veth pairs are made inside the namespaces, so the host's own network
# never sees them.
ip -n "$cli" link add c0 type veth peer name r0 netns "$rtr"
ip -n "$rtr" link add r1 type veth peer name p0 netns "$pub"
ip -n "$cli" addr add 10.19.0.2/24 dev c0
ip -n "$rtr" addr add 10.19.0.1/24 dev r0
ip -n "$rtr" addr add 198.51.100.1/24 dev r1
ip -n "$pub" addr add 198.51.100.2/24 dev p0
ip -n "$pub" addr add 198.51.100.3/24 dev p0
for link in "$cli c0" "$rtr r0" "$rtr r1" "$pub p0"; do
  set -- $link
  ip -n "$1" link set "$2" up
done
ip -n "$cli" route add default via 10.19.0.1
in_ns "$rtr" sysctl -qw net.ipv4.ip_forward=1

ipt() { in_ns "$rtr" iptables "$@"; }
ipt -P FORWARD DROP
ipt -A FORWARD -i r1 -o r0 -m conntrack --ctstate ESTABLISHED,RELATED -j ACCEPT
case $kind in
full-cone)
  # Every mapping is open to anyone: inbound UDP goes to the client's port.
  ipt -t nat -A POSTROUTING -o r1 -j MASQUERADE
  ipt -t nat -A PREROUTING -i r1 -p udp -d 198.51.100.1 -j DNAT --to-destination 10.19.0.2
  ipt -A FORWARD -i r0 -o r1 -j ACCEPT
  ipt -A FORWARD -i r1 -o r0 -p udp -j ACCEPT
  ;;
restricted-cone)
  # As full cone, but inbound only from addresses the client has sent to,
  # whatever their port.
  ipt -t nat -A POSTROUTING -o r1 -j MASQUERADE
  ipt -t nat -A PREROUTING -i r1 -p udp -d 198.51.100.1 -j DNAT --to-destination 10.19.0.2
  ipt -A FORWARD -i r0 -o r1 -m recent --name xwnat_sent --rdest --set -j ACCEPT
  ipt -A FORWARD -i r1 -o r0 -p udp -m recent --name xwnat_sent --rsource --rcheck -j ACCEPT
  ;;
port-restricted)
  # Linux's own behaviour: only answers from the exact address and port.
  ipt -t nat -A POSTROUTING -o r1 -j MASQUERADE
  ipt -A FORWARD -i r0 -o r1 -j ACCEPT
  ;;
symmetric)
  # A new public port for each destination, from disjoint ranges.
  ipt -t nat -A POSTROUTING -o r1 -p udp -d 198.51.100.2 -j SNAT --to-source 198.51.100.1:20000-29999
  ipt -t nat -A POSTROUTING -o r1 -p udp -d 198.51.100.3 -j SNAT --to-source 198.51.100.1:30000-39999
  ipt -A FORWARD -i r0 -o r1 -j ACCEPT
  ;;
esac

# Started directly, not through in_ns, so $! is stund itself.
ip netns exec "$pub" stund -h 198.51.100.2 -a 198.51.100.3 -p 3478 -o 3479 >"$work/stund.log" 2>&1 &
stund_pid=$!

# Ready once all four of its sockets are bound (bounded poll, no fixed wait).
bound=0
for _ in $(seq 500); do
  bound=$(in_ns "$pub" ss -Hlun | grep -cE '198\.51\.100\.[23]:347[89]\b' || true)
  [ "$bound" -ge 4 ] && break
  kill -0 "$stund_pid" 2>/dev/null || fail "stund exited: $(cat "$work/stund.log")"
  sleep 0.01
done
[ "$bound" -ge 4 ] || fail "stund did not bind its four sockets within 5 s"

got=$(in_ns "$cli" timeout 30 "$probe" 198.51.100.2:3478 2>"$work/probe.err") ||
  fail "probe failed: $(cat "$work/probe.err")"
if [ "$got" != "$expected" ]; then
  echo "router:" >&2
  ipt -S >&2 || true
  ipt -t nat -S >&2 || true
  echo "probe diagnostics:" >&2
  cat "$work/probe.err" >&2
  fail "$kind NAT: got '$got', expected '$expected'"
fi
echo "$kind NAT: $got"
