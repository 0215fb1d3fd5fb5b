#!/usr/bin/env bash
# Two processes of the bot over one data directory: the first plays 3 levels
# from a fresh start, the second 2 more. The second must start exactly where
# the first ended (coins, unlocked level, stars) and go on at the unlocked level.
set -euo pipefail
game="$1"
data="$(mktemp -d "${TMPDIR:-/tmp}/doranik-bot-test.XXXXXX")"
trap 'rm -rf "$data"' EXIT
field() { sed -n "s/.*[ ]$1=\\([-0-9]*\\).*/\\1/p" <<<"$2"; }
die() {
  echo "FAIL: $*" >&2
  exit 1
}

"$game" --data-dir "$data" --bot 3 >"$data/one.out" 2>"$data/one.err" || die "first run exited with $?: $(cat "$data/one.err")"
"$game" --data-dir "$data" --bot 2 >"$data/two.out" 2>"$data/two.err" || die "second run exited with $?: $(cat "$data/two.err")"
cat "$data/one.out" "$data/two.out"

[ "$(grep -c '^level [0-9]*: \(won\|lost\)' "$data/one.out")" -eq 3 ] || die "the first run did not report 3 levels"
[ "$(grep -c '^level [0-9]*: \(won\|lost\)' "$data/two.out")" -eq 2 ] || die "the second run did not report 2 levels"
start1="$(grep '^bot: start ' "$data/one.out")"
end1="$(grep '^bot: end ' "$data/one.out")"
start2="$(grep '^bot: start ' "$data/two.out")"
end2="$(grep '^bot: end ' "$data/two.out")"
[ "$(field unlocked "$start1")" -eq 1 ] && [ "$(field coins "$start1")" -eq 0 ] || die "a fresh start is not level 1 with no coins"
[ "$(field unlocked "$end1")" -gt 1 ] || die "three levels from a fresh start unlocked nothing"
for name in coins unlocked stars cashed; do
  [ "$(field "$name" "$end1")" = "$(field "$name" "$start2")" ] ||
    die "$name: the first run ended with $(field "$name" "$end1"), the second started with $(field "$name" "$start2")"
done
first2="$(grep -m1 '^level ' "$data/two.out" | sed 's/^level \([0-9]*\):.*/\1/')"
[ "$first2" = "$(field unlocked "$end1")" ] || die "the second run played level $first2, not the unlocked $(field unlocked "$end1")"
for name in unlocked stars cashed; do
  [ "$(field "$name" "$end2")" -ge "$(field "$name" "$start2")" ] || die "$name went down in the second run"
done
[ "$(field coins "$end2")" -eq $(($(field coins "$start2") + $(field earned "$end2") - $(field spent "$end2"))) ] ||
  die "coins of the second run do not add up"
echo "progress kept across the restart"
