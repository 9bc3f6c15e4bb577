#!/usr/bin/env bash
# Holds the documents to the transcripts of tests/transcripts.txt, which
# the programs are tested against: the README's run at a console and its
# run on a pipe, the figures of its sentence on rounding and its table of
# bad prices, each command of a page's EXAMPLES with what it shows, and the
# tax rate in words in these and in the Debian package's description
# (CONTROL). The programs' banners and the transcripts are the tests'
# own tables, read from beside this script. A file that cannot be read,
# or a document without what is checked in it, fails the test.
#
#   tests/examples_test.sh README CONTROL PAGE...
set -uo pipefail
export LC_ALL=C
(($# >= 3)) || { echo "usage: $0 README CONTROL PAGE..." >&2; exit 2; }
readme=$1 control=$2
shift 2
table=$(dirname "$0")/programs.txt transcripts=$(dirname "$0")/transcripts.txt
conditions=$(dirname "$0")/conditions.txt
for file in "$readme" "$control" "$@" "$table" "$transcripts" "$conditions"; do
  [[ -f $file && -r $file ]] || { echo "FAIL: $file cannot be read"; exit 1; }
done
work=$(mktemp -d "$PWD/examples-test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  ((++failures))
}

declare -A banner=()
while IFS=$'\t' read -r name _ line; do
  [[ -z $name || $name == '#'* ]] || banner[$name]=$line
done <"$table"

# The transcripts, read once, their texts unescaped; but for those with a
# NUL, which no document shows and the shell cannot hold.
names=() inputs=() outs=() errs=()
while IFS= read -r line; do
  [[ -z $line || $line == '#'* ]] && continue
  IFS=$'\x1f' read -r name input out err _ <<<"${line//$'\t'/$'\x1f'}"
  [[ $input == *'\x00'* ]] && continue
  n=${#names[@]}
  names+=("$name")
  printf -v "inputs[$n]" '%b' "$input"
  printf -v "outs[$n]" '%b' "$out"
  printf -v "errs[$n]" '%b' "$err"
done <"$transcripts"
((${#names[@]} > 0)) || { echo "FAIL: $transcripts holds no transcript"; exit 1; }

# by_input INPUT: sets `out` and `err` to those of the transcript whose
# input is INPUT, and `found` to its name.
by_input() {
  local i
  found=
  for i in "${!names[@]}"; do
    if [[ ${inputs[i]} == "$1" ]]; then
      found=${names[i]} out=${outs[i]} err=${errs[i]}
      return 0
    fi
  done
  return 1
}

# by_name NAME: sets `out` and `err` to those of the transcript NAME.
by_name() {
  local i
  for i in "${!names[@]}"; do
    if [[ ${names[i]} == "$1" ]]; then
      out=${outs[i]} err=${errs[i]}
      return 0
    fi
  done
  fail "tests/transcripts.txt has no transcript $1"
  out='' err=''
  return 1
}

# The amounts of a summary, one a line: the numbers with two decimals that
# end a line, found by their form, so that no wording is restated here.
amounts() { grep -oE -- '-?[0-9]+\.[0-9]{2}$' <<<"$1"; }

# The prompts, as the transcripts of input that ends before the item and
# before the price show them: with no answer, each ends its line at once.
by_name no-input && item_prompt=${out%$'\n'}
by_name no-price && prompts=${out%$'\n'}
price_prompt=${prompts#"$item_prompt"}

# same WHAT EXPECTED SHOWN: the two texts compared, and the difference shown.
same() {
  printf '%s' "$2" >"$work/expected"
  printf '%s' "$3" >"$work/shown"
  if ! cmp -s "$work/expected" "$work/shown"; then
    fail "$1 is not what the transcripts say (- transcripts, + document, as cat -A shows them):"
    cat -A "$work/expected" >"$work/expected.shown"
    cat -A "$work/shown" >"$work/shown.shown"
    diff -u --label transcripts --label document "$work/expected.shown" "$work/shown.shown"
  fi
}

# The program whose banner's line is LINE, in `program`.
program_of() {
  local name
  program=
  for name in "${!banner[@]}"; do
    [[ ${banner[$name]} == "$1" ]] && program=$name
  done
  [[ -n $program ]]
}

# The README's fenced block that follows the line matching PATTERN.
block_after() {
  awk -v pattern="$1" '
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }
    $0 ~ pattern { found = 1 }' "$readme"
}

# At a console the answers are echoed, each with the Enter that ended it.
heading=$(grep -m 1 '^At a console, typing' "$readme")
if [[ ! $heading =~ ^At\ a\ console,\ typing\ \`([^\`]*)\`\ and\ \`([^\`]*)\`: ]]; then
  fail "$readme has no run at a console (\"At a console, typing \`ITEM\` and \`PRICE\`:\")"
else
  item=${BASH_REMATCH[1]} price=${BASH_REMATCH[2]}
  shown=$(block_after '^At a console, typing')
  if ! program_of "${shown%%$'\n'*}"; then
    fail "$readme's run at a console begins with no program's banner: ${shown%%$'\n'*}"
  elif ! by_input "$item"$'\n'"$price"$'\n'; then
    fail "tests/transcripts.txt has no transcript of $item at $price, as $readme's console shows"
  else
    same "$readme's run at a console" "${banner[$program]}"$'\n\n\n\n'"$item_prompt$item"$'\n'"$price_prompt$price"$'\n'"${out#"$prompts"}" \
      "$shown"$'\n'
  fi
fi

# On a pipe, the command and what it shows.
shown=$(block_after '^With input from a pipe')
command=${shown%%$'\n'*}
if [[ ! $command =~ ^\$\ printf\ \'([^\']*)\'\ \|\ .*/([a-z]+)$ ]]; then
  fail "$readme's run on a pipe is no \"\$ printf '...' | PROGRAM\": $command"
else
  program=${BASH_REMATCH[2]}
  input=$(printf '%b.' "${BASH_REMATCH[1]}") input=${input%.}
  if ! by_input "$input"; then
    fail "tests/transcripts.txt has no transcript of $(printf '%q' "$input"), as $readme runs"
  else
    same "$readme's run on a pipe" "${banner[$program]}"$'\n\n\n\n'"$out" "${shown#*$'\n'}"$'\n'
  fi
fi

# The sentence on rounding: "(`PRICE` gives PRICE, TAX and $TOTAL)".
# shellcheck disable=SC2016 # Markdown's backquotes, not the shell's
sentence=$(tr '\n' ' ' <"$readme" | grep -o '(`[^`]*` gives [^,]*, [^ ]* and \$[^)]*)')
if [[ ! $sentence =~ ^\(\`([^\`]*)\`\ gives\ ([^,]*),\ ([^ ]*)\ and\ \$([^\)]*)\)$ ]]; then
  fail "$readme has no sentence such as \"(\`.066\` gives 0.07, 0.01 and \$0.07)\""
else
  typed=${BASH_REMATCH[1]} figures="${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
  # It shows that the amounts need not add up.
  cents() { local figure=${1/./}; echo $((10#$figure)); }
  if (($(cents "${BASH_REMATCH[2]}") + $(cents "${BASH_REMATCH[3]}") == $(cents "${BASH_REMATCH[4]}"))); then
    fail "$readme's figures of \`$typed\` add up: choose a price whose amounts, each rounded" \
      "on its own, do not"
  fi
  found=
  for i in "${!names[@]}"; do
    [[ ${inputs[i]} == *$'\n'"$typed"$'\n' ]] || continue
    found=${names[i]}
    said=$(amounts "${outs[i]}" | tr '\n' ' ')
    [[ "$said" == "$figures " ]] ||
      fail "$readme says \`$typed\` gives $figures, where transcript $found prints $said"
  done
  [[ -n $found ]] || fail "tests/transcripts.txt has no transcript of a price of $typed"
fi

# The rate in words, as a large price shows it to many digits: the tax
# over the price, as a percentage, such as 8 or 7.5.
percent=
for i in "${!names[@]}"; do
  [[ ${names[i]} == large ]] || continue
  price=${inputs[i]#*$'\n'} price=${price%$'\n'}
  tax=$(amounts "${outs[i]}" | sed -n 2p)
  percent=$(awk -v tax="$tax" -v price="$price" 'BEGIN { printf "%.10g", 100 * tax / price }')
done
if [[ -z $percent ]]; then
  fail "tests/transcripts.txt has no transcript named large, whose tax gives the rate"
else
  for document in "$readme" "$control" "$@"; do
    tr '\n' ' ' <"$document" | grep -qE "(^|[^0-9.])${percent//./\\.} percent" ||
      fail "$document does not say that the tax rate is $percent percent"
  done
fi

# The README's table of bad prices: each row's message, as the transcript
# of its first price after a Putter gives it, less the hint that the README
# gives once; and the row's other prices give the same message but for
# what it quotes. The tables are read through here-strings, not process
# substitution, which needs /dev/fd.
# The hint is the end that the transcripts' complaints about a price share.
hint=
for name in letters no-price out-of-range; do
  by_name "$name" || continue
  [[ -n $hint ]] || hint=${err%$'\n'}
  while [[ ${err%$'\n'} != *"$hint" ]]; do hint=${hint:1}; done
done
if [[ -z $hint ]]; then
  fail "tests/transcripts.txt's complaints about a price end in no hint they share"
elif ! tr '\n' ' ' <"$readme" | grep -qF "\"$hint\""; then
  fail "$readme does not give the end of a complaint about the price, \"$hint\""
fi
# The text with each quoted part, and the ... of one cut short, as "...".
unquoted() { sed -E 's/"([^"\\]|\\.)*"(\.\.\.)?/"..."/g' <<<"$1"; }
rows=0
while IFS= read -r row; do
  [[ -n $row ]] || continue
  # shellcheck disable=SC2016 # Markdown's backquotes, not the shell's
  if [[ ! $row =~ ^\|\ ((\`[^\`]*\`(,\ )?)+)\ \|\ \`([a-z]+):\ (price\ .*)\`\ \|$ ]]; then
    fail "$readme's row of bad prices is not \"| \`PRICE\`, ... | \`PROGRAM: price ...\` |\": $row"
    continue
  fi
  ((++rows))
  prices=${BASH_REMATCH[1]} program=${BASH_REMATCH[4]} message=${BASH_REMATCH[5]}
  first=
  while [[ $prices =~ ^\`([^\`]*)\`(,\ )?(.*)$ ]]; do
    typed=${BASH_REMATCH[1]} prices=${BASH_REMATCH[3]}
    if ! by_input "Putter"$'\n'"$typed"$'\n'; then
      fail "tests/transcripts.txt has no transcript of a price of $typed, as $readme's table has"
    elif [[ -z $err ]]; then
      fail "transcript $found of a price of $typed prints a summary, where $readme's table has a message"
    elif [[ -z $first ]]; then
      same "$readme's message for $typed" "${err//\{program\}/$program}" "$program: $message$hint"$'\n'
    else
      same "$readme's message for $typed, but for what it quotes" \
        "$(unquoted "${err//\{program\}/$program}")" "$(unquoted "$program: $message$hint")"
    fi
    first=$typed
  done
done <<<"$(grep '^| `' "$readme")"
((rows > 0)) || fail "$readme has no table of bad prices (\"| \`PRICE\` | \`PROGRAM: price ...\` |\")"

# Its other messages: each one of a transcript (less the hint), or of a
# condition of tests/conditions.txt, whatever the system's reason.
rows=0
while IFS= read -r row; do
  # shellcheck disable=SC2016 # Markdown's backquotes, not the shell's
  [[ $row =~ \|\ \`([a-z]+):\ ([^\`]*)\`\ \|$ && ${BASH_REMATCH[2]} != price\ * ]] || continue
  ((++rows))
  program=${BASH_REMATCH[1]} said="${BASH_REMATCH[1]}: ${BASH_REMATCH[2]}"
  known=false
  for err in "${errs[@]}"; do
    err=${err//\{program\}/$program}
    [[ $err == "$said"$'\n' || $err == "$said$hint"$'\n' ]] && known=true
  done
  while IFS=$'\t' read -r name message; do
    [[ -z $name || $name == '#'* ]] && continue
    message=${message%'\n'} message=${message//\{program\}/$program}
    if [[ $message == *'{reason}'* ]]; then
      [[ $said == "${message%%'{reason}'*}"?*"${message#*'{reason}'}" ]] && known=true
    else
      [[ $said == "$message" ]] && known=true
    fi
  done <"$conditions"
  $known || fail "$readme's table shows \"$said\", which no transcript or condition says"
done <<<"$(grep '^| ' "$readme")"
((rows > 0)) || fail "$readme has no table of other messages (\"| WHEN | \`PROGRAM: MESSAGE\` |\")"

# Each page's EXAMPLES, their roff made plain text: "(N empty lines)" in
# italics is that many empty lines.
for page in "$@"; do
  sed -n '/^\.EX$/,/^\.EE$/p' "$page" | sed -e '1d' -e '$d' \
    -e 's/\\e/\\/g' -e 's/\\ / /g' -e 's/\\&//g' -e 's/\\-/-/g' |
    awk '/^\\fI\([0-9]+ empty lines\)\\fP$/ { n = substr($0, 5) + 0; while (n-- > 0) print ""; next }
         { print }' >"$work/examples"
  [[ -s $work/examples ]] || fail "$page has no examples"
  # One command and what it shows at a time, each command a line of "$ ".
  csplit -s -z -f "$work/example." "$work/examples" '/^\$ /' '{*}'
  for example in "$work"/example.*; do
    command=$(head -n 1 "$example")
    shown=$(tail -n +2 "$example")$'\n'
    if [[ $command =~ ^\$\ printf\ \'([^\']*)\'\ \|\ ([a-z]+)$ ]]; then
      program=${BASH_REMATCH[2]}
      input=$(printf '%b.' "${BASH_REMATCH[1]}") input=${input%.}
      if by_input "$input"; then
        same "$page: $command" "${banner[$program]}"$'\n\n\n\n'"$out" "$shown"
      else
        fail "tests/transcripts.txt has no transcript of $(printf '%q' "$input"), as $page runs"
      fi
    elif [[ $command =~ ^\$\ ([a-z]+)\ \</dev/null\ \>/dev/null$ ]]; then
      program=${BASH_REMATCH[1]}
      if by_input ""; then
        same "$page: $command" "${err//\{program\}/$program}" "$shown"
      else
        fail "tests/transcripts.txt has no transcript of no input, as $page runs"
      fi
    else
      fail "$page has an example this test cannot hold to the transcripts: $command"
    fi
    rm -f "$example"
  done
done

((failures == 0)) || exit 1
echo "the examples of $readme and $* are what the transcripts say"
