#!/usr/bin/env bash
# Checks that every ELF program under FOLDER has the hardening readelf can see: it is
# position-independent, has full RELRO (RELRO and BIND_NOW), stack protection and fortified
# calls; and that there are COUNT of them.
#   check-hardening.sh FOLDER COUNT
set -euo pipefail
folder="$1" count="$2"
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
programs=0
while read -r program; do
    readelf -h "$program" >/dev/null 2>&1 || continue
    programs=$((programs + 1))
    name="${program#"$folder/"}"
    readelf -h "$program" | grep -q 'Type: *DYN' || fail "$name is not position-independent"
    readelf -lW "$program" | grep -q GNU_RELRO || fail "$name has no RELRO"
    readelf -dW "$program" | grep -qE 'BIND_NOW|FLAGS.*\bNOW\b' || fail "$name is not bound now"
    symbols="$(readelf --dyn-syms -W "$program")"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$name has no stack protection"
    grep -qE '__[a-z0-9_]+_chk\b' <<<"$symbols" || fail "$name calls no fortified function"
done < <(find "$folder" -type f)
[ "$programs" -eq "$count" ] || fail "$programs programs under $folder, not $count"
exit $((failures > 0))
