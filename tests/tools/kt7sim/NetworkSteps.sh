# The steps the networked kt7sim scripts share (sourced; the script sets
# kt7sim, data, work and script_name).

# Stops every machine the script started and not yet waited for.
stop_machines() {
    for pid in ${host_pid:-} ${client_pid:-} ${late_pid:-}; do kill "$pid" 2>/dev/null; done
}
# On every way out, a test's time-out among them: no machine outlives the
# script to load the machine the next tests run on.
trap stop_machines EXIT
trap 'stop_machines; exit 1' INT TERM

# Stops every machine the script started and fails with the message.
fail() {
    echo "$script_name: $*" >&2
    stop_machines
    exit 1
}

# A copy of the world for each machine named, in a fresh work folder, without
# what a run writes there; the shell then works in that folder.
lay_out_machines() {
    rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"
    for machine in "$@"; do
        cp -r "$data" "$work/$machine" || fail "cannot copy $data"
        rm -rf "$work/$machine/logs" "$work/$machine/map/cache" "$work/$machine/save games" \
            "$work/$machine/kt7game.lock" "$work/$machine"/settings.txt* \
            "$work/$machine"/gfx/flags/flagfiles.*
    done
    cd "$work" || fail "cannot enter $work"
}

# Polls (every 0.1 s, at most the seconds given) until the file holds the
# text; false when it never does.
wait_for() {
    tries=$(($2 * 10))
    while [ "$tries" -gt 0 ]; do
        grep -q "$3" "$1" 2>/dev/null && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

# The host in the machine folder "host" on a free loopback port, with the
# options given, its output in host.out; sets host_pid and port.
start_host() {
    "$kt7sim" --world host --host 0 "$@" >host.out 2>&1 &
    host_pid=$!
    wait_for host.out 120 "Hosting on 127.0.0.1:" || fail "the host never said where it hosts: $(cat host.out)"
    port=$(sed -n 's/^Hosting on 127\.0\.0\.1:\([0-9]*\).*/\1/p' host.out | head -n 1)
    [ -n "$port" ] || fail "no port in: $(cat host.out)"
}

# Waits for the joiner and then the host started as client_pid and
# host_pid; both must end well, and their hash logs (host.hash, client.hash)
# hold the same line for each of the days given.
finish_in_step() {
    wait "$client_pid"
    client_code=$?
    wait "$host_pid"
    host_code=$?
    client_pid= host_pid=
    [ "$host_code" -eq 0 ] || fail "the host exited with $host_code: $(cat host.out)"
    [ "$client_code" -eq 0 ] || fail "the joiner exited with $client_code: $(cat client.out)"
    lines=$(wc -l <host.hash)
    [ "$lines" -eq "$1" ] || fail "the host's hash log holds $lines lines, not $1"
    cmp -s host.hash client.hash || fail "the hash logs differ: $(diff host.hash client.hash | head -n 4)"
}

# A text save less what each machine holds for itself, as the hash log
# leaves it out: the top level's player and id rows, and in every country's
# block its pending diplomatic actions and slider locks.
strip_local() {
    awk '
        BEGIN {
            n = split("royal_marriage declarewar requestpeace allianceaction embargoaction tradeagreementaction " \
                      "annexationaction vassalaction guaranteeaction warningaction milaccess offermilaccess " \
                      "insultaction giftaction claimaction callaction offerloan warsubsidy sellprov open_market " \
                      "call_crusade_action excommunicate_action slider_locks", keys, " ")
            for (i = 1; i <= n; i++) machine[keys[i]] = 1
        }
        { sub(/\r$/, "") }
        # A left-out block ends where its braces close (a list closes on
        # the line of its items).
        depth > 0 { line = $0; depth += gsub(/\{/, "", line) - gsub(/\}/, "", line); next }
        /^player=/ { next }
        /^id=\{$/ { depth = 1; next }
        /^[A-Z][A-Z][A-Z]=\{$/ { country = 1; print; next }
        /^[^ ]/ { country = 0 }
        country && /^    [a-z_]+=/ {
            key = substr($0, 5)
            sub(/=.*/, "", key)
            if (key in machine) {
                line = $0
                depth = gsub(/\{/, "", line) - gsub(/\}/, "", line)
                next
            }
        }
        { print }
    ' "$1"
}
