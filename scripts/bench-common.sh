# Shared by the small benchmark scripts (sourced, not run): a private Wine session with
# everything in it (Xvfb, the prefix's wineserver, every Wine process) pinned to one
# processor, since each window query is a round trip to the wineserver and a split across
# processors would time the scheduler instead. ORVANE_BENCH_CPU picks the processor
# (default 0), so that two benchmarks can run side by side on a machine of two.
bench_cpu=${ORVANE_BENCH_CPU:-0}

# bench_run NAME EXE [ARGS...]: runs a benchmark program in a fresh pinned session; its
# Markdown report (between REPORT-BEGIN and REPORT-END) ends up in $bench_report, its
# progress lines are shown. Exits when the program did not finish.
bench_run() {
  local name=$1 exe=$2
  shift 2
  local session raw
  session=$(mktemp -d "${TMPDIR:-/tmp}/orvane-$name.XXXXXX")
  raw="$session.out"
  bench_started=$(date +%s)
  bench_load_before=$(cut -d' ' -f1-3 /proc/loadavg)
  taskset -c "$bench_cpu" scripts/wine-session start "$session" >/dev/null
  taskset -c "$bench_cpu" scripts/wine-exec "$session" "$exe" "$@" >"$raw" 2>"$session/err" || true
  grep -aE '^(progress|orvane_bench)' "$session/err" | tr -d '\r' || true
  bench_wine_version=$(. "$session/env" && wine --version 2>/dev/null || echo unknown)
  scripts/wine-session stop "$session"
  bench_elapsed=$(($(date +%s) - bench_started))
  bench_load_after=$(cut -d' ' -f1-3 /proc/loadavg)
  if ! grep -aq '^REPORT-END' "$raw"; then
    echo "$name: the benchmark did not finish; its output:" >&2
    cat "$raw" >&2
    rm -f "$raw"
    exit 1
  fi
  bench_report=$(sed -n '/^REPORT-BEGIN/,/^REPORT-END/p' "$raw" | sed '1d;$d' | tr -d '\r')
  rm -f "$raw"
}

# The lines every report ends with: when, where, and how to run it again.
bench_footer() {
  local cpu
  cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
  echo "- Date: $(date -u '+%Y-%m-%d %H:%M UTC'); the run took ${bench_elapsed} s; ${bench_wine_version}."
  echo "- Machine: $(nproc) shared cores (${cpu:-unknown CPU}); other jobs may run beside it: load"
  echo "  average (1, 5, 15 min) ${bench_load_before} at the start, ${bench_load_after} at the end."
  echo "- The whole session (Xvfb, the prefix's wineserver, every Wine process) ran on processor ${bench_cpu}."
  echo "- Reproduce: \`$1\` from the repository root (it builds the mingw64 preset first)."
}
