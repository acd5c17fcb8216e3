# Shared by the throughput scripts: sourced, not run. Needs RUNS and T (a scratch folder).

# best_of CMD...: runs CMD RUNS times, prints "wall user" of the fastest run
best_of() {
  local best="" line
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -o "$T/time" -f "%e %U" "$@" </dev/null >/dev/null 2>&1
    line=$(tail -1 "$T/time")
    if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN{exit !(a<b)}'; then
      best="$line"
    fi
  done
  echo "$best"
}
