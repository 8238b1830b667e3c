#!/usr/bin/env python3
"""Lists the C++ functions longer than a limit, longest first.

    scripts/function-lengths.py [--limit N] [FOLDER...]     (default: 100 lines; core shells)

A function's length runs from the first line of its signature to its closing brace. The
reading is by braces, after comments, strings and character literals are blanked out: a
block opened inside a namespace, class, struct or at file level behind a closing
parenthesis is a function (a constructor's initialiser list and trailing qualifiers
included); everything inside it, lambdas too, is its body. Exits 1 when any is too long.
"""
import argparse
import pathlib
import re
import sys

CONTAINER = re.compile(r"\b(namespace|class|struct|union|enum)\b[^()]*$")
TOKENS = re.compile(r'//[^\n]*|/\*.*?\*/|R"(?P<d>[^(]*)\(.*?\)(?P=d)"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def blank(text):
    # Keeps the newlines of what it blanks, so line numbers stay true.
    return TOKENS.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def functions(path):
    text = blank(path.read_text(errors="replace"))
    stack = []  # (kind, name, first line)
    head_start = 0
    line = 1
    for i, c in enumerate(text):
        if c == "\n":
            line += 1
        if c in ";{}":
            if c == "{":
                head = text[head_start:i]
                outer = stack[-1][0] if stack else "container"
                if outer != "container":
                    kind = "block"
                elif CONTAINER.search(head) or ")" not in head:
                    kind = "container"
                else:
                    kind = "function"
                stripped = head.strip()
                first = line - head[head.find(stripped[:1]):].count("\n") if stripped else line
                name = stripped.split("(")[0].split()[-1] if stripped and "(" in stripped else stripped
                stack.append((kind, name, first))
            elif c == "}" and stack:
                kind, name, first = stack.pop()
                if kind == "function":
                    yield name, first, line
            if not stack or stack[-1][0] == "container":
                head_start = i + 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--limit", type=int, default=100)
    parser.add_argument("folders", nargs="*", default=["core", "shells"])
    args = parser.parse_args()
    long_ones = []
    for folder in args.folders:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if path.suffix in (".cpp", ".h", ".hpp", ".cc") and path.is_file():
                for name, first, last in functions(path):
                    if last - first + 1 > args.limit:
                        long_ones.append((last - first + 1, f"{path}:{first}", name))
    for length, where, name in sorted(long_ones, reverse=True):
        print(f"{length:5d}  {where}  {name}")
    print(f"{len(long_ones)} functions longer than {args.limit} lines in {' '.join(args.folders)}")
    return 1 if long_ones else 0


if __name__ == "__main__":
    sys.exit(main())
