#!/bin/sh
# Two kt7sim processes hold one game in lockstep over loopback: a host
# playing KEL and a joiner playing MIR whose orders (ORDERS) switch automatic
# merchant sending off for MIR, and forged, for KEL. Each in its own copy of
# DATA, both for DAYS days. MIR's switch must execute on both machines (both
# saves hold the flag cleared for MIR); the host must refuse the forgery once,
# naming the rule, so KEL's flag stays on on both; the hash logs must be the
# same.
# usage: AutoSendNetwork.sh KT7SIM DATA WORK ORDERS DAYS
set -u
kt7sim=$1 data=$2 work=$3 orders=$4 days=$5

script_name="automatic merchants over the network"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines host client

start_host --play KEL --players 2 --days "$days" --hash-log host.hash --save host.kt7 --debug-log host-debug.log

"$kt7sim" --world client --join "127.0.0.1:$port" --play MIR --days "$days" --orders "$orders" \
    --hash-log client.hash --save client.kt7 --debug-log client-debug.log >client.out 2>&1 &
client_pid=$!

finish_in_step "$days"

# A country's automatic-sending row (CRLF lines) in a save.
auto_send() {
    awk -v tag="$2" '{ sub(/\r$/, "") } $0 == tag "={" { inside = 1; next }
         inside && /^[A-Z][A-Z][A-Z]={$/ { exit }
         inside && /^    auto_send_merchants=/ { print; exit }' "$1"
}
for side in host client; do
    [ "$(auto_send "$side.kt7" MIR)" = "    auto_send_merchants=no" ] ||
        fail "MIR's automatic sending is still on in the $side's save: $(auto_send "$side.kt7" MIR)"
    [ "$(auto_send "$side.kt7" KEL)" = "    auto_send_merchants=yes" ] ||
        fail "the forged switch reached KEL in the $side's save: $(auto_send "$side.kt7" KEL)"
done
refused=$(grep -c "Refused order auto_send_merchants from machine 2: only the machine whose player holds KEL may send it" \
    host-debug.log)
[ "$refused" -eq 1 ] || fail "the host refused the forgery $refused times, not once: $(grep "Refused order" host-debug.log)"
echo "automatic merchants over the network: $days days in step, MIR's switch on both machines, the forgery refused"
