#!/bin/sh
# The plug-in exports its three entry points and nothing else of its own.
set -eu
symbols=$(nm -D --defined-only "$1" | awk '{print $3}' | grep -v -E '^(_edata|_end|__bss_start|_init|_fini)$' | sort)
expected=$(printf '%s\n' DBSync Ex_F_RelAcompanhamentoAdiantFornec LibExit)
if [ "$symbols" != "$expected" ]; then
  echo "exported symbols differ:"; echo "$symbols"; exit 1
fi
echo "exports: $(echo $symbols)"
