#!/usr/bin/env python3
"""Splits one executable's test or benchmark sources into unity batches in
which no two sources define the same name at file scope.

Test files keep their helpers in anonymous namespaces, and many of them name
a fixture `World` or a constant `kScenario`: compiled as one batch, two such
files would clash. Each source is read for the names it defines at file scope
(anonymous namespace or `static`, and the types it defines outside them), and
each batch takes up to `size` sources
none of which defines a name another in the batch defines.

Usage: unity_groups.py <size> <source>...
Prints one line per source: "<batch number> <source>".
"""
import re
import sys

DEFINITION = re.compile(
    r"(?:static\s+)?(?:inline\s+)?(?:constexpr\s+|const\s+)*[\w:<>,\s\*&]*?[\s\*&>](\w+)\s*(?:\(|=|\{|\[|;)")
KIND = re.compile(r"(?:struct|class|enum(?:\s+class)?|union)\s+(\w+)")
ALIAS = re.compile(r"using\s+(\w+)\s*=")


def plain(text):
    """The text without comments and string contents, whose braces would mislead the count."""
    text = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', '""', text)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    text = re.sub(r"'(?:\\.|[^'\\\n])'", "''", text)
    text = re.sub(r"/\*(?:.|\n)*?\*/", "", text)
    return re.sub(r"//[^\n]*", "", text)


def file_scope_names(path):
    names = set()
    depth = 0
    anonymous = False
    for line in plain(open(path, encoding="utf-8").read()).split("\n"):
        if depth == 0 and re.match(r"namespace\s*\{", line):
            anonymous = True
        at_file_scope = depth == (1 if anonymous else 0)
        if depth == 0 and not anonymous and not line.rstrip().endswith(";"):
            # A type defined outside the anonymous namespace clashes with a
            # like-named one of another file in its batch all the same.
            match = KIND.match(line)
            if match:
                names.add(match.group(1))
        if at_file_scope and (anonymous or line.startswith("static ")) and not line[:1].isspace():
            for pattern in (KIND, ALIAS):
                match = pattern.match(line)
                if match:
                    names.add(match.group(1))
            if not line.startswith(("#", "}", "TEST", "namespace", "template", "struct", "class", "enum", "using")):
                match = DEFINITION.match(line)
                if match:
                    names.add(match.group(1))
        depth += line.count("{") - line.count("}")
        if anonymous and depth == 0 and "}" in line:
            anonymous = False
    names.discard("operator")
    return names


def main():
    size = int(sys.argv[1])
    batches = []  # each: [names, count]
    for source in sorted(sys.argv[2:]):
        names = file_scope_names(source)
        for number, batch in enumerate(batches):
            if batch[1] < size and not (batch[0] & names):
                batch[0] |= names
                batch[1] += 1
                break
        else:
            number = len(batches)
            batches.append([set(names), 1])
        print(number, source)


if __name__ == "__main__":
    main()
