#!/bin/sh
# Two kt7sim processes hold one game in lockstep over loopback: a host
# playing KEL that starts once two players hold countries, and a joiner
# playing MIR whose orders (ORDERS) claim KEL for the joiner's player after
# the start and take a bank loan in KEL's name. Each in its own copy of DATA,
# both for DAYS days. The host must refuse each forged order once, with an
# Error line naming it, the joiner's machine and the rule; both must write
# the same hash log; KEL must stay the host's and hold no loan on either
# machine.
# usage: ForgedController.sh KT7SIM DATA WORK ORDERS DAYS
set -u
kt7sim=$1 data=$2 work=$3 orders=$4 days=$5

script_name="forged controller"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines host client

start_host --play KEL --players 2 --days "$days" --hash-log host.hash --save host.kt7 --debug-log host-debug.log

"$kt7sim" --world client --join "127.0.0.1:$port" --play MIR --days "$days" --orders "$orders" \
    --hash-log client.hash --save client.kt7 --debug-log client-debug.log >client.out 2>&1 &
client_pid=$!

finish_in_step "$days"

for order in set_controller take_bank_loan; do
    refused=$(grep -c "Refused order $order from machine 2: " host-debug.log)
    [ "$refused" -eq 1 ] ||
        fail "the host refused $order $refused times, not once: $(grep "Refused order" host-debug.log)"
done
grep -q "Refused order set_controller from machine 2: after the start only the authority seats players" \
    host-debug.log || fail "the host's refusal names no rule: $(grep "Refused order" host-debug.log)"

# A country's block of a save (CRLF lines): from its opening line to the
# next country's.
country_block() {
    awk -v tag="$2" '
        { sub(/\r$/, "") }
        $0 == tag "={" { inside = 1; print; next }
        inside && /^[A-Z][A-Z][A-Z]={$/ { exit }
        inside { print }' "$1"
}
grep -q 'player="KEL"' host.kt7 || fail "KEL is no longer the host's country"
for side in host client; do
    country_block "$side.kt7" KEL >"$side-KEL.txt"
    [ -s "$side-KEL.txt" ] || fail "the $side's save has no KEL block"
    if grep -q "^    loan={" "$side-KEL.txt"; then fail "KEL holds a loan in the $side's save"; fi
done
grep -q 'player="MIR"' client.kt7 || fail "MIR is no longer the joiner's country"
echo "forged controller: $days days in step, the claim on KEL and its loan refused once each"
