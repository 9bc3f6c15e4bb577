#!/usr/bin/env bash
# Runs each Windows program under wine at a console, as a user would: in a
# detached tmux session, with the answers typed as keys and the screen read
# back. Wine draws its console with cursor movements, so the screen, not the
# bytes, is compared. After an answer ended by Enter, which the console
# echoes, the message follows on the next line, with no blank line before it.
# Exits 77, for a skipped test, where tmux or wine is missing.
#
#   tests/console_test.sh WINE_RUN PREFIX PROGRAM...
set -uo pipefail
export LC_ALL=C
wine_run=$1 prefix=$2
shift 2
for tool in tmux wine; do
  command -v $tool >/dev/null || { echo "console test skipped: $tool is needed"; exit 77; }
done
# The prefix made, as the emulator makes it, before anything waits on it.
"$wine_run" "$prefix" cmd /c echo ready >/dev/null || exit 1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# A tmux server of the test's own for each run, so that no session of
# another run, nor one that is ending, stands in its way.
socket=
end_session() {
  [[ -z $socket ]] || tmux -L "$socket" kill-server 2>/dev/null
  socket=
}
trap end_session EXIT
failures=0
# The transcript of a price that is not a number: its two answers, typed
# here as keys, and its message; and the prompts, as the transcripts of
# input that ends before the item and before the price show them.
transcripts=$(dirname "$0")/transcripts.txt
field() { awk -F '\t' -v name="$1" -v n="$2" '$1 == name { print $n }' "$transcripts"; }
typed=$(printf '%b' "$(field letters 2)") said=$(field letters 4)
item_prompt=$(printf '%b' "$(field no-input 3)") prompts=$(printf '%b' "$(field no-price 3)")
[[ -n $typed && -n $said && -n $item_prompt && -n $prompts ]] ||
  { echo "FAIL: $transcripts cannot be read, or lacks a transcript letters, no-input or no-price"; exit 1; }
item=${typed%%$'\n'*} price=${typed#*$'\n'} price=${price%$'\n'}
price_prompt=${prompts#"$item_prompt"}
# What the screen shows of a prompt: tmux keeps no spaces at a line's end.
shown() { echo "${1%"${1##*[! ]}"}"; }

screen() { tmux -L "$socket" capture-pane -t console -p; }

# Waits up to a minute for TEXT on the screen.
await() {
  local i
  for ((i = 0; i < 600; ++i)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to a minute for TEXT on the screen, and then for the screen to
# stay as it is for half a second: wine draws a prompt a character at a
# time, and keys typed before the program reads are echoed wherever the
# cursor is then.
settled() {
  local i before now
  await "$1" || return 1
  before=$(screen)
  for ((i = 0; i < 120; ++i)); do
    sleep 0.5
    now=$(screen)
    [[ $now == "$before" ]] && return 0
    before=$now
  done
  return 1
}

for program in "$@"; do
  name=$(basename "$program" .exe)
  banner=$("$wine_run" "$prefix" "$program" </dev/null 2>/dev/null | head -n 1 | tr -d '\r')
  # Wine now and then ends a program that it never started (see
  # tools/wine_run.sh): then nothing at all is shown, and it is run again.
  for attempt in 1 2; do
    end_session
    socket=purchase-console-$$-$name-$attempt
    tmux -L "$socket" new-session -d -s console -x 120 -y 40 \
      "wine '$program'; echo \"exit status \$?\"; sleep 60"
    settled "$(shown "$item_prompt")" || { await 'exit status' && ((attempt == 1)) && continue; }
    break
  done
  tmux -L "$socket" send-keys -t console "$item" Enter
  settled "$(shown "$price_prompt")"
  tmux -L "$socket" send-keys -t console "$price" Enter
  await 'exit status'
  expected="$banner



$item_prompt$item
$price_prompt$price
$(printf '%b' "${said//\{program\}/$name}")
exit status 1"
  actual=$(screen | sed -e 's/ *$//' -e '/./,$!d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')
  end_session
  if [[ $actual != "$expected" ]]; then
    echo "FAIL $name at a console shows:"
    echo "$actual"
    echo "--- not:"
    echo "$expected"
    ((++failures))
  fi
done
((failures == 0)) || exit 1
echo "at a console, each message follows the echoed answer on the next line"
