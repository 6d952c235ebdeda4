#!/bin/sh
# scripts/install-deps.sh waits for the dpkg lock that another apt holds instead of failing at
# once: every apt-get it runs carries apt's lock timeout. Run with apt-get and dpkg-query
# standing in, so that nothing is installed.
set -eu
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/dpkg-query" <<'SH'
#!/bin/sh
exit 1
SH
cat >"$work/apt-get" <<'SH'
#!/bin/sh
echo "$*" >>"$APT_LOG"
SH
chmod +x "$work/dpkg-query" "$work/apt-get"
APT_LOG=$work/apt.log PATH="$work:$PATH" bash "$script" >/dev/null
[ "$(wc -l <"$work/apt.log")" -eq 2 ] || { echo "FAIL: apt-get ran: $(cat "$work/apt.log")"; exit 1; }
if grep -v -e '-o DPkg::Lock::Timeout=[1-9]' "$work/apt.log"; then
  echo "FAIL: an apt-get that does not wait for the dpkg lock"
  exit 1
fi
echo "ok: every apt-get waits for the dpkg lock"
