#!/usr/bin/env bash
# Runs a command (typically the Windows leg of the tests) with one Wine
# session kept up around it, and ends that session afterwards.
#
#   tools/with-wine.sh cmake --workflow --preset windows
#   tools/with-wine.sh build/windows/bin/zelkrun.exe TODO-FILE
#
# A command that ends in .exe is a Windows program, run by Wine's loader.
# Its output may be captured (out=$(tools/with-wine.sh ...zelkrun.exe ...)):
# the services that would hold a captured pipe open belong to the session.
#
# Without a session of its own, every Windows process that ctest starts would
# boot Wine's services and the server would inherit ctest's pipes: each test
# then pays seconds, and ctest can wait forever for a pipe a service holds.
# The session is a cmd.exe that reads from a FIFO and has nothing of ours on
# its streams; the services and wineserver start under it and stay up until
# the FIFO's writer, whose PID we keep, is killed.
#
# WINEPREFIX defaults to build/wine-prefix of this work tree; WINE names the
# loader (Debian has no wine64 on PATH, and /usr/bin/wine wants wine32).
# One session per prefix at a time: a second caller waits for the first.
# Works headless and with standard input closed. Returns the command's status.
set -euo pipefail

if [[ $# -eq 0 ]]; then
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 2
fi

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-$(dirname "$WINE")/wineserver}
export WINEPREFIX=${WINEPREFIX:-$repo/build/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No window may ever open: the prefix uses the null graphics driver, and no
# X server should be asked while the prefix is first set up.
unset DISPLAY WAYLAND_DISPLAY
# A closed standard input would be taken by the first file we open.
{ true <&0; } 2>/dev/null || exec </dev/null

log() { echo "with-wine: $*" >&2; }

# The lock descriptor stays with this script alone.
quietly() { "$@" </dev/null >/dev/null 2>&1 9>&-; }

take_prefix_lock() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock -n 9 && return 0
  log "waiting for the other session on $WINEPREFIX"
  flock -w 3600 9
}

ready_marker=$WINEPREFIX/.with-wine-ready

init_prefix() {
  [[ -f $ready_marker ]] && return 0
  log "setting up the Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  # Without Mono and Gecko offers, which need a network and a desktop.
  WINEDLLOVERRIDES="mscoree=;mshtml=" quietly "$WINE" wineboot.exe -i
  quietly "$WINE" reg.exe add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
  quietly "$WINESERVER" -w
  touch "$ready_marker"
}

session_dir=""
holder_pid=""
session_pid=""

stop_session() {
  if [[ -n $holder_pid ]]; then
    # cmd.exe sees the end of its input and exits; the services follow.
    kill "$holder_pid" 2>/dev/null || true
    wait "$holder_pid" 2>/dev/null || true
  fi
  if [[ -n $session_pid ]]; then
    local tries=0
    while kill -0 "$session_pid" 2>/dev/null && ((tries < 100)); do
      sleep 0.1
      tries=$((tries + 1))
    done
    wait "$session_pid" 2>/dev/null || true
  fi
  # Only this prefix's server: whatever the command left running there ends
  # with it. Then wait until it is gone.
  quietly "$WINESERVER" -k || true
  quietly "$WINESERVER" -w || true
  [[ -n $session_dir ]] && rm -rf "$session_dir"
  holder_pid=""
  session_pid=""
  session_dir=""
}

start_session() {
  session_dir=$(mktemp -d "${TMPDIR:-/tmp}/with-wine.XXXXXX")
  mkfifo "$session_dir/input"
  # The writer blocks in its open until cmd.exe opens the other end.
  sleep infinity >"$session_dir/input" </dev/null 2>/dev/null 9>&- &
  holder_pid=$!
  "$WINE" cmd.exe /k <"$session_dir/input" >/dev/null 2>&1 9>&- &
  session_pid=$!
  # Returns once the server and services of the session are up.
  quietly "$WINE" cmd.exe /c exit
}

on_signal() {
  stop_session
  exit "$1"
}

trap stop_session EXIT
trap 'on_signal 130' INT
trap 'on_signal 143' TERM
trap 'on_signal 129' HUP

take_prefix_lock
init_prefix
start_session

case ${1,,} in
  *.exe) set -- "$WINE" "$@" ;;
esac
status=0
"$@" 9>&- || status=$?
stop_session
exit "$status"
