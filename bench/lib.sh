# Shared by the benchmark scripts: sourced, not run. Needs T (a scratch folder).

# cpu_once CMD...: runs CMD once (no input, output discarded) and prints "cpu_s peak_kb":
# user plus system CPU seconds (to the microsecond, from the resource usage wait4 reports:
# runs of a tenth of a second need more than the hundredths of time(1)) and the peak
# resident set, which time(1) reports (a child of python would inherit python's own peak).
# The CPU time includes time(1)'s, well under a millisecond. Fails when CMD fails.
cpu_once() {
  python3 - "$T/stderr" "$T/peak" "$@" <<'PY'
import os, sys
err = os.open(sys.argv[1], os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
command = ["/usr/bin/time", "-o", sys.argv[2], "-f", "%M"] + sys.argv[3:]
pid = os.fork()
if pid == 0:
    null = os.open(os.devnull, os.O_RDWR)
    os.dup2(null, 0); os.dup2(null, 1); os.dup2(err, 2)
    try:
        os.execv(command[0], command)
    finally:
        os._exit(127)
_, status, usage = os.wait4(pid, 0)
if os.waitstatus_to_exitcode(status) != 0:
    tail = open(sys.argv[1], errors="replace").read().splitlines()[-3:]
    sys.stderr.write("failed: %s (%s)\n" % (" ".join(sys.argv[3:]), " ".join(tail)))
    sys.exit(1)
peak = open(sys.argv[2]).read().split()[-1]
print("%.4f %s" % (usage.ru_utime + usage.ru_stime, peak))
PY
}

# mb_per_s BYTES CPU_S: throughput by CPU time
mb_per_s() {
  awk -v b="$1" -v s="$2" 'BEGIN{ if (s <= 0) s = 0.005; printf "%.1f", b / 1e6 / s }'
}

# min A B / max A B of two numbers ("" counts as absent)
min_of() { awk -v a="$1" -v b="$2" 'BEGIN{ print (a == "" || b + 0 < a + 0) ? b : a }'; }
max_of() { awk -v a="$1" -v b="$2" 'BEGIN{ print (a == "" || b + 0 > a + 0) ? b : a }'; }

# xamo_settings INI MODE INBUF_KB IN DICT OUT [CHARSET [SHOWCOUNT]]: a settings file for one
# timed run; without SHOWCOUNT the progress display is off, with it on (CHARSET "" for the
# default)
xamo_settings() {
  local charset="" progress="PROGRESS=OFF"$'\r\n'
  [ -z "${7:-}" ] || charset="CHARSET=$7"$'\r\n'
  [ -z "${8:-}" ] || progress="PROGRESS=ON"$'\r\n'"SHOWCOUNT=$8"$'\r\n'
  printf '[File]\r\nIN=%s\r\nDICT=%s\r\nOUT=%s\r\nMODE=%s\r\nINBUF=%s\r\nOUTBUF=%s\r\n[Format]\r\nDICT_DLMT=\\T\r\n%s[Message]\r\nEND=OFF\r\n%s' \
    "$4" "$5" "$6" "$2" "$3" "$3" "$charset" "$progress" >"$1"
}

# utf8_copy FILE: prints the name of FILE converted from CP932 to UTF-8 with iconv, made
# beside it (under a lock, once) when missing.
utf8_copy() {
  local to="${1%.txt}-utf8.txt"
  if [ ! -f "$to" ]; then
    flock "$1.lock" sh -c "[ -f '$to' ] || { iconv -f CP932 -t UTF-8 '$1' >'$to.part' && mv '$to.part' '$to'; }"
  fi
  echo "$to"
}

# perl_chain DICT OUT: a perl program applying DICT's entries one after another as literal
# s///g on bytes, every character written as an escape (the peer of mode 3 with literal
# patterns; blind to Shift-JIS characters, so only for entries that cannot match across
# them).
perl_chain() {
  perl -e '
    use strict;
    my ($dict, $out) = @ARGV;
    open my $d, "<:raw", $dict or die; open my $o, ">", $out or die;
    print $o "use strict; no utf8; use bytes; binmode STDIN; binmode STDOUT;\nwhile (<STDIN>) {\n";
    while (my $line = <$d>) {
      $line =~ s/\r?\n\z//;
      my ($f, $r) = split /\t/, $line, 2;
      my $hex = sub { join "", map { sprintf "\\x%02x", ord } split //, $_[0] };
      print $o "s/", $hex->($f), "/", $hex->($r), "/g;\n";
    }
    print $o "print;\n}\n";
  ' "$1" "$2"
}
