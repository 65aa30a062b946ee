#!/usr/bin/env bash
# The demo league under 16 concurrent clients beside its ceiling, nginx serving a static page of the
# same bytes, in interleaved pairs after a warm-up: requests per second and the 99th percentile
# latency, each the median of the pairs with its range. Prints one line; exits 0 whatever it finds.
set -euo pipefail
build=${1:?usage: bench-league.sh BUILD_DIR}
pairs=${PAIRS:-9}
seconds=${LEAGUE_SECONDS:-3}
clients=16

for tool in wrk nginx curl; do
  command -v "$tool" >/dev/null || { echo "league under $clients clients: not measured, $tool is missing (scripts/install-deps.sh)"; exit 0; }
done

tmp=$(mktemp -d)
league='' ceiling=''
cleanup() {
  [ -n "$league" ] && kill "$league" 2>/dev/null
  [ -n "$ceiling" ] && kill "$ceiling" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

"$build/tools/league/rungsmith-league" --db "$tmp/league.sqlite" >"$tmp/league.out" 2>"$tmp/league.err" &
league=$!
for _ in $(seq 600); do grep -qx ready "$tmp/league.out" && break; sleep 0.05; done
search=$(awk '$1 == "SearchSite" { print $2 }' "$tmp/league.out")
league_url="$search/perl/leader.cgi?ladd=demo&range=Top+Fifty"

# The same bytes as a file, for a server that does nothing but send them.
mkdir -p "$tmp/www" "$tmp/nginx"
curl -sf "$league_url" -o "$tmp/www/standings.html"
chmod 711 "$tmp" && chmod -R a+rX "$tmp/www"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$tmp/nginx/nginx.conf" <<EOF
worker_processes auto;
daemon off;
pid $tmp/nginx/nginx.pid;
error_log $tmp/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $tmp/nginx/body;
  proxy_temp_path $tmp/nginx/proxy;
  fastcgi_temp_path $tmp/nginx/fastcgi;
  uwsgi_temp_path $tmp/nginx/uwsgi;
  scgi_temp_path $tmp/nginx/scgi;
  server {
    listen 127.0.0.1:$port;
    root $tmp/www;
    default_type "text/html; charset=UTF-8";
  }
}
EOF
nginx -e "$tmp/nginx/error.log" -p "$tmp/nginx" -c "$tmp/nginx/nginx.conf" &
ceiling=$!
nginx_url="http://127.0.0.1:$port/standings.html"
for _ in $(seq 200); do curl -sf "$nginx_url" -o /dev/null && break; sleep 0.05; done

# "requests/s p99-ms errors" of one run.
run() {
  wrk -t2 -c"$clients" -d"${2}s" --latency "$1" | awk '
    $1 == "99%" { v = $2; u = v; gsub(/[0-9.]/, "", u); sub(/[a-z]+$/, "", v)
                  p99 = u == "us" ? v / 1000 : u == "s" ? v * 1000 : v }
    /^Requests\/sec:/ { rps = $2 }
    /Non-2xx or 3xx responses:/ { errors += $NF }
    /Socket errors:/ { for (i = 3; i <= NF; i += 2) errors += $(i + 1) }
    END { printf "%.0f %.2f %d\n", rps, p99, errors }'
}

run "$league_url" 1 >/dev/null
run "$nginx_url" 1 >/dev/null
for i in $(seq "$pairs"); do
  if [ $((i % 2)) -eq 0 ]; then
    n=$(run "$nginx_url" "$seconds"); l=$(run "$league_url" "$seconds")
  else
    l=$(run "$league_url" "$seconds"); n=$(run "$nginx_url" "$seconds")
  fi
  echo "$l $n"
done >"$tmp/pairs"

bytes=$(stat -c %s "$tmp/www/standings.html")
col() { awk "{ print $1 }" "$tmp/pairs" | sort -g | tr '\n' ' '; }
awk -v lr="$(col '$1')" -v lp="$(col '$2')" -v nr="$(col '$4')" -v np="$(col '$5')" \
  -v r="$(col '$1 / $4')" -v errors="$(awk '{ e += $3 + $6 } END { print e + 0 }' "$tmp/pairs")" \
  -v bytes="$bytes" -v clients="$clients" '
  function mid(s, a, n) { n = split(s, a, " "); return a[int((n + 1) / 2)] }
  function lo(s, a) { split(s, a, " "); return a[1] }
  function hi(s, a, n) { n = split(s, a, " "); return a[n] }
  BEGIN {
    printf "league standings page (%d bytes) under %d clients: %.0f requests/s (%.0f-%.0f), 99th percentile %.1f ms (%.1f-%.1f); nginx, the same bytes as a file: %.0f requests/s (%.0f-%.0f), 99th percentile %.2f ms (%.2f-%.2f); league/nginx %.3f (%.3f-%.3f over %d pairs); failed requests %d\n",
      bytes, clients, mid(lr), lo(lr), hi(lr), mid(lp), lo(lp), hi(lp), mid(nr), lo(nr), hi(nr),
      mid(np), lo(np), hi(np), mid(r), lo(r), hi(r), split(r, all, " "), errors
  }'

# Memory: the league's resident size before and after a flood of long addresses and four
# requests of 12,000 headers at once, which it refuses unrecorded.
rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$league/status"; }
main=$(awk '$1 == "MainSite" { print $2 }' "$tmp/league.out")
echo 'wrk.path = "/php/page.php?p=rules&l=demo&filler=" .. string.rep("x", 7000)' >"$tmp/long.lua"
before=$(rss)
wrk -t2 -c"$clients" -d"${seconds}s" -s "$tmp/long.lua" "$main" >"$tmp/long.txt"
long=$(awk '/requests in/ { print $1 }' "$tmp/long.txt")
cat >"$tmp/headers.py" <<'PROBE'
import socket, sys, threading
host, port = sys.argv[1].split(":")
def probe():
    s = socket.create_connection((host, int(port)))
    head = "".join("X-Filler-%d: %s\r\n" % (i, "v" * 8000) for i in range(12000))
    try:
        s.sendall(("GET / HTTP/1.1\r\nHost: x\r\n" + head + "\r\n").encode())
        s.recv(4096)
    except OSError:
        pass
    s.close()
threads = [threading.Thread(target=probe) for _ in range(4)]
for t in threads: t.start()
for t in threads: t.join()
PROBE
python3 "$tmp/headers.py" "${main#http://}"
# The league's connection threads give their memory back as each connection ends.
for _ in $(seq 50); do [ "$(rss)" -le $((before + 20 * 1024)) ] && break; sleep 0.1; done
after=$(rss)
awk -v b="$before" -v a="$after" -v n="$long" 'BEGIN {
  printf "league memory: %.1f MB resident before, %.1f MB after %d requests with 7 kB addresses and four of 12,000 headers (96 MB each); grew %.1f MB; goal at most 20: %s\n",
    b / 1024, a / 1024, n, (a - b) / 1024, (a - b) / 1024 <= 20 ? "met" : "missed" }'
exit 0
