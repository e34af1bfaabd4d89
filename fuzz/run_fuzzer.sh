#!/bin/sh
# run_fuzzer.sh TARGET SEEDS WORKDIR [libFuzzer options...]
# Runs a fuzz target on its committed seeds plus the inputs it finds, in a fresh WORKDIR (which
# receives the new inputs and any crash, leak or time-out input). The seeds are never written.
# Fails when the target reports a finding.
set -eu
target=$1 seeds=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$work/corpus"
exec "$target" -artifact_prefix="$work/" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  "$@" "$work/corpus" "$seeds"
