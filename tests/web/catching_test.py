"""The page's program catches exceptions only in the functions web/catching.txt names:
every catch in the code the page is built from must be in one of them, or on the page
the exception it is there for goes past it and stops the program. A catch in a lambda
is a function of its own that the list cannot name.
Usage: catching_test.py <source root>"""
import pathlib
import re
import subprocess
import sys
import unittest

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
# The code the page is built from.
FOLDERS = ["runtime/core", "runtime/web", "game", "layout", "web"]
DEFINITION = re.compile(r"^(?!\s)(?!//|#|}|template\b|namespace\b|class\b|struct\b)"
                        r"(?:\[\[[^\]]*\]\]\s*)*[^(;]*?([\w:~]+)\s*\(")
LAMBDA = re.compile(r"\[[&=\w, ]*\]\s*(\([^)]*\)\s*)?(mutable\s*)?\{")
CATCH = re.compile(r"^\s*}?\s*catch\s*\(")


def listed_functions():
    """The qualified names of the functions web/catching.txt lets catch."""
    mangled = (ROOT / "web" / "catching.txt").read_text().split()
    demangled = subprocess.run(["c++filt", *mangled], check=True, capture_output=True,
                               text=True).stdout.splitlines()
    names = set()
    for name in demangled:
        name = re.sub(r"<[^<>]*>", "", re.sub(r"<[^<>]*>", "", name))
        names.add(name.split("(")[0].split(" ")[-1])
    return names


def catch_sites():
    """(file, line, enclosing function, whether in a lambda) of every catch."""
    for folder in FOLDERS:
        for path in sorted((ROOT / folder).glob("*.[ch]*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            lines = path.read_text().splitlines()
            function, start = None, 0
            for number, line in enumerate(lines, 1):
                found = DEFINITION.match(line)
                if found:
                    function, start = found.group(1), number
                if CATCH.match(line):
                    body = lines[start:number - 1]
                    yield (path.relative_to(ROOT), number, function,
                           any(LAMBDA.search(text) for text in body))


class CatchingTest(unittest.TestCase):
    def test_every_catch_is_in_a_listed_function(self):
        listed = listed_functions()
        sites = list(catch_sites())
        self.assertTrue(sites, "no catch found: the scan itself is broken")
        for path, number, function, in_lambda in sites:
            with self.subTest(site=f"{path}:{number}"):
                self.assertFalse(in_lambda, f"{path}:{number} catches in a lambda of {function}")
                self.assertTrue(function and any(name == function or name.endswith("::" + function)
                                                 for name in listed),
                                f"{path}:{number} catches in {function}, which "
                                f"web/catching.txt does not name: {sorted(listed)}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
