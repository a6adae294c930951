# The programs of apps/programs.txt and what each one's run.txt says, for
# ./run.sh and scripts/docs_pictures.sh. Source it from the top folder; it
# fills `programs` (names, in the list's order), `program_folder` and
# `program_description` with every program whose folder holds its sources.

trim() { local text="${1#"${1%%[![:space:]]*}"}"; printf '%s' "${text%"${text##*[![:space:]]}"}"; }

declare -A program_folder=() program_description=()
programs=()
while IFS='|' read -r name dir _drivers what; do
    name=$(trim "$name")
    case "$name" in '' | '#'*) continue ;; esac
    dir=$(trim "$dir")
    [ -f "$dir/CMakeLists.txt" ] || continue
    program_description[$name]=$(trim "$what")
    program_folder[$name]=$dir
    programs+=("$name")
done <apps/programs.txt

# run_facts <program> <key>: the lines of the program's run.txt with that key
# ("window", "window online", "demo", "control", ...), one a line, the fields
# after the key separated by tabs.
run_facts() {
    local file="${program_folder[$1]}/run.txt" key=$2 line first rest field
    [ -f "$file" ] || return 0
    while IFS= read -r line; do
        case "$line" in '' | '#'*) continue ;; esac
        first=$(trim "${line%%|*}")
        [ "$first" = "$key" ] || continue
        rest=${line#*|}
        local fields=()
        while IFS= read -r -d '|' field; do fields+=("$(trim "$field")"); done <<<"$rest|"
        (IFS=$'\t'; printf '%s\n' "${fields[*]}")
    done <"$file"
}

# window_ways <program>: the names of the ways its run.txt shows it in
# windows besides the default ("online" for chess), one a line.
window_ways() {
    local file="${program_folder[$1]}/run.txt" line first
    [ -f "$file" ] || return 0
    while IFS= read -r line; do
        first=$(trim "${line%%|*}")
        case "$first" in "window "?*) echo "${first#window }" ;; esac
    done <"$file"
}
