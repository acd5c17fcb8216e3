# Shared by the benchmark scripts: sourced, not run. Needs T (a scratch folder).

# cpu_once CMD...: runs CMD once (no input, output discarded) and prints "cpu_s peak_kb":
# user plus system CPU seconds and the peak resident set. Fails when CMD fails.
cpu_once() {
  if ! /usr/bin/time -o "$T/time" -f "%U %S %M" "$@" </dev/null >/dev/null 2>"$T/stderr"; then
    echo "failed: $* ($(tail -3 "$T/stderr" | tr '\n' ' '))" >&2
    return 1
  fi
  awk 'END{printf "%.2f %d\n", $1 + $2, $3}' "$T/time"
}

# mb_per_s BYTES CPU_S: throughput by CPU time
mb_per_s() {
  awk -v b="$1" -v s="$2" 'BEGIN{ if (s <= 0) s = 0.005; printf "%.1f", b / 1e6 / s }'
}

# min A B / max A B of two numbers ("" counts as absent)
min_of() { awk -v a="$1" -v b="$2" 'BEGIN{ print (a == "" || b + 0 < a + 0) ? b : a }'; }
max_of() { awk -v a="$1" -v b="$2" 'BEGIN{ print (a == "" || b + 0 > a + 0) ? b : a }'; }

# xamo_settings INI MODE INBUF_KB IN DICT OUT [CHARSET]: a settings file for one timed run
xamo_settings() {
  local charset=""
  [ -z "${7:-}" ] || charset="CHARSET=$7"$'\r\n'
  printf '[File]\r\nIN=%s\r\nDICT=%s\r\nOUT=%s\r\nMODE=%s\r\nINBUF=%s\r\nOUTBUF=%s\r\n[Format]\r\nDICT_DLMT=\\T\r\n%s[Message]\r\nEND=OFF\r\nPROGRESS=OFF\r\n' \
    "$4" "$5" "$6" "$2" "$3" "$3" "$charset" >"$1"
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
