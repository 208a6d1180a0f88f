#!/usr/bin/env bash
# The book report against sqlite3 writing the same labelled lines with one SELECT, in one run:
#   BENCH report_100k ours=<seconds> sqlite3=<seconds> ratio=<ours/sqlite3> target=1.5
# Usage: figures_report.sh <build dir>. FOLIANTA_BENCH_BOOKS sets the table size (100000). The
# sqlite3 database is loaded from our FO.DBF beforehand, untimed, with the values as stored.
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export FOLIANTA_BENCH_DIR=$dir
export LC_ALL=C

ours=$("$build/bench/report_bench" --benchmark_format=csv 2>/dev/null |
  awk -F, '/^"BM_ReportToFile/ { printf "%.4f", $3 / 1000 }')

/usr/bin/python3 - "$dir/FO.DBF" "$dir/books.db" <<'PY'
import sqlite3, sys
import dbfread
table = dbfread.DBF(sys.argv[1], raw=True)
names = [f.name for f in table.fields]
db = sqlite3.connect(sys.argv[2])
db.execute("CREATE TABLE books (%s)" % ", ".join(names))
db.executemany("INSERT INTO books VALUES (%s)" % ", ".join("?" * len(names)),
               ([v.decode("latin-1") for v in r.values()] for r in table))
db.commit()
PY

# The labelled lines of the report, one book per row.
nl="char(13, 10)"
m="'     '"
sql_date() { echo "substr($1, 5, 2) || '/' || substr($1, 7, 2) || '/' || substr($1, 1, 4)"; }
note() { echo "CASE WHEN trim($1) <> '' THEN $m || $1 || $nl ELSE '' END"; }
query="SELECT
  $m || 'Author.....: ' || AUTHOR || $nl || $m || 'CoAuthor...: ' || COAUTHOR || $nl ||
  $m || 'Title......: ' || TITLE || $nl || $m || 'Subject....: ' || SUBJECT || $nl ||
  $m || 'Edition....: ' || EDITION || $nl || $m || 'Publisher..: ' || PUBLISHER || $nl ||
  $m || 'Published..: ' || YEAR || '   Where Published: ' || CITY || $nl ||
  $m || 'Source.....: ' || SOURCE || $nl || $m || 'Condition..: ' || CONDITION || $nl ||
  $m || 'Cost:......: ' || printf('\$%.2f', COST) || '     Date Bought: ' || $(sql_date BUY_DATE) || $nl ||
  $m || 'Value:.....: ' || printf('\$%.2f', VALUE) || '     Value Date: ' || $(sql_date VALUE_DATE) || $nl ||
  $m || 'Reference..: ' || REFERENCE || $nl || $m || 'Location...: ' || LOCATION || $nl ||
  $m || 'Loaned To..: ' || LOANED_TO || $nl ||
  $m || '      ISBN.: ' || KEY1 || $nl || $m || 'Media Type.: ' || KEY2 || $nl ||
  $m || 'Notes......:' || $nl || $(note NOTE1) || $(note NOTE2) || $(note NOTE3) ||
  $(note NOTE4) || $(note NOTE5) || $(note NOTE6) || $nl
FROM books;"

sqlite_report() { sqlite3 -noheader -list "$dir/books.db" "$query" > "$dir/sqlite.txt"; }

# The mean wall time of three runs after one warm-up run.
sqlite_report
start=$(date +%s.%N)
for _ in 1 2 3; do sqlite_report; done
end=$(date +%s.%N)
theirs=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 3 }')

awk -v o="$ours" -v t="$theirs" \
  'BEGIN { printf "BENCH report_100k ours=%.4f sqlite3=%.4f ratio=%.2f target=1.5\n", o, t, o / t }'
