"""Reading of what a compiled Windows resource script holds: the resources of a .res file,
the tree of a version record, and the pictures of an .ico file."""

import struct
from dataclasses import dataclass, field

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD


def _align4(offset):
    return (offset + 3) & ~3


def _utf16z(data, offset):
    """A NUL-terminated UTF-16LE string at offset, and the offset after its NUL."""
    end = offset
    while data[end : end + 2] != b"\0\0":
        end += 2
        if end >= len(data):
            raise ValueError("unterminated UTF-16 string at %d" % offset)
    return data[offset:end].decode("utf-16-le"), end + 2


@dataclass
class Resource:
    type: object  # an ordinal (int) or a name (str)
    name: object
    language: int
    data: bytes


def _ordinal_or_name(data, offset):
    if data[offset : offset + 2] == b"\xff\xff":
        return struct.unpack_from("<H", data, offset + 2)[0], offset + 4
    return _utf16z(data, offset)


def read_res(data):
    """The resources of a 32-bit .res file, the empty entry that opens it left out."""
    resources = []
    offset = 0
    while offset < len(data):
        data_size, header_size = struct.unpack_from("<II", data, offset)
        kind, position = _ordinal_or_name(data, offset + 8)
        name, position = _ordinal_or_name(data, position)
        position = _align4(position)
        _data_version, _flags, language = struct.unpack_from("<IHH", data, position)
        body = data[offset + header_size : offset + header_size + data_size]
        if not (kind == 0 and name == 0 and data_size == 0):
            resources.append(Resource(kind, name, language, body))
        offset = _align4(offset + header_size + data_size)
    return resources


@dataclass
class VersionNode:
    key: str
    is_text: bool
    value: bytes
    children: list = field(default_factory=list)

    def child(self, key):
        found = [c for c in self.children if c.key == key]
        if len(found) != 1:
            raise KeyError("%r has %d children named %r" % (self.key, len(found), key))
        return found[0]

    def text(self):
        return self.value.decode("utf-16-le").split("\0", 1)[0]


def _version_node(data, offset):
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    key, position = _utf16z(data, offset + 6)
    position = _align4(position)
    # A text value's length counts UTF-16 units, a binary one's counts bytes.
    value_bytes = value_length * 2 if kind == 1 else value_length
    node = VersionNode(key, kind == 1, data[position : position + value_bytes])
    position = _align4(position + value_bytes)
    end = offset + length
    while position < end:
        child, position = _version_node(data, position)
        node.children.append(child)
        position = _align4(position)
    return node, end


def read_version_info(data):
    """The VS_VERSIONINFO tree of an RT_VERSION resource."""
    return _version_node(data, 0)[0]


@dataclass
class FixedFileInfo:
    signature: int
    file_version: tuple
    product_version: tuple
    file_os: int
    file_type: int


def read_fixed_file_info(value):
    fields = struct.unpack_from("<13I", value)

    def quad(most, least):
        return (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)

    return FixedFileInfo(signature=fields[0], file_version=quad(fields[2], fields[3]),
                         product_version=quad(fields[4], fields[5]), file_os=fields[8],
                         file_type=fields[9])


@dataclass
class IconEntry:
    width: int
    height: int
    bit_count: int
    image: bytes  # in an .ico, the picture; in an icon group, empty
    icon_id: int = 0  # in an icon group, the RT_ICON holding the picture


def read_ico(data):
    reserved, kind, count = struct.unpack_from("<HHH", data)
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon file")
    entries = []
    for i in range(count):
        width, height, _colours, _, _planes, bits, size, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * i)
        entries.append(IconEntry(width or 256, height or 256, bits, data[offset : offset + size]))
    return entries


def read_icon_group(data):
    """The entries of an RT_GROUP_ICON resource: an .ico header with ids for offsets."""
    reserved, kind, count = struct.unpack_from("<HHH", data)
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon group")
    entries = []
    for i in range(count):
        width, height, _colours, _, _planes, bits, _size, icon_id = struct.unpack_from(
            "<BBBBHHIH", data, 6 + 14 * i)
        entries.append(IconEntry(width or 256, height or 256, bits, b"", icon_id))
    return entries
