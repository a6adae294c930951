#!/usr/bin/env bash
# Runs a board's command line as the runner, or a board restarting itself,
# starts it: the process names itself in ZOLKA_STARTED_BY, so the runner's own
# options (--resume-step, --report-fd, ...) are taken from its command line.
#   as_runner.sh <command> [arguments]
export ZOLKA_STARTED_BY=$$
exec "$@"
