#!/usr/bin/env bash
# The manual page: groff formats it without one warning, man renders it with its sections, and
# every command, option and environment variable that `folianta --help` names has its entry.
set -euo pipefail
page=$1
program=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat

warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"

# The same check on a page with a fault, so a groff that stopped warning cannot pass the one above.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
broken=$scratch/broken.1
printf '.TH X 1\n.SH NAME\nx \\- y\n.NOSUCHMACRO\n' > "$broken"
[[ $(groff -man -Tutf8 -ww -z "$broken" 2>&1) == *"macro 'NOSUCHMACRO' not defined"* ]] ||
  fail "groff did not warn on an unknown macro"

text=$(man --warnings -l "$page" 2>"$scratch/err") || fail "man -l failed"
[ ! -s "$scratch/err" ] || fail "man warns: $(cat "$scratch/err")"

headings=$(grep -E '^[A-Z]' <<< "$text")
expected='FOLIANTA(1)                      User Commands                     FOLIANTA(1)
NAME
SYNOPSIS
DESCRIPTION
KEYS
OPTIONS
COMMANDS
FILES
ENVIRONMENT
EXIT STATUS
EXAMPLES
SEE ALSO
Folianta II 2.1                   2027-01-04                       FOLIANTA(1)'
[ "$headings" = "$expected" ] || fail "the headings are:
$headings"

# An entry is a tag at the indent of the sections' paragraphs: "       check [dir] [--repair]".
has_entry() { grep -qE "^ {7}$1( |,|\$)" <<< "$text"; }

help=$("$program" --help)
commands=$(sed -nE 's/^( *Usage:)? +folianta ([a-z]+).*/\2/p' <<< "$help")
[ "$commands" = $'export\nimport\ncheck\nbackup\nrestore\nstats\nduplicates\nloans' ] ||
  fail "--help names the commands: $commands"
options=$(sed -nE 's/^  (-[-a-zA-Z]+) .*/\1/p' <<< "$help")
[ "$options" = $'--help\n--version\n--keys\n-C' ] || fail "--help names the options: $options"
variables=$(sed -n '/^Environment:/,$p' <<< "$help" | sed -nE 's/^  ([A-Z_0-9]+).*/\1/p')
[ "$variables" = $'COUNTRY\nFOLIANTA_PRINTER\nFOLIANTA_PRINTER2\nNO_COLOR\nFOLIANTA_DIR' ] ||
  fail "--help names the variables: $variables"
for name in $commands $options $variables --dir; do
  has_entry "$name" || fail "no entry for $name"
done

# The error codes a user meets, each under its number with the text the program shows for it.
status=$(sed -n '/^EXIT STATUS/,/^EXAMPLES/p' <<< "$text" | tr -s ' \n' '  ')
while IFS='|' read -r code message; do
  grep -qE "^ {7}([0-9]+, )?$code(,| |\$)" <<< "$text" || fail "no entry for error $code"
  [[ "$status" == *"$message"* ]] || fail "error $code is not shown as: $message"
done <<'CODES'
2|File not found
3|Path not found
4|Too many open files
5|File access denied
19|Disk write-protected
100|Disk read error
101|Disk write error (probable cause: not enough space on disk).
106|Invalid numeric format
159|Printer out of paper
160|Device write fault
210|Not a dBASE data file
211|Invalid database field type encountered
212|Request beyond range
213|End of file found unexpectedly
214|File already in use
215|No database in use
216|Invalid size
217|Insufficient memory
218|Invalid pointer specified
219|Cannot duplicate file handle
220|Invalid parameter
222|Corrupted index file
223|Index version mismatch
254|Velmo internal error
CODES
