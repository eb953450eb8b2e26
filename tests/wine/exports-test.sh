#!/usr/bin/env bash
# unrar.dll exports the seven entry points under their plain names and
# nothing else, in the 32-bit build (stdcall symbols behind them, mapped by
# unrar.def: a function of another convention would not link) and in the
# 64-bit one alike, so one caller's GetProcAddress finds them in either.
#   exports-test.sh OBJDUMP UNRAR.dll
set -euo pipefail
objdump=$1 module=$2
expected="RARCloseArchive RAROpenArchiveEx RARProcessFile RARReadHeader RARReadHeaderEx RARSetCallbackEx RARVolumeName"
names=$("$objdump" -p "$module" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
        sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort | tr '\n' ' ')
[ "${names% }" = "$expected" ] || { echo "$module exports: ${names:-nothing}; expected: $expected" >&2; exit 1; }
echo "$module exports exactly: $expected"
