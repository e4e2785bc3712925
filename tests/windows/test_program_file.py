"""What Windows reads from FIGURETAS.exe itself: the icon Explorer and the Start menu show (the
program's own pictures at 32, 48, 128 and 256 pixels), and the manifest that makes it aware of
each monitor's scale and asks for no administrator rights. Read back with MinGW's windres."""

import os
import struct
import subprocess
import tempfile
import unittest

PROGRAM = os.environ["FIGURETAS_WINDOWS_EXE"]
RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "src", "resources")
RT_ICON, RT_GROUP_ICON, RT_MANIFEST = 3, 14, 24


def resources(program):
    """{(type, name): bytes} of a program file's resources."""
    with tempfile.TemporaryDirectory() as folder:
        res = os.path.join(folder, "program.res")
        subprocess.run(["x86_64-w64-mingw32-windres", "-i", program, "-O", "res", "-o", res], check=True)
        with open(res, "rb") as f:
            data = f.read()
    found, at = {}, 0

    def field(offset):
        if struct.unpack_from("<H", data, offset)[0] == 0xFFFF:
            return struct.unpack_from("<H", data, offset + 2)[0], offset + 4
        end = offset
        while struct.unpack_from("<H", data, end)[0] != 0:
            end += 2
        return data[offset:end].decode("utf-16-le"), end + 2

    while at < len(data):
        size, header = struct.unpack_from("<II", data, at)
        kind, offset = field(at + 8)
        name, _ = field(offset)
        found[(kind, name)] = data[at + header:at + header + size]
        at = (at + header + size + 3) & ~3
    return found


class ProgramFile(unittest.TestCase):
    def setUp(self):
        self.found = resources(PROGRAM)

    def test_the_icon_holds_the_programs_own_pictures(self):
        group = self.found[(RT_GROUP_ICON, 1)]
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual((kind, count), (1, 4))
        for i in range(count):
            width, height, _, _, _, bits, size, icon = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            pixels = width or 256
            with self.subTest(pixels):
                self.assertEqual((width, height, bits), (pixels % 256, pixels % 256, 32))
                with open(os.path.join(RESOURCES, f"icon{pixels}.png"), "rb") as f:
                    self.assertEqual(self.found[(RT_ICON, icon)], f.read())

    def test_the_manifest_asks_for_per_monitor_scaling_and_no_administrator(self):
        manifest = self.found[(RT_MANIFEST, 1)].decode("utf-8")
        self.assertIn("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, PerMonitor</dpiAwareness>", manifest)
        self.assertIn('level="asInvoker"', manifest)


if __name__ == "__main__":
    unittest.main(verbosity=2)
