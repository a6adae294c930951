#!/usr/bin/env python3
"""The README's table of chip image sizes, made from the size report.

    scripts/size_table.py [--report build/msp432/size_report.txt] [--readme README.md] --write
    scripts/size_table.py ... --check

--write puts the table made from the report between the README's markers;
--check says whether the README's table is the one the report makes, and
fails (status 1) naming each row that differs. The msp432 build runs the check
as a test (readme_size_table), so the README's figures never drift from the
images that are built.
"""
import argparse
import re
import sys
from pathlib import Path

BEGIN = "<!-- size table: made by scripts/size_table.py from the size report -->"
END = "<!-- end of the size table -->"
FLASH_BYTES = 262144
RAM_BYTES = 65536

LINE = re.compile(r"^(?P<image>[a-z0-9_]+)\.elf: flash (?P<flash>\d+) B of \d+ B \([^)]*\), "
                  r"RAM (?P<ram>\d+) B of \d+ B")


def programs(root):
    """The program names of apps/programs.txt, in its order."""
    names = []
    for line in (root / "apps" / "programs.txt").read_text().splitlines():
        if line.strip() and not line.lstrip().startswith("#"):
            names.append(line.split("|")[0].strip())
    return names


def table(report, names):
    sizes = {}
    for line in report.splitlines():
        match = LINE.match(line)
        if match:
            sizes[match["image"]] = (int(match["flash"]), int(match["ram"]))
    rows = [
        "| program | flash (of 262,144 B) | RAM (of 65,536 B) | RAM left |",
        "|---|---:|---:|---:|",
    ]
    for name in names:
        if name not in sizes:
            continue
        flash, ram = sizes[name]
        rows.append(f"| `{name}` | {flash:,} B | {ram:,} B | {RAM_BYTES - ram:,} B |")
    if len(rows) == 2:
        raise SystemExit("the size report names no program's image")
    return rows


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--report", type=Path, default=root / "build" / "msp432" / "size_report.txt")
    parser.add_argument("--readme", type=Path, default=root / "README.md")
    what = parser.add_mutually_exclusive_group(required=True)
    what.add_argument("--write", action="store_true")
    what.add_argument("--check", action="store_true")
    args = parser.parse_args()

    if not args.report.is_file():
        raise SystemExit(f"{args.report}: no size report (build the msp432 preset first)")
    made = table(args.report.read_text(), programs(root))
    readme = args.readme.read_text()
    begin, end = readme.find(BEGIN), readme.find(END)
    if begin < 0 or end < begin:
        raise SystemExit(f"{args.readme}: the size table's markers are missing")
    shown = readme[begin + len(BEGIN):end].strip().splitlines()

    if args.write:
        args.readme.write_text(readme[:begin + len(BEGIN)] + "\n" + "\n".join(made) + "\n" + readme[end:])
        return 0
    if shown == made:
        print(f"{args.readme.name}'s size table is the size report's ({len(made) - 2} images)")
        return 0
    for row in shown:
        if row not in made:
            print(f"README: {row}")
    for row in made:
        if row not in shown:
            print(f"report: {row}")
    print(f"{args.readme} and {args.report} differ: after building the msp432 preset, "
          "scripts/size_table.py --write brings the README up to date", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
