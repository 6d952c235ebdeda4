#!/usr/bin/env bash
# A throwaway CUPS server for the printing tests: its own configuration, spool, state and log
# under DIR, listening on DIR/cups.sock only, with one virtual PDF printer (cups-pdf). Jobs land
# as PDF files in the printing user's ~/PDF (cups-pdf's system-wide setting).
#   cups-queue.sh start DIR   starts it (as root) and prints the environment the tests read
#   cups-queue.sh stop DIR    stops it and removes DIR
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?server folder}
printer=FIN081_PDF

case "$cmd" in
start)
  [ "$(id -u)" = 0 ] || { echo "cupsd runs as root" >&2; exit 1; }
  command -v cupsd >/dev/null && [ -e /usr/lib/cups/backend/cups-pdf ] ||
    { echo "install cups and printer-driver-cups-pdf" >&2; exit 1; }
  rm -rf "$dir"; mkdir -p "$dir"/{spool/tmp,cache,state,log,run}
  chown -R root:lp "$dir/spool" && chmod 0710 "$dir/spool" && chmod 1770 "$dir/spool/tmp"
  cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$dir/cups-files.conf" <<CONF
User lp
Group lp
SystemGroup root lpadmin
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
CONF
  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  for _ in $(seq 100); do [ -S "$dir/cups.sock" ] && break; sleep 0.1; done
  [ -S "$dir/cups.sock" ] || { cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null; exit 1; }
  CUPS_SERVER="$dir/cups.sock" lpadmin -p "$printer" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  echo "CUPS_SERVER=$dir/cups.sock"
  echo "FIN081_PRINTER=$printer"
  echo "FIN081_PRINTED_DIR=$HOME/PDF"
  ;;
stop)
  if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    # It writes its state on the way out: the folder goes once it has.
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$dir"
  ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
