#!/usr/bin/env bash
# usage: tests/readme_host.sh BUILD_DIRECTORY
set -euo pipefail
readme=$(cd "$(dirname "$0")/.." && pwd)/README.md
prefix=$1/scratch/installed
rm -rf "$prefix"
cmake --install "$1" --prefix "$prefix" >/dev/null
cd "$prefix"

sed -n '/^```c$/,/^```$/{/^```/d;p}' "$readme" >host.c
gcc -m32 -Wall -Wextra -Werror host.c -Iinclude -Llib -lmachine -Wl,-rpath,"$prefix/lib" -o host
for host in ./host bin/orvo; do
    [[ $("$host" "$1/examples/hello.ovx") == "Hello from Orvo!"* ]]
done
