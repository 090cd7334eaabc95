#!/usr/bin/env bash
# Fuzzes the compilers for a bounded time:
#   scripts/fuzz.sh SECONDS [TARGET]
# TARGET is "filter" (the engine's filter and index-key compiler) or
# "formula" (the statements' cell-formula compiler); without one, each runs
# for SECONDS in turn. Installs Debian's clang and its libFuzzer runtime when
# missing, builds the fuzz targets in a build folder of their own (build-fuzz,
# apart from the program's) and runs each from its checked-in corpus. It ends
# with an error on a crash, a hang (an input running past 10 s), a leak or
# running out of memory; the input that did it is left in
# build-fuzz/artifacts. Inputs that reach new code go to
# build-fuzz/corpus-TARGET; copy the worthwhile ones into
# tests/fuzz/corpus/TARGET, whose files the tests replay.
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds="${1:-}"
targets=(filter formula)
if [ -n "${2:-}" ]; then
  targets=("$2")
fi
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ] || ! [[ "${targets[0]}" =~ ^(filter|formula)$ ]]; then
  echo "uso: $0 SEGUNDOS [filter|formula]" >&2
  exit 2
fi

"$ROOT/scripts/install-deps.sh"
PKGS=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Instalando paquetes: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

FUZZ_DIR="${ZAV_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
gen=()
command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
if [ ! -f "$FUZZ_DIR/CMakeCache.txt" ]; then
  cmake -S "$ROOT/tests/fuzz" -B "$FUZZ_DIR" "${gen[@]}" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug
fi
cmake --build "$FUZZ_DIR" --parallel "$(jobs)"

mkdir -p "$FUZZ_DIR/artifacts"
for target in "${targets[@]}"; do
  mkdir -p "$FUZZ_DIR/corpus-$target"
  # New inputs go to the first folder; the checked-in seeds are only read.
  "$FUZZ_DIR/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$FUZZ_DIR/artifacts/" \
    "$FUZZ_DIR/corpus-$target" "$ROOT/tests/fuzz/corpus/$target"
  echo "Fuzzing de $target terminado sin fallas en $seconds s"
done
