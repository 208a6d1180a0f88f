#!/usr/bin/env bash
# The command-line companions against sqlite3 doing the same work, in one run:
#   export_csv   `folianta export csv` of every book   vs  sqlite3 `.mode csv` of the same rows
#                                                          in the same order through an index
#   import_csv   `folianta import csv` into an empty   vs  sqlite3 `.import --csv` into a table
#                catalogue (five book indexes built)       with the five same-key indexes
#   check        `folianta check` of a sound catalogue  vs  the start-up rebuild of its nine
#                                                          index files
#   backup       `folianta backup` of the catalogue     vs  `tar czf` of the same files
#                (written, read back and compared)
#   import_goodreads  `folianta import csv` of a Goodreads  vs  sqlite3 `.import --csv` of the same
#                export of N new books into a catalogue     file into a table of the N books'
#                of N books (each row checked for a         Goodreads rows with the five
#                duplicate, five indexes built anew)        orders' indexes and a unique index
#                                                           on ISBN13 (books without one aside)
#   import_goodreads_rss  the import's largest resident size, MiB, against a budget of 256 MiB
#   BENCH <name> ours=<seconds> <peer>=<seconds> ratio=<ours/peer> target=<largest ratio>
# Both sides are whole command runs, process start included. Usage: figures_companions.sh
# <build dir>. BENCH_SIZES sets the sizes ("100000 1000000"); import_csv runs at 100,000 books.
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_lib.sh"
folianta=$build/src/app/folianta

columns="AUTHOR,COAUTHOR,TITLE,SUBJECT,EDITION,PUBLISHER,YEAR,CITY,SOURCE,CONDITION,COST,VALUE,"
columns+="BUY_DATE,VALUE_DATE,REFERENCE,LOCATION,LOANED_TO,KEY1,KEY2,NOTE1,NOTE2,NOTE3,NOTE4,"
columns+="NOTE5,NOTE6,MARK"
five_indexes="CREATE INDEX a ON books(upper(AUTHOR), upper(TITLE));
CREATE INDEX s ON books(upper(SUBJECT)); CREATE INDEX t ON books(upper(TITLE));
CREATE INDEX d ON books(BUY_DATE); CREATE INDEX l ON books(upper(LOANED_TO), upper(AUTHOR), upper(TITLE));"

export_figure() {  # dir books
  local dir=$1
  (cd "$dir" && "$folianta" export csv all.csv)
  sqlite3 "$dir/books.db" "CREATE TABLE books($columns);" ".import --csv --skip 1 $dir/all.csv books" \
    "CREATE INDEX a ON books(upper(AUTHOR), upper(TITLE));"
  local ours theirs
  ours=$(mean_time : sh -c "cd '$dir' && '$folianta' export csv out.csv")
  theirs=$(mean_time : sqlite3 "$dir/books.db" ".headers on" ".mode csv" ".once $dir/sq.csv" \
    "SELECT * FROM books ORDER BY upper(AUTHOR), upper(TITLE)")
  figure "export_csv_$(size_label "$2")" "$ours" sqlite3 "$theirs" 1.5
}

import_figure() {  # dir
  local dir=$1
  mkdir -p "$dir/into"
  local ours theirs
  ours=$(mean_time "rm -f '$dir'/into/*" sh -c "cd '$dir/into' && '$folianta' import csv ../all.csv")
  theirs=$(mean_time "rm -f '$dir/in.db'; sqlite3 '$dir/in.db' 'CREATE TABLE books($columns); $five_indexes'" \
    sqlite3 "$dir/in.db" ".import --csv --skip 1 $dir/all.csv books")
  figure import_csv_100k "$ours" sqlite3 "$theirs" 1.0
}

goodreads_columns='"Book Id","Title","Author","Author l-f","Additional Authors","ISBN","ISBN13",'
goodreads_columns+='"My Rating","Average Rating","Publisher","Binding","Number of Pages",'
goodreads_columns+='"Year Published","Original Publication Year","Date Read","Date Added",'
goodreads_columns+='"Bookshelves","Bookshelves with positions","Exclusive Shelf","My Review",'
goodreads_columns+='"Spoiler","Private Notes","Read Count","Owned Copies"'
# The five orders' keys on the columns that carry them (the loaned-to order's on a column as
# seldom filled), and the ISBN unique where a book has one (the export writes ="" for none).
goodreads_indexes='CREATE INDEX a ON books(upper("Author l-f"), upper(Title));
CREATE INDEX s ON books(upper(Bookshelves)); CREATE INDEX t ON books(upper(Title));
CREATE INDEX d ON books("Date Added");
CREATE INDEX l ON books(upper("Additional Authors"), upper("Author l-f"), upper(Title));
CREATE UNIQUE INDEX i ON books(ISBN13) WHERE ISBN13 <> '"'"'=""'"'"';'

# The largest resident size of a command's run, in MiB.
peak_mib() {  # command...
  python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print("%.1f" % (resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024))' "$@"
}

goodreads_figure() {  # dir books
  local dir=$1 books=$2 ours theirs rss
  "$build/bench/goodreads_gen" "$dir/new.csv" "$books" "$books"
  mkdir -p "$dir/gr"
  cp "$dir/FO.DBF" "$dir/gr/"
  (cd "$dir/gr" && "$folianta" check --repair > /dev/null || true)
  (cd "$dir/gr" && "$folianta" export csv --layout goodreads ../old.csv)
  rm -f "$dir/gr.db"
  sqlite3 "$dir/gr.db" "CREATE TABLE books($goodreads_columns); $goodreads_indexes" \
    ".import --csv --skip 1 $dir/old.csv books" 2> /dev/null
  ours=$(mean_time "rm -rf '$dir/run'; cp -r '$dir/gr' '$dir/run'" \
    sh -c "cd '$dir/run' && '$folianta' import csv ../new.csv")
  theirs=$(mean_time "cp '$dir/gr.db' '$dir/run.db'" \
    sqlite3 "$dir/run.db" ".import --csv --skip 1 $dir/new.csv books")
  rm -rf "$dir/run"
  cp -r "$dir/gr" "$dir/run"
  rss=$(cd "$dir/run" && peak_mib "$folianta" import csv ../new.csv)
  figure "import_goodreads_$(size_label "$books")" "$ours" sqlite3 "$theirs" 1.0
  figure "import_goodreads_rss_$(size_label "$books")" "$rss" budget 256 1
  rm -rf "$dir/run" "$dir/gr" "$dir/run.db" "$dir/gr.db" "$dir/new.csv" "$dir/old.csv"
}

# check against the start-up rebuild of the nine index files: the rebuild is timed as check
# --repair with no index file less check alone with no index file (the same table pass).
check_figure() {  # dir books
  local dir=$1 ours repair tables
  (cd "$dir" && "$folianta" check --repair > /dev/null || true)
  ours=$(mean_time : sh -c "cd '$dir' && '$folianta' check")
  repair=$(mean_time "rm -f '$dir'/*.IND" sh -c "cd '$dir' && '$folianta' check --repair")
  tables=$(mean_time "rm -f '$dir'/*.IND" sh -c "cd '$dir' && '$folianta' check")
  figure "check_$(size_label "$2")" "$ours" rebuild "$(awk -v r="$repair" -v t="$tables" 'BEGIN { print r - t }')" 2
}

# backup against tar czf of the files the backup holds, each writing its archive outside the
# catalogue's directory.
backup_figure() {  # dir books
  local dir=$1 out files ours theirs
  out=$(mktemp -d)
  (cd "$dir" && "$folianta" backup "$out/ours.tar.gz" > /dev/null)
  files=$(tar tzf "$out/ours.tar.gz" | tr '\n' ' ')
  ours=$(mean_time "rm -f '$out/ours.tar.gz'" sh -c "cd '$dir' && '$folianta' backup '$out/ours.tar.gz'")
  theirs=$(mean_time "rm -f '$out/tar.tar.gz'" sh -c "cd '$dir' && tar czf '$out/tar.tar.gz' $files")
  figure "backup_$(size_label "$2")" "$ours" tar "$theirs" 1.5
  rm -rf "$out"
}

for books in $bench_sizes; do
  dir=$(mktemp -d)
  "$build/bench/catalogue_gen" "$dir/FO.DBF" "$books"
  echo "# $books books"
  export_figure "$dir" "$books"
  [ "$books" -eq 100000 ] && import_figure "$dir"
  check_figure "$dir" "$books"
  backup_figure "$dir" "$books"
  goodreads_figure "$dir" "$books"
  rm -rf "$dir"
done
