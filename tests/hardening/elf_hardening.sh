#!/usr/bin/env bash
# Reads one hardening property of a built executable back from its ELF headers.
# Usage: elf_hardening.sh PROPERTY EXECUTABLE
# Exits 0 when the executable has the property, 1 when it lacks it, 77 when the
# property does not apply to this build (ctest reports that as skipped).
set -euo pipefail

property=$1
elf=$2
readelf=${READELF:-readelf}
objdump=${OBJDUMP:-objdump}

lacks() {
    echo "$elf: $*" >&2
    exit 1
}

# Each tool's whole output is taken first and searched after: a search that stops
# at its first match would otherwise cut the tool off, and fail the pipeline.
has() {
    grep -Eq "$1" <<<"$2"
}

# Names of the functions the executable takes from shared libraries.
imports() {
    local symbols
    symbols=$("$readelf" --dyn-syms -W "$elf")
    awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }' <<<"$symbols"
}

case $property in
    pie)
        has '^ *Type: +DYN' "$("$readelf" -h "$elf")" || lacks "not position-independent (type is not DYN)"
        # A shared library is DYN too; an executable built as PIE says so in FLAGS_1.
        has '\(FLAGS_1\).*\bPIE\b' "$("$readelf" -d "$elf")" || lacks "FLAGS_1 does not carry PIE"
        ;;
    relro)
        has '^ *GNU_RELRO ' "$("$readelf" -l -W "$elf")" || lacks "no GNU_RELRO segment"
        ;;
    bind_now)
        # Without immediate binding the GOT stays writable and RELRO is only partial.
        has '\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b' "$("$readelf" -d "$elf")" ||
            lacks "symbols are bound lazily (no BIND_NOW, no FLAGS_1 NOW)"
        ;;
    stack_protector)
        has '^__stack_chk_fail$' "$(imports)" || lacks "does not import __stack_chk_fail"
        ;;
    fortify)
        # Only an optimised build is fortified: glibc needs the optimiser's object sizes.
        [[ ${3:-} == optimised ]] || exit 77
        names=$(imports)
        checked=$(grep -E '^__[a-z0-9_]+_chk$' <<<"$names" | grep -vx '__stack_chk_fail' || true)
        [[ -n $checked ]] || lacks "imports no checked libc call (__*_chk)"
        # With _FORTIFY_SOURCE=2 every formatted print becomes its checked form,
        # whatever the compiler knows of the buffer; a plain one left over was
        # compiled without the checks.
        plain=$(grep -Ex 'v?(f|s|sn|d|as)?printf' <<<"$names" || true)
        [[ -z $plain ]] || lacks "imports unchecked formatted output: ${plain//$'\n'/ }"
        echo "checked calls imported: ${checked//$'\n'/ }"
        ;;
    cf_protection)
        # Only where the compiler has -fcf-protection: the landing pad that indirect
        # branch tracking needs opens main.
        [[ ${3:-} == supported ]] || exit 77
        code=$("$objdump" -d --no-show-raw-insn --disassemble=main "$elf")
        first=$(awk '/<main>:$/ { getline; print $2; exit }' <<<"$code")
        [[ $first == endbr64 || $first == endbr32 ]] ||
            lacks "main does not open with an endbr landing pad (first instruction: ${first:-none})"
        ;;
    *)
        echo "unknown property: $property" >&2
        exit 2
        ;;
esac
