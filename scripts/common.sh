# Shared by the scripts: paths, ccache settings and the build step.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZAV_BUILD_DIR:-$ROOT/build}"

# ccache keyed on paths relative to the checkout, so a fresh clone in another
# folder reuses what the last build compiled.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

jobs() { nproc 2>/dev/null || echo 2; }

zav_build() {
  local gen=()
  command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
  if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
  # The compiler's CPU time (user and system, every job) goes to
  # ZAV_BUILD_TIMES when it names a file.
  if [ -n "${ZAV_BUILD_TIMES:-}" ] && [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%U %S' -o "$ZAV_BUILD_TIMES" cmake --build "$BUILD_DIR" --parallel "$(jobs)"
  else
    cmake --build "$BUILD_DIR" --parallel "$(jobs)"
  fi
}

# Hits and compilations of the compiler cache since its statistics were
# last zeroed, as "hits/calls (percent)".
zav_cache_rate() {
  command -v ccache >/dev/null 2>&1 || { echo "sin ccache"; return; }
  ccache --print-stats 2>/dev/null | awk -F'\t' '
    $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hits += $2 }
    $1 == "cache_miss" { misses += $2 }
    END { calls = hits + misses; printf "%d/%d (%.0f %%)", hits, calls, calls ? 100 * hits / calls : 0 }'
}
