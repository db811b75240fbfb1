#!/usr/bin/env bash
# The shell completions offer every command, capture mode, `capture` and `style` option the
# program's own help lists, and each file is valid in its shell. Bash and fish are asked for their completions
# as a user's Tab would; zsh's are read from the file.
# Usage: completions_test.sh TAVELO_BINARY COMPLETIONS_DIR
source "$(dirname "$0")/checks.sh"
tavelo=$1
dir=$(realpath "$2")

commands=$(listed_commands "$tavelo")
modes=$(listed_capture_modes "$tavelo")
options=$(listed_style_options "$tavelo")
capture_options=$(listed_capture_options "$tavelo")
[ -n "$commands" ] && [ -n "$modes" ] && [ "$(wc -l <<<"$options")" -gt 10 ] &&
    [ "$(wc -l <<<"$capture_options")" -gt 5 ] ||
    fail "could not read the help: commands '$commands', modes '$modes', options '$options'," \
        "capture options '$capture_options'"

check() {
    local shell=$1 what=$2 wanted=$3 offered=$4
    local lacking
    lacking=$(missing "$wanted" "$offered")
    [ -z "$lacking" ] || fail "$shell does not complete the $what: $lacking"
}

# bash: the completion function fills COMPREPLY for the words typed so far.
bash_complete() {
    bash -c 'source "$1"; shift
             COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
             _tavelo; printf "%s\n" "${COMPREPLY[@]}"' _ "$dir/tavelo.bash" "$@"
}
bash -n "$dir/tavelo.bash" || fail "bash: syntax"
check bash commands "$commands" "$(bash_complete tavelo '')"$'\n'"$(bash_complete tavelo -)"
check bash "capture modes" "$modes" "$(bash_complete tavelo capture '')"
check bash "style options" "$options" "$(bash_complete tavelo style in.png -)"
check bash "capture options" "$capture_options" "$(bash_complete tavelo capture edit -)"
[ "$(bash_complete tavelo style in.png --preset 'Sunrise')" = 'Sunrise\ Bliss' ] ||
    fail "bash: a preset name with a space is not escaped"

# File names with spaces (Tavelo's own are "Tavelo 2026-12-18 at 12.00.00.png") stay one
# candidate; after `capture edit` no file is offered (edit is a capture mode there).
names=$(mktemp -d)
touch "$names/Tavelo shot one.png" "$names/Tavelo shot two.png"
offered=$(cd "$names" && bash_complete tavelo edit 'Tavelo' | sort)
[ "$offered" = $'Tavelo shot one.png\nTavelo shot two.png' ] ||
    fail "bash: file names with spaces are split: '$offered'"
offered=$(cd "$names" && bash_complete tavelo style in.png -o 'Tavelo shot o')
[ "$offered" = 'Tavelo shot one.png' ] || fail "bash: -o splits a file name with spaces: '$offered'"

# fish: `complete -C` prints what Tab offers, one candidate and its description per line.
fish_complete() {
    fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$dir/tavelo.fish" "$1" | cut -f1
}
fish --no-execute "$dir/tavelo.fish" || fail "fish: syntax"
check fish commands "$commands" "$(fish_complete 'tavelo ')"$'\n'"$(fish_complete 'tavelo -')"
check fish "capture modes" "$modes" "$(fish_complete 'tavelo capture ')"
check fish "style options" "$options" \
    "$(fish_complete 'tavelo style in.png -')"$'\n'"$(fish_complete 'tavelo style in.png --')"
check fish "capture options" "$capture_options" \
    "$(fish_complete 'tavelo capture edit -')"$'\n'"$(fish_complete 'tavelo capture edit --')"
for typed in 'tavelo capture edit ' 'tavelo capture text '; do
    offered=$(cd "$names" && fish_complete "$typed")
    [ -z "$offered" ] || fail "fish offers files after '$typed': $offered"
done
offered=$(cd "$names" && fish_complete 'tavelo edit Tavelo')
[ "$(wc -l <<<"$offered")" -eq 2 ] || fail "fish: files after edit: '$offered'"
rm -rf "$names"

# zsh: every word appears in the completion's specifications.
# -f: no startup files; zsh looks for them in the password entry's home, not in $HOME.
zsh -f -n "$dir/_tavelo" || fail "zsh: syntax"
zsh_words=$(grep -oE "(^|[^a-z-])--?[a-z][a-z-]*|'[a-z]+[:[]" "$dir/_tavelo" | tr -d "'\"*[:{ " | sort -u)
check zsh commands "$commands" "$zsh_words"
check zsh "capture modes" "$modes" "$zsh_words"
check zsh "style options" "$options" "$zsh_words"
check zsh "capture options" "$capture_options" "$zsh_words"

finish
