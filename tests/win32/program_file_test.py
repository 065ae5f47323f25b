"""The built zarnok.exe read as Windows reads it: a 64-bit windowed program, hardened,
that imports only DLLs that Windows takes from its own folder whatever lies beside the
program, and that carries in its own resources the
icon and the U.S. English version record of the resource script (the same checks as
for the compiled script alone), and a manifest making it aware of each screen's density.

Usage: program_file_test.py path/to/zarnok.exe (ctest passes it, with the environment
the packaging tests read)."""

import os
import sys
import unittest

from brellix_testing import resource_file as res
from brellix_testing.windows_resources import WindowsResourceChecks

import pe_file

PROGRAM = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else ""

# Windows 10 1607's Known DLLs (the values of HKLM\SYSTEM\CurrentControlSet\Control\
# Session Manager\KnownDLLs), which Windows loads from its own folder only. Any other
# DLL a program imports is looked for beside the program first, where anyone may put
# one of that name: a system DLL of another name (winmm.dll) is loaded at run time
# from the system folder, and the mingw runtime's (libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll, libssp-0.dll) are linked in.
KNOWN_DLLS = {name + ".dll" for name in (
    "advapi32", "clbcatq", "combase", "comdlg32", "coml2", "difxapi", "gdi32", "gdiplus",
    "imagehlp", "imm32", "kernel32", "msctf", "msvcrt", "normaliz", "nsi", "ole32",
    "oleaut32", "psapi", "rpcrt4", "sechost", "setupapi", "shcore", "shell32", "shlwapi",
    "user32", "wldap32", "wow64", "wow64cpu", "wow64win", "ws2_32")}


class ProgramFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.program = pe_file.read(PROGRAM)

    def test_a_64_bit_windowed_program(self):
        self.assertEqual(self.program.machine, pe_file.IMAGE_FILE_MACHINE_AMD64)
        # The GUI subsystem: Windows opens no console for it.
        self.assertEqual(self.program.subsystem, pe_file.IMAGE_SUBSYSTEM_WINDOWS_GUI)

    def test_hardened_as_far_as_the_format_goes(self):
        flags = self.program.dll_characteristics
        for name, bit in (("DYNAMIC_BASE", pe_file.IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE),
                          ("NX_COMPAT", pe_file.IMAGE_DLLCHARACTERISTICS_NX_COMPAT),
                          ("HIGH_ENTROPY_VA", pe_file.IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA)):
            with self.subTest(flag=name):
                self.assertTrue(flags & bit, "%s is not set" % name)
        # A base that may move needs the relocations to move it by.
        self.assertTrue(self.program.has_relocations())

    def test_imports_only_known_dlls(self):
        imported = {name.lower() for name in self.program.imported_dlls()}
        self.assertIn("kernel32.dll", imported)
        self.assertEqual(imported - KNOWN_DLLS, set())

    def test_manifest_asks_for_each_screens_density(self):
        manifests = [r for r in self.program.resources() if r.type == pe_file.RT_MANIFEST]
        self.assertEqual([m.name for m in manifests], [1])
        text = manifests[0].data.decode("utf-8")
        self.assertIn(">PerMonitorV2", text)
        self.assertIn(">true/pm<", text)


class ProgramResources(WindowsResourceChecks, unittest.TestCase):
    """The resource script's checks, on the resources linked into the program."""

    @classmethod
    def setUpClass(cls):
        cls.resources = pe_file.read(PROGRAM).resources()

    def test_the_first_icon_is_the_32_by_32_24_bit_picture(self):
        groups = sorted((r for r in self.resources if r.type == res.RT_GROUP_ICON),
                        key=lambda r: (isinstance(r.name, str), r.name))
        self.assertTrue(groups, "no icon")
        entries = res.read_icon_group(groups[0].data)
        self.assertEqual([(e.width, e.height, e.bit_count) for e in entries], [(32, 32, 24)])


if __name__ == "__main__":
    if not PROGRAM:
        sys.exit("usage: %s path/to/zarnok.exe" % sys.argv[0])
    unittest.main(verbosity=2)
