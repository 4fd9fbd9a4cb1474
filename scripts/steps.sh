# Runs named steps, each to its end even when an earlier one failed, and
# tallies them. Sourced by scripts/test.sh and scripts/windows.sh.
#
#   step_label="windows: "      # optional, before each step's name
#   step "name" command [arguments...]
#   steps_summary               # prints the tally; fails when any step failed
#
# Each step reports its wall time and the processor time (user and system)
# of everything it ran; the summary adds the totals since the file was
# sourced. Processor time counts a process once it has ended and been
# waited for, so work that a step leaves running in the background counts
# in the step that waits for it.

passed=0
failed=()
steps_started=$SECONDS

# Sets times_user and times_system to the processor time of this shell's
# ended children, in hundredths of a second. `times` must run in this shell
# itself (a subshell's children are its own), so it writes to a file.
steps_times_file="$(mktemp)"
children_times() {
  local user system
  times > "$steps_times_file"
  # The second line: the children's user and system time.
  read -r user system < <(sed -n 2p "$steps_times_file")
  times_user=$(_steps_hundredths "$user")
  times_system=$(_steps_hundredths "$system")
}

# 1m2.345s -> 6234
_steps_hundredths() {
  local t=${1%s} minutes seconds
  minutes=${t%%m*}
  seconds=${t#*m}
  echo $((minutes * 6000 + 10#${seconds%.*} * 100 + 10#$(printf '%.2s' "${seconds#*.}00")))
}

# 6234 -> 62.3
_steps_seconds() {
  printf '%d.%d' $(($1 / 100)) $((($1 % 100) / 10))
}

children_times
steps_user0=$times_user
steps_system0=$times_system

step() {
  local short=$1 name="${step_label:-}$1"
  shift
  local started=$SECONDS user0 system0 user1 system1 verdict
  children_times
  user0=$times_user system0=$times_system
  echo "=== $name"
  if "$@"; then
    passed=$((passed + 1))
    verdict=passed
  else
    failed+=("$short")
    verdict=FAILED
  fi
  children_times
  user1=$times_user system1=$times_system
  echo "=== $name: $verdict ($((SECONDS - started)) s; processor" \
    "$(_steps_seconds $((user1 - user0 + system1 - system0))) s:" \
    "user $(_steps_seconds $((user1 - user0))), system $(_steps_seconds $((system1 - system0))))"
}

steps_summary() {
  local user system
  children_times
  user=$((times_user - steps_user0))
  system=$((times_system - steps_system0))
  rm -f "$steps_times_file"
  echo "${step_label:-}total: $((SECONDS - steps_started)) s;" \
    "processor $(_steps_seconds $((user + system))) s: user $(_steps_seconds "$user")," \
    "system $(_steps_seconds "$system")"
  [ ${#failed[@]} -eq 0 ] || echo "${step_label:-}failed steps: ${failed[*]}"
  echo "${step_label:-}steps: $passed passed, ${#failed[@]} failed"
  [ ${#failed[@]} -eq 0 ]
}
