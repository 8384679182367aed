#!/usr/bin/env bash
# Runs one fuzz target of tests/fuzz with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer:
#
#   scripts/fuzz.sh TARGET SECONDS [--merge] [-- LIBFUZZER-OPTION...]
#
# Builds build-fuzz/ with clang first (installing clang and libFuzzer when missing). The run
# works on a copy of the target's corpus tests/fuzz/corpus/TARGET/; with --merge the inputs
# that reached new code are added to that corpus afterwards. A finding ends the run with a
# non-zero status; the input that caused it is kept in build-fuzz/findings/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."

# Longest input per target (bytes): enough for a few statements, a DDS member or a settings
# file, short enough to keep each run fast.
declare -A max_len=([clparser]=2048 [sqllexer]=4096 [sqlengine]=2048 [ddscompiler]=8192
                    [aliasfile]=4096 [inifile]=4096 [history]=8192)

usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS [--merge] [-- LIBFUZZER-OPTION...]" >&2
  echo "targets: ${!max_len[*]}" >&2
  exit 2
}

[ $# -ge 2 ] || usage
target=$1
seconds=$2
shift 2
merge=no
extra=()
while [ $# -gt 0 ]; do
  case $1 in
    --merge) merge=yes ;;
    --) shift; extra=("$@"); break ;;
    *) usage ;;
  esac
  shift
done
[ -n "${max_len[$target]:-}" ] && [ -f "tests/fuzz/fuzz_$target.cpp" ] || { echo "unknown target: $target" >&2; usage; }
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "SECONDS must be a positive whole number" >&2; usage; }

ORVESTA_EXTRA_PACKAGES="clang libfuzzer-14-dev" scripts/setup.sh --packages-only

if [ ! -f build-fuzz/CMakeCache.txt ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DORVESTA_FUZZ=ON "${launcher[@]}"
fi
cmake --build build-fuzz --target "fuzz_$target" --parallel "$(nproc)"

corpus=tests/fuzz/corpus/$target
run=build-fuzz/runs/$target
findings=build-fuzz/findings/$target
rm -rf "$run"
mkdir -p "$run/corpus" "$findings"
cp "$corpus"/* "$run/corpus/"
# The target's own files go to a directory of this run, removed with it even after a crash;
# in memory where there is room (/dev/shm), so that the stores' commits wait for no disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=$(mktemp -d /dev/shm/orvesta-fuzz.XXXXXX)
else
  scratch=$(mktemp -d)
fi
trap 'rm -rf "$scratch"' EXIT

dict=()
[ -f "tests/fuzz/$target.dict" ] && dict=(-dict="tests/fuzz/$target.dict")
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
before=$(find "$findings" -type f | wc -l)
status=0
TMPDIR=$scratch "build-fuzz/bin/fuzz_$target" "$run/corpus" -max_total_time="$seconds" \
  -max_len="${max_len[$target]}" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$findings/" "${dict[@]}" "${extra[@]}" || status=$?

if [ "$status" -ne 0 ] || [ "$(find "$findings" -type f | wc -l)" -ne "$before" ]; then
  echo "fuzz.sh: $target found a problem (status $status). Inputs kept in $findings/:" >&2
  ls -t "$findings" >&2
  echo "Replay one with: build-fuzz/bin/fuzz_$target $findings/FILE" >&2
  exit $(( status == 0 ? 1 : status ))
fi
if [ "$merge" = yes ]; then
  TMPDIR=$scratch "build-fuzz/bin/fuzz_$target" -merge=1 -max_len="${max_len[$target]}" "$corpus" "$run/corpus"
  echo "fuzz.sh: new inputs merged into $corpus"
fi
echo "fuzz.sh: $target ran $seconds s without a finding"
