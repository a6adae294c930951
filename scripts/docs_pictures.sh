#!/usr/bin/env bash
# Makes every picture of docs/ that the README shows, from the current build:
#   lcd_test_picture.png   the display demonstration's test picture (also checked by
#                          the lcd_test_picture test, pixel for pixel)
#   and each program's pictures, as the 'picture' lines of run.txt in its folder
#   name them (apps/programs.txt says how): screenshots of its demonstration, of
#   another scenario, or of its window under a virtual display (Xvfb).
# Every run is seeded and deterministic, so running this twice leaves docs/ as
# it was. Networked boards run in a network of their own (scripts/own_network.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/programs.sh
source scripts/build_steps.sh

# The programs with pictures, and the targets they need.
pictured=()
for program in "${programs[@]}"; do
    [ -n "$(run_facts "$program" picture)" ] && pictured+=("$program")
done
configure_preset sim
build_targets sim "the programs with pictures" lcd_test_picture "${pictured[@]}"

ZOLKA_UPDATE_DOCS=1 ctest --test-dir build/sim -R '^lcd_test_picture:' >/dev/null
written=(lcd_test_picture.png)

# Runs a scenario of a program into build/docs-pictures/<folder name>. A
# scenario that compares its screen with a picture of docs/ fails when the
# picture is to change: it is said, and its screenshots are taken all the same.
run_scenario() {
    local program=$1 scenario=$2 out=$3
    rm -rf "$out"
    mkdir -p build/docs-pictures
    scripts/own_network.sh "build/sim/${program_folder[$program]}/$program" --scenario "$scenario" \
        --output "$(pwd)/$out" >"$out.log" 2>&1 ||
        echo "$program: $scenario failed (its log: $out.log); look at the pictures it changes" >&2
}

for program in "${pictured[@]}"; do
    folder=${program_folder[$program]}
    demo_run=""
    while IFS=$'\t' read -r source picture; do
        case "$source" in
            window\ *)
                xvfb-run -a -s "-screen 0 1280x800x24" "build/sim/$folder/$program" --window \
                    --run-ms "${source#window }" --window-screenshot "docs/$picture" >/dev/null 2>&1
                ;;
            scenario\ *)
                read -r _ scenario shot <<<"$source"
                out="build/docs-pictures/$program-$(basename "$scenario" .yaml)"
                run_scenario "$program" "$scenario" "$out"
                cp "$out/$shot" "docs/$picture"
                ;;
            *)
                out="build/docs-pictures/$program"
                if [ -z "$demo_run" ]; then
                    IFS=$'\t' read -r scenario _ <<<"$(run_facts "$program" demo | head -n 1)"
                    run_scenario "$program" "$folder/$scenario" "$out"
                    demo_run=yes
                fi
                cp "$out/$source" "docs/$picture"
                ;;
        esac
        written+=("$picture")
    done < <(run_facts "$program" picture)
done

# Every picture the README shows comes from here.
unmade=0
for shown in $(grep -o 'docs/[A-Za-z0-9_.-]*\.png' README.md | sort -u); do
    if ! printf '%s\n' "${written[@]}" | grep -qx "${shown#docs/}"; then
        echo "the README shows $shown, which no run.txt makes" >&2
        unmade=1
    fi
done
echo "docs/ pictures written: ${#written[@]}"
exit "$unmade"
