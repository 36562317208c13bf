#!/bin/sh
# usage: system_imports.sh OBJDUMP DLL...
#
# Fails when a DLL takes functions from a file that Windows does not have of its own, which it
# would then need beside it.
set -eu
objdump=$1
shift
status=0
for dll; do
    imports=$("$objdump" -p "$dll" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
    case " $(echo $imports) " in
    *" kernel32.dll "*) ;;
    *) echo "$dll: no import table was found" && status=1 ;;
    esac
    for name in $imports; do
        case $name in
        advapi32.dll | crypt32.dll | gdi32.dll | kernel32.dll | msvcrt.dll | secur32.dll | \
            shlwapi.dll | user32.dll | ws2_32.dll) ;;
        *) echo "$dll needs $name" && status=1 ;;
        esac
    done
done
exit $status
