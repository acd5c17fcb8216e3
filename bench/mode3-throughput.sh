#!/usr/bin/env bash
# mode3-throughput.sh -- mode 3 on the 100 MB corpus with 100 patterns (the first 100
# entries of dict-1k.txt), next to perl running the same substitutions one after another.
#
# usage: bench/mode3-throughput.sh XAMO WORKLOADS [RUNS]
#   XAMO       the built program (a Release build: cmake -DCMAKE_BUILD_TYPE=Release)
#   WORKLOADS  folder made by make-workloads.sh --no-counts (corpus-100mb.txt, dict-1k.txt)
#   RUNS       timed runs per tool, the best one counts (default 3)
# Two perl peers: "perl-b" works on bytes (fast, but blind to Shift-JIS characters), "perl-u"
# decodes CP932 and substitutes on characters as mode 3 does. Prints wall and user seconds
# and MB/s of each tool's best run, and checks that all wrote the same bytes.
set -euo pipefail

[ $# -ge 2 ] || { sed -n '2,11p' "$0"; exit 2; }
XAMO="$(realpath "$1")"
W="$(realpath "$2")"
RUNS="${3:-3}"
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT

CORPUS="$W/corpus-100mb.txt"
BYTES=$(stat -c %s "$CORPUS")
head -n 100 "$W/dict-1k.txt" > "$T/dict-100.txt"

# The peers: one s///g per entry, in dictionary order, every character written as an escape
# so that each find text is a literal (the 100 entries hold no regular-expression syntax).
perl -e '
  use strict; use Encode qw(decode);
  my ($dict, $bytes_out, $chars_out) = @ARGV;
  open my $d, "<:raw", $dict or die; open my $b, ">", $bytes_out or die;
  open my $u, ">", $chars_out or die;
  print $b "use strict; no utf8; use bytes; binmode STDIN; binmode STDOUT;\nwhile (<STDIN>) {\n";
  print $u "use strict;\nbinmode STDIN, \":encoding(cp932)\"; binmode STDOUT, \":encoding(cp932)\";\nwhile (<STDIN>) {\n";
  while (my $line = <$d>) {
    $line =~ s/\r?\n\z//;
    my ($f, $r) = split /\t/, $line, 2;
    my $hex = sub { join "", map { sprintf "\\x%02x", ord } split //, $_[0] };
    my $uni = sub { join "", map { sprintf "\\x{%04x}", ord } split //, decode("cp932", $_[0]) };
    print $b "s/", $hex->($f), "/", $hex->($r), "/g;\n";
    print $u "s/", $uni->($f), "/", $uni->($r), "/g;\n";
  }
  print $b "print;\n}\n"; print $u "print;\n}\n";
' "$T/dict-100.txt" "$T/peer-b.pl" "$T/peer-u.pl"

. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

report() {
  printf '%-7s %8s %8s %8.1f\n' "$1" "$2" "$3" "$(awk -v b="$BYTES" -v s="$2" 'BEGIN{print b / 1e6 / s}')"
}

printf '[File]\r\nIN=%s\r\nDICT=%s\r\nOUT=%s\r\nMODE=3\r\nINBUF=64\r\nOUTBUF=64\r\n[Format]\r\nDICT_DLMT=\\T\r\n[Message]\r\nEND=OFF\r\nPROGRESS=OFF\r\n' \
  "$CORPUS" "$T/dict-100.txt" "$T/xamo.txt" > "$T/m3.ini"

printf '%-7s %8s %8s %8s\n' tool wall_s user_s MB/s
read -r wall user < <(best_of "$XAMO" "$T/m3.ini")
report xamo "$wall" "$user"
read -r wall user < <(best_of sh -c "perl '$T/peer-b.pl' < '$CORPUS' > '$T/perl-b.txt'")
report perl-b "$wall" "$user"
read -r wall user < <(best_of sh -c "perl '$T/peer-u.pl' < '$CORPUS' > '$T/perl-u.txt'")
report perl-u "$wall" "$user"
for p in perl-b perl-u; do
  cmp -s "$T/xamo.txt" "$T/$p.txt" && echo "        xamo and $p: outputs identical" ||
    echo "        xamo and $p: outputs differ"
done
