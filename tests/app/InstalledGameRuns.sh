#!/usr/bin/env bash
# `cmake --install` into a prefix of its own gives a game that runs from any
# folder without the sources or the build tree: its content, pictures and
# font come from <prefix>/share/doranik. Where a private mount namespace can be
# had, the source tree (and the build tree) are hidden under an empty tmpfs
# while the installed game runs.
set -euo pipefail
cmake="$1" build="$2" source="$3"
work="$(mktemp -d "${TMPDIR:-/tmp}/doranik-install-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
die() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || die "install failed: $(cat "$work/install.log")"
game="$work/prefix/bin/doranik"
data="$work/prefix/share/doranik"
[ -x "$game" ] || die "no game in $work/prefix/bin"
[ -f "$data/content/levels/main.json" ] && [ -f "$data/assets/manifest.json" ] && [ -f "$data/fonts/Vazirmatn-Regular.ttf" ] ||
  die "the prefix lacks content, assets or fonts: $(cd "$work/prefix" && find . -maxdepth 3 | head -20)"
[ ! -e "$data/assets/.stamps" ] || die "the build's stamps were installed"
# No data path of the trees is compiled in (sanitizer builds name source files, hence the folders).
for path in "$source/content" "$source/third_party" "$build/assets" "$build/content" "$build/fonts"; do
  if grep -qaF "$path" "$game"; then die "the installed game holds the path $path"; fi
done

hidden=no
run() {
  if [ "$hidden" = yes ]; then
    unshare -m --propagation private sh -c '
      mount -t tmpfs doranik-hidden "$1" && case "$2" in "$1"/*) ;; *) mount -t tmpfs doranik-hidden "$2" ;; esac &&
      shift 2 && exec "$@"' sh "$source" "$build" "$@"
  else
    "$@"
  fi
}
if unshare -m --propagation private true 2>/dev/null; then
  hidden=yes
  run sh -c '[ -z "$(ls -A "$1")" ]' sh "$source" || die "the source tree could not be hidden"
else
  echo "no private mount namespace here: the trees stay in place, the game runs from another folder"
fi

mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
run "$game" --headless --frames 5 --data-dir "$work/save" >"$work/headless.out" 2>"$work/headless.err" ||
  die "the headless run failed: $(cat "$work/headless.err")"
grep -q "levels:  *2120 in the catalogue" "$work/headless.out" || die "no catalogue: $(cat "$work/headless.out" "$work/headless.err")"

run "$game" --verbose --screenshot "$work/shot.png" --frames 30 --data-dir "$work/save" >"$work/shot.out" 2>"$work/shot.err" ||
  die "the screenshot run failed: $(cat "$work/shot.err")"
drew="$(grep -o 'drew [0-9]* pictures ([0-9]* placeholders) and [0-9]* texts' "$work/shot.out")" || die "no summary: $(cat "$work/shot.out")"
read -r _ pictures _ placeholders _ _ texts _ <<<"$(tr -d '()' <<<"$drew")"
[ "$pictures" -gt 0 ] && [ "$placeholders" -eq 0 ] && [ "$texts" -gt 0 ] || die "$drew"
grep -qF "fonts: Vazirmatn at $data/fonts/Vazirmatn-Regular.ttf" "$work/shot.err" || die "Vazirmatn not read from the prefix: $(grep fonts: "$work/shot.err")"
[ -s "$work/shot.png" ] || die "no picture written"
echo "installed game ran from $work/elsewhere (source tree hidden: $hidden): $drew"
