#!/usr/bin/env bash
# usage: examples/network.sh FOLDER
#
# Starts the orvo-host in FOLDER on 127.0.0.2, and runs network.ovx against it. What the host and
# its programs write is shown behind its address.
set -euo pipefail
address=127.0.0.2

exec {log}< <(exec "$1/orvo-host" . $address 2>&1)
host=$!
trap 'kill $host' EXIT

# show COUNT: the host's next lines.
show() {
    local line count
    for ((count = 0; count < $1; ++count)); do
        read -r -t 30 -u "$log" line
        echo "[$address] $line"
    done
}

show 1 # it listens
"$1/orvo" network.ovx
show 3 # the end of the remote instance, the traveller's words, and its end
