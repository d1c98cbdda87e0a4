"""Loads libtonalix with ctypes, as a Python caller would, and calls both
functions with the argument types the header documents."""
import ctypes
import sys


class ShadowHighlightSettings(ctypes.Structure):
    _fields_ = [(name, ctypes.c_int32) for name in (
        "highlight_shift", "shadow_lift", "neighbourhood_mix",
        "highlight_spread", "shadow_colour", "range")]


def channels(pixel):
    return (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF


def main(path):
    lib = ctypes.CDLL(path)
    pixels_t = ctypes.POINTER(ctypes.c_uint32)
    lib.adjust_sh.argtypes = [pixels_t, pixels_t, ctypes.c_int32, ctypes.c_int32,
                              ctypes.POINTER(ShadowHighlightSettings)]
    lib.adjust_sh.restype = None
    lib.blur32.argtypes = [pixels_t, ctypes.c_int32, ctypes.c_int32, ctypes.c_double]
    lib.blur32.restype = None

    # Shadow lift on black and mid-grey, alpha kept; the neighbourhood buffer
    # is the source itself.
    source = (ctypes.c_uint32 * 2)(0x80000000, 0x40808080)
    target = (ctypes.c_uint32 * 2)(*source)
    settings = ShadowHighlightSettings(0, 100, 0, 0, 0, 20)
    lib.adjust_sh(source, target, 2, 1, ctypes.byref(settings))
    assert target[0] == 0x80000000, hex(target[0])
    assert target[1] == 0x408F8F8F, hex(target[1])

    # Highlight shift on white and 200 grey.
    source = (ctypes.c_uint32 * 2)(0xFFFFFFFF, 0x12C8C8C8)
    target = (ctypes.c_uint32 * 2)(*source)
    settings = ShadowHighlightSettings(100, 0, 0, 0, 0, 20)
    lib.adjust_sh(source, target, 1, 2, ctypes.byref(settings))
    assert target[0] == 0xFFFFFFFF, hex(target[0])
    assert target[1] == 0x12AEAEAE, hex(target[1])

    # Blur of a bright pixel in a black row: it spreads to two neighbours on
    # each side at sigma 1 and no further; alpha stays.
    row = (ctypes.c_uint32 * 9)(*([0x7F000000] * 4 + [0x7FFFFFFF] + [0x7F000000] * 4))
    lib.blur32(row, 9, 1, ctypes.c_double(1.0))
    values = [channels(p)[0] for p in row]
    assert all(p >> 24 == 0x7F for p in row), [hex(p) for p in row]
    assert values[0:2] == [0, 0] and values[7:9] == [0, 0], values
    assert values[2] == values[6] and values[3] == values[5], values
    assert 12 <= values[2] <= 13 and 61 <= values[3] <= 62 and 101 <= values[4] <= 102, values
    assert all(channels(p) == (v, v, v) for p, v in zip(row, values)), values

    # sigma 0.5 copies; sigma 0 and negative sizes leave the buffer alone.
    image = (ctypes.c_uint32 * 6)(1, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 0x12345678)
    before = list(image)
    lib.blur32(image, 3, 2, 0.5)
    lib.blur32(image, 3, 2, 0.0)
    lib.blur32(image, -3, 2, 2.0)
    assert list(image) == before, [hex(p) for p in image]
    print("ctypes: adjust_sh and blur32 OK")


if __name__ == "__main__":
    main(sys.argv[1])
