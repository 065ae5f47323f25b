"""Reading of what a Windows program file holds: its headers, the DLLs it imports and
its resources, each resource as resource_file.Resource, the form a .res file gives."""

import struct
from dataclasses import dataclass

from brellix_testing import resource_file as res

PE32_PLUS = 0x20B
IMAGE_FILE_MACHINE_AMD64 = 0x8664
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA = 0x0020
IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE = 0x0040
IMAGE_DLLCHARACTERISTICS_NX_COMPAT = 0x0100
RT_MANIFEST = 24

_DIRECTORY_IMPORT = 1
_DIRECTORY_RESOURCE = 2
_DIRECTORY_BASE_RELOCATION = 5
_DIRECTORY_DELAY_IMPORT = 13


@dataclass
class Section:
    name: str
    virtual_address: int
    virtual_size: int
    raw_offset: int
    raw_size: int


class ProgramFile:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not a program file")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE header")
        (self.machine, sections, _stamp, _symbols, _count, optional_size,
         _characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        if self.magic != PE32_PLUS:
            raise ValueError("not a 64-bit program")
        self.subsystem, self.dll_characteristics = struct.unpack_from("<HH", data, optional + 68)
        directory_count = struct.unpack_from("<I", data, optional + 108)[0]
        self.directories = [struct.unpack_from("<II", data, optional + 112 + 8 * i)
                            for i in range(directory_count)]
        self.sections = []
        for i in range(sections):
            name, virtual_size, address, raw_size, raw_offset = struct.unpack_from(
                "<8sIIII", data, optional + optional_size + 40 * i)
            self.sections.append(Section(name.rstrip(b"\0").decode("ascii", "replace"), address,
                                         virtual_size, raw_offset, raw_size))

    def directory(self, index):
        """(address, size) of a data directory; (0, 0) when the file has none."""
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def has_relocations(self):
        return self.directory(_DIRECTORY_BASE_RELOCATION)[1] > 0

    def offset(self, address):
        """Where in the file the byte loaded at `address` (relative to the image) lies."""
        for s in self.sections:
            if s.virtual_address <= address < s.virtual_address + max(s.virtual_size, s.raw_size):
                return s.raw_offset + address - s.virtual_address
        raise ValueError("address %#x is in no section" % address)

    def _ascii_z(self, address):
        start = self.offset(address)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imported_dlls(self):
        """The DLLs named by the import table, then the delay-load table."""
        names = []
        address, size = self.directory(_DIRECTORY_IMPORT)
        if size:
            entry = self.offset(address)
            while True:
                fields = struct.unpack_from("<5I", self.data, entry)
                if not any(fields):
                    break
                names.append(self._ascii_z(fields[3]))
                entry += 20
        address, size = self.directory(_DIRECTORY_DELAY_IMPORT)
        if size:
            entry = self.offset(address)
            while True:
                fields = struct.unpack_from("<8I", self.data, entry)
                if not any(fields):
                    break
                names.append(self._ascii_z(fields[1]))
                entry += 32
        return names

    def resources(self):
        """Every resource of the file: type, name and language from the three levels
        of the resource tree, and the bytes of the leaf."""
        address, size = self.directory(_DIRECTORY_RESOURCE)
        if not size:
            return []
        base = self.offset(address)
        found = []

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
            for i in range(named + numbered):
                name, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
                if name & 0x80000000:
                    at = base + (name & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", self.data, at)[0]
                    name = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                yield name, target

        for kind, kind_target in entries(0):
            for name, name_target in entries(kind_target & 0x7FFFFFFF):
                for language, leaf in entries(name_target & 0x7FFFFFFF):
                    data_address, data_size = struct.unpack_from("<II", self.data, base + leaf)
                    start = self.offset(data_address)
                    found.append(res.Resource(kind, name, language,
                                              self.data[start:start + data_size]))
        return found


def read(path):
    with open(path, "rb") as program:
        return ProgramFile(program.read())
