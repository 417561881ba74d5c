#!/usr/bin/env bash
# Measures Korvant against its budgets and prints one table: each measure's
# instruction count (valgrind --tool=callgrind: the same on every run), its
# time (the median of several runs: these machines are noisy) and its
# budget. Exits 1 when a budget is exceeded. Not part of the tests.
#   scripts/bench.sh            the full catalogue and a journal of 20 000 loans
#   scripts/bench.sh --large    a journal of 1 000 000 loans: the loan history and a save
set -euo pipefail
large=0
[ "${1:-}" = --large ] && large=1
cd "$(dirname "$0")/.."
bash scripts/deps.sh valgrind
# Measured as a user runs the program: on an X display (a virtual one of
# 1600x1000 here), not on Qt's offscreen stand-in.
if [ -z "${SKELVORA_BENCH_DISPLAY:-}" ]; then
  exec env SKELVORA_BENCH_DISPLAY=1 xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$@"
fi
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSKELVORA_BENCH=ON -DSKELVORA_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target korvant_bench Korvant >/dev/null
bench=build-bench/bin/korvant_bench
korvant=build-bench/bin/Korvant
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

if [ "$large" = 1 ]; then
  # A lender of many years: the full catalogue and a million loans (about 190 MB).
  "$bench" --write-catalogue "$work/full.fmd" 1999
  "$bench" --write-journal "$work/full.fmd" 1000000
  history=()
  for _ in 1 2 3 4 5; do
    history+=("$("$bench" --history "$work/full.fmd" 2>/dev/null)")
  done
  save=$("$bench" --time journal-save "$work/full.fmd" 2>/dev/null)
  growth=$("$bench" --backup-growth "$work/full.fmd" 2>/dev/null)
  python3 - "$save" "$growth" "${history[@]}" <<'PY'
import sys
save = float(sys.argv[1])
grown, changed = (int(x) for x in sys.argv[2].split())
runs = sorted((tuple(float(x) for x in r.split()[:3]) for r in sys.argv[3:]), key=lambda r: r[0])
ms, added, kept = runs[len(runs) // 2][0], max(r[1] for r in runs), max(r[2] for r in runs)
rows = [
    ("Loan history (Ctrl+H) of 1 000 000 loans, to its table painted", f"{ms:.0f} ms", "≤ 100 ms", ms <= 100),
    ("  memory it adds while open", f"{added:.1f} MiB", "≤ 30 MiB", added <= 30),
    ("  memory still held once it closed", f"{kept:.1f} MiB", "", None),
    ("save: 1999 changed loans into 1 000 000", f"{save:.1f} ms", "≤ 30 ms", save <= 30),
    ("  backups folder growth for that save", f"{grown / 1024:.0f} KiB ({grown / changed:.2f}× the {changed / 1024:.0f} KiB of rows changed)",
     "≤ 2×", grown <= 2 * changed),
]
print("| measure | measured | budget |\n|---|---|---|")
failed = False
for what, value, budget, ok in rows:
    failed |= ok is False
    mark = "" if ok is None else (" ✓" if ok else " ✗ over")
    print(f"| {what} | {value} | {budget}{mark} |")
sys.exit(1 if failed else 0)
PY
  exit $?
fi

# The catalogues: 1999 records (full), 1998, and the full one with a
# journal of 20 000 loans beside it.
mkdir -p "$work/loans"
"$bench" --write-catalogue "$work/full.fmd" 1999
"$bench" --write-catalogue "$work/almost.fmd" 1998
cp "$work/full.fmd" "$work/loans/full.fmd"
"$bench" --write-journal "$work/loans/full.fmd" 20000

profile() {  # profile NAME [CATALOGUE [NOTICE]]: a registry (every value, as the program leaves it) and program folder that open CATALOGUE at start
  local dir="$work/profile-$1" open=0
  [ -n "${2:-}" ] && open=1
  mkdir -p "$dir"
  printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Skelvora]\r\n"AutoSave"=dword:00000000\r\n"Time"=dword:0000000a\r\n"Hint"=dword:00000001\r\n"ShortCut"=dword:00000000\r\n"AutoOpen"=dword:0000000%s\r\n"LastUsed"="%s"\r\n"OverdueNotice"=dword:0000000%s\r\n"LoanPeriod"=dword:0000000e\r\n"BackupsToKeep"=dword:00000005\r\n' \
    "$open" "${2:-}" "${3:-0}" >"$dir/registry.reg"
  : >"$dir/database.ocp"
}
profile empty
profile almost "$work/almost.fmd"
profile full "$work/full.fmd"
# The default settings: the overdue notice is on.
profile loans "$work/loans/full.fmd" 1
in_profile() {  # in_profile NAME COMMAND...
  local dir="$work/profile-$1"
  shift
  SKELVORA_REGISTRY="$dir/registry.reg" SKELVORA_HOME="$dir" "$@"
}

collected() {  # collected COMMAND...: the instructions valgrind reports for a run
  "$@" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | tail -1
}
callgrind() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@"; }
counted() {  # counted MEASURE: instructions of one run (the program counts four after a warm-up)
  echo $(( $(collected callgrind --collect-atstart=no --toggle-collect=skelvora_measured \
    "$bench" --count "$1" "$work/loans/full.fmd") / 4 ))
}
median_ms() {  # median_ms COMMAND...: wall time of the whole process, median of 9
  local times=()
  for _ in 1 2 3 4 5 6 7 8 9; do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 5p | awk '{printf "%.1f", $1 / 1000}'
}

rows=()
row() { rows+=("$1|$2|$3|$4|$5"); }  # name|instructions|time|budget kind|budget value

for m in parse encode refresh journal-open journal-save sort-primary sort-secondary sort-id; do
  row "$m" "$(counted "$m")" "$("$bench" --time "$m" "$work/loans/full.fmd" 2>/dev/null)" "" ""
done
# The first read of a process, as an open is: no warm caches, no warm heap.
row parse-cold "$(collected callgrind --collect-atstart=no --toggle-collect=skelvora_measured \
  "$bench" --count-cold parse "$work/loans/full.fmd")" "" "" ""
for p in loans full empty; do
  row "startup-$p" "$(collected in_profile "$p" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" --startup-probe)" \
    "$(median_ms in_profile "$p" "$bench" --startup-probe)" "" ""
done
row bare-window "$(collected valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" --bare-window 1999)" \
  "$(median_ms "$bench" --bare-window 1999)" "" ""
for p in empty almost full; do
  row "idle-$p" "$(collected in_profile "$p" valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    --collect-atstart=no --toggle-collect=skelvora_idle_phase "$bench" --idle 10)" "" "" ""
done

# Hostile CSV files of 60 MB, well under the 64 MiB a file may have: one
# line of commas, and one-character lines. Read, or refused, in bounded
# time and memory.
python3 - "$work" <<'PY'
import sys
with open(sys.argv[1] + "/commas.csv", "w") as f:
    f.write("," * 60_000_000 + "\n")
with open(sys.argv[1] + "/lines.csv", "w") as f:
    f.write("x\n" * 30_000_000)
PY
for f in commas lines; do
  read -r ms kb _ < <("$bench" --csv-import "$work/$f.csv")
  row "csv-$f" "$kb" "$ms" "" ""
done
rm -f "$work"/commas.csv "$work"/lines.csv

# A real Korvant, idle with the full catalogue and its 20 000 loans: the
# CPU it uses over 30 s and its peak memory. (Its overdue notice waits for
# an answer meanwhile, as it would for a user who stepped away.) Then the
# same 30 s of a bare Qt window whose clock shows each second, as Korvant's does.
idle_cpu() {  # idle_cpu COMMAND...: milliseconds on a CPU over 30 s, after 5 s to start; peak KiB in $hwm
  "$@" >/dev/null 2>&1 &
  local pid=$! c0 c1
  sleep 5
  c0=$(awk '{print $1}' "/proc/$pid/schedstat")  # nanoseconds on a CPU
  sleep 30
  c1=$(awk '{print $1}' "/proc/$pid/schedstat")
  hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  idle=$(awk -v a="$c0" -v b="$c1" 'BEGIN {printf "%.2f", (b - a) / 1e6}')
}
idle_cpu env SKELVORA_REGISTRY="$work/profile-loans/registry.reg" SKELVORA_HOME="$work/profile-loans" "$korvant"
korvant_idle=$idle korvant_hwm=$hwm
idle_cpu "$bench" --bare-clock
row idle-cpu "" "$korvant_idle" "" ""
row bare-clock-cpu "" "$idle" "" ""
row memory "$korvant_hwm" "" "" ""

python3 - "$(stat -c %s "$work/full.fmd")" "${rows[@]}" <<'PY'
import sys
size = int(sys.argv[1])
measured = {}
for r in sys.argv[2:]:
    name, instr, ms = r.split("|")[:3]
    measured[name] = (int(instr) if instr else None, float(ms) if ms else None)

def i(name): return measured[name][0]
def t(name): return measured[name][1]
def mi(n): return f"{n / 1e6:.2f} M"

lines, failed = [], False
def line(what, instr, time, budget, ok):
    global failed
    failed |= ok is False
    mark = "" if ok is None else (" ✓" if ok else " ✗ over")
    lines.append(f"| {what} | {instr} | {time} | {budget}{mark} |")

kb = size / 1024
# The reader is plain C++ a byte at a time; a 130 KB file takes well under a millisecond.
for key, what, most in (("parse-cold", "read a full catalogue, the first read of a process (bytes to table)", 20),
                        ("parse", "read it again (warm)", None),
                        ("encode", "write a full catalogue (table to bytes, no disk)", 10)):
    per = i(key) / size
    line(what, f"{mi(i(key))} ({per:.1f} a byte)", f"{t(key):.2f} ms" if t(key) is not None else "",
         f"≤ {most} a byte" if most else "", per <= most if most else None)
own = i("startup-loans") - i("bare-window")
line("start to the first paint: 1999 records, 20 000 loans with due dates, the overdue notice on",
     mi(i("startup-loans")), f"{t('startup-loans'):.0f} ms", "", None)
line("  Korvant's own share: above a bare Qt window of the same parts", mi(own), "", "≤ 35 M", own <= 35e6)
line("start to main window shown, full catalogue opened, no journal", mi(i("startup-full")),
     f"{t('startup-full'):.0f} ms", "", None)
line("start to main window shown, no catalogue", mi(i("startup-empty")), f"{t('startup-empty'):.0f} ms", "", None)
line("a bare Qt window of the same parts, its table showing the same 1999 records (the floor)", mi(i("bare-window")), f"{t('bare-window'):.0f} ms", "", None)
line("RefreshGrid of 1999 records after a change, with overdue marks", mi(i("refresh")), f"{t('refresh'):.2f} ms",
     "≤ 2 M", i("refresh") <= 2e6)
for key, label in (("sort-primary", "primary name"), ("sort-secondary", "secondary name"), ("sort-id", "ID")):
    line(f"sort 1999 records by {label}", mi(i(key)), f"{t(key):.2f} ms", "", None)
line("idle 10 s, no catalogue", mi(i("idle-empty")), "", "", None)
line("idle 10 s, 1998 records", mi(i("idle-almost")), "", "", None)
line("idle 10 s, 1999 records", mi(i("idle-full")), "", "≤ 1.5 × 1998 records and × no catalogue",
     i("idle-full") <= 1.5 * i("idle-almost") and i("idle-full") <= 1.5 * i("idle-empty"))
line("CPU of a real idle Korvant over 30 s (full catalogue, 20 000 loans)", "", f"{t('idle-cpu'):.1f} ms", "≤ 5 ms",
     t("idle-cpu") <= 5)
line("  a bare Qt window whose clock shows each second, over 30 s (the floor)", "", f"{t('bare-clock-cpu'):.1f} ms", "",
     None)
line("open: what a journal of 20 000 loans adds", mi(i("journal-open")), f"{t('journal-open'):.2f} ms", "≤ 20 ms",
     t("journal-open") <= 20)
line("save: what 1999 changed loans add", mi(i("journal-save")), f"{t('journal-save'):.2f} ms", "≤ 20 ms",
     t("journal-save") <= 20)
for key, what in (("csv-commas", "import a 60 MB CSV of one line of commas"),
                  ("csv-lines", "import a 60 MB CSV of one-character lines")):
    mib = i(key) / 1024
    line(what, f"{mib:.0f} MiB peak", f"{t(key):.0f} ms", "≤ 2 s and 200 MiB", t(key) <= 2000 and mib <= 200)
mib = i("memory") / 1024
line("peak memory under X, full catalogue and 20 000 loans", f"{mib:.1f} MiB", "", "≤ 45 MiB", mib <= 45)

print(f"Full catalogue: 1999 records, {kb:.0f} KB. Instructions by callgrind, times the median of several runs.\n")
print("| measure | instructions | time | budget |\n|---|---|---|---|")
print("\n".join(lines))
sys.exit(1 if failed else 0)
PY
