#!/bin/sh
# War diplomacy in lockstep over loopback: a host playing KEL with the
# orders in HOST_ORDERS and a joiner playing BRA that accepts every offer,
# each in its own copy of DATA in which Tamsar is under a regent, both for
# DAYS days. The host's own orders reach the ordered stream unchecked, so
# each of its four invalid ones (a vassal's war on a third country, a war on
# the rebels, a regent's war, a peace naming a bystander's province) must be
# refused on both machines; Dravesh's war on Braskar must be declared, and
# its white peace, whose terms carry a negative treasury, must be read with
# no money in it, accepted by Braskar's player and carried out on both
# machines. The hash logs must be the same and neither machine may find the
# games out of step.
# usage: WarLoopback.sh KT7SIM DATA WORK HOST_ORDERS DAYS
set -u
kt7sim=$1 data=$2 work=$3 host_orders=$4 days=$5
refused=4

script_name="war loopback"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines host client

# The default world has no regency: Tamsar's history gives it one at the start.
for side in host client; do
    history="$side/history/countries/TAM - Tamsar.txt"
    [ -f "$history" ] || fail "no history for Tamsar in $side"
    printf '1411.4.1 = {\r\n\tmonarch = {\r\n\t\tname = "Orewen Tamsaric"\r\n\t\tadm = 3\r\n\t\tdip = 3\r\n\t\tmil = 3\r\n\t\tregent = yes\r\n\t}\r\n}\r\n' \
        >>"$history"
done

start_host --play KEL --players 2 --days "$days" --orders "$host_orders" --hash-log host.hash --save host.kt7 \
    --events host.events --debug-log host-debug.log

"$kt7sim" --world client --join "127.0.0.1:$port" --play BRA --answer accept --days "$days" \
    --hash-log client.hash --save client.kt7 --events client.events --debug-log client-debug.log >client.out 2>&1 &
client_pid=$!

finish_in_step "$days"
# The host logs its own refused orders as Error lines and its computer
# opponents' as AI lines; the joiner cannot tell the two apart, but refuses
# the very same orders.
own_refused=$(grep -c "^Error\[.*\]: Refused order " host-debug.log)
[ "$own_refused" -eq "$refused" ] ||
    fail "the host refused $own_refused of its own orders, not $refused: $(grep "Refused order" host-debug.log)"
host_invalid=$(grep -c "Atempted to execute invalid order with token" host-debug.log)
for side in host client; do
    if grep -q "Games out of synch" "$side-debug.log"; then fail "the $side found the games out of step"; fi
    invalid=$(grep -c "Atempted to execute invalid order with token" "$side-debug.log")
    [ "$invalid" -eq "$host_invalid" ] ||
        fail "the $side refused $invalid orders, the host $host_invalid: $(grep "Atempted" "$side-debug.log")"
    executed=$(grep " diplomacy " "$side.events")
    for action in "declarewar DRV BRA 0" "requestpeace DRV BRA 0" "requestpeace DRV BRA 2"; do
        [ "$(echo "$executed" | grep -c " diplomacy $action\$")" -eq 1 ] ||
            fail "the $side did not execute \"$action\" once: $executed"
    done
    if echo "$executed" | grep -q -e " diplomacy declarewar ORH" -e " diplomacy declarewar TAM" -e " declarewar HOL REB"; then
        fail "an invalid war was declared on the $side: $executed"
    fi
    flat=$(tr -d '\r' <"$side.kt7" | tr '\n' ' ')
    echo "$flat" | grep -q 'regent=yes' || fail "no regent in the $side's save"
    # The war declared on the third day is over: a previous war both left.
    war=$(tr -d '\r' <"$side.kt7" | awk '/^(active|previous)_war=\{/ { block = $0; inside = 1; next }
        inside { block = block " " $0 }
        inside && /^\}/ { inside = 0; if (block ~ /1411\.4\.3=\{ *add_attacker="DRV"/) print block }')
    echo "$war" | grep -q '^previous_war=.*rem_defender="BRA".*rem_attacker="DRV"' ||
        fail "Dravesh's war on Braskar did not end in peace on the $side: $war"
    # The negative treasury was read as none: neither side booked peace money
    # (the ledger's income 11 and expense 22 this year).
    for tag in DRV BRA; do
        money=$(tr -d '\r' <"$side.kt7" | awk -v tag="$tag" '$0 == tag "={" { in_tag = 1 } in_tag && /^}/ { in_tag = 0 }
            in_tag && /^        income=\{/ { row = "income"; next } in_tag && /^        expense=\{/ { row = "expense"; next }
            row == "income" { print $12; row = "" } row == "expense" { print $23; row = "" }')
        [ "$money" = "0.000
0.000" ] || fail "$tag booked peace money on the $side: $money"
    done
done
if grep -q "COMMAND LOST!" host-debug.log; then fail "the host dropped an order of its own: $(grep "COMMAND LOST!" host-debug.log)"; fi
echo "war loopback: $days days in step, $refused invalid orders refused on both machines, the peace carried out"
