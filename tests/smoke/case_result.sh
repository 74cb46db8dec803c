# shellcheck shell=bash
# One line for a case of a table: "ok   NAME: DETAIL", or "FAIL NAME: PROBLEM"
# followed by the program's standard error, indented; a failure sets failed=1.
# Sourced.
#   case_result NAME PROBLEM ERR_FILE DETAIL
case_result() {
  if [ -n "$2" ]; then
    echo "FAIL $1: $2"
    sed 's/^/    /' "$3"
    failed=1
  else
    echo "ok   $1: $4"
  fi
}
