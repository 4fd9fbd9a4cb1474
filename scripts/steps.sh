# Runs named steps, each to its end even when an earlier one failed, and
# tallies them. Sourced by scripts/test.sh and scripts/windows.sh.
#
#   step_label="windows: "      # optional, before each step's name
#   step "name" command [arguments...]
#   steps_summary               # prints the tally; fails when any step failed

passed=0
failed=()
step() {
  local short=$1 name="${step_label:-}$1"
  shift
  local started=$SECONDS
  echo "=== $name"
  if "$@"; then
    passed=$((passed + 1))
    echo "=== $name: passed ($((SECONDS - started)) s)"
  else
    failed+=("$short")
    echo "=== $name: FAILED ($((SECONDS - started)) s)"
  fi
}

steps_summary() {
  [ ${#failed[@]} -eq 0 ] || echo "${step_label:-}failed steps: ${failed[*]}"
  echo "${step_label:-}steps: $passed passed, ${#failed[@]} failed"
  [ ${#failed[@]} -eq 0 ]
}
