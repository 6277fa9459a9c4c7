#!/usr/bin/env python3
"""Writes the seed images of the image_load target into fuzz/corpus/image_load/:
tiny pictures of our own (a few hundred bytes each) in every format the reader
takes, at the depths scanners and cameras deliver, written by Leptonica, the
library the reader decodes with. Run again only to renew the seeds."""
import ctypes
import os

lept = ctypes.CDLL("liblept.so.5")
lept.pixCreate.restype = ctypes.c_void_p
lept.pixCreate.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int]
lept.pixSetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_uint32]
lept.pixWriteMem.argtypes = [ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_size_t),
                             ctypes.c_void_p, ctypes.c_int]
lept.pixDestroy.argtypes = [ctypes.POINTER(ctypes.c_void_p)]
lept.lept_free.argtypes = [ctypes.c_void_p]

BMP, JPEG, PNG, TIFF, TIFF_PACKBITS, TIFF_G4, TIFF_LZW, TIFF_ZIP, PNM, GIF = 1, 2, 3, 4, 5, 8, 9, 10, 11, 13
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "image_load")


def picture(width, height, depth):
    pix = lept.pixCreate(width, height, depth)
    top = (1 << depth) - 1 if depth < 32 else 0xFFFFFF00
    for y in range(height):
        for x in range(width):
            if depth == 32:
                value = ((x * 37) & 0xFF) << 24 | ((y * 53) & 0xFF) << 16 | ((x * y) & 0xFF) << 8
            else:
                value = (x + y) % (top + 1) if depth > 1 else (x // 3 + y // 2) % 2
            lept.pixSetPixel(pix, x, y, value)
    return pix


def write(name, pix, fmt):
    data = ctypes.c_void_p()
    size = ctypes.c_size_t()
    if lept.pixWriteMem(ctypes.byref(data), ctypes.byref(size), pix, fmt) != 0:
        raise SystemExit("cannot write " + name)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(ctypes.string_at(data.value, size.value))
    lept.lept_free(data)


SEEDS = [
    ("gray.jpg", 16, 12, 8, JPEG),
    ("colour.jpg", 16, 8, 32, JPEG),
    ("colour.png", 8, 6, 32, PNG),
    ("gray.png", 12, 8, 8, PNG),
    ("mono.png", 24, 8, 1, PNG),
    ("colour.tif", 6, 4, 32, TIFF),
    ("mono-g4.tif", 32, 16, 1, TIFF_G4),
    ("gray-lzw.tif", 12, 8, 8, TIFF_LZW),
    ("gray-zip.tif", 12, 8, 8, TIFF_ZIP),
    ("mono-packbits.tif", 32, 8, 1, TIFF_PACKBITS),
    ("colour.bmp", 6, 5, 32, BMP),
    ("gray.bmp", 10, 6, 8, BMP),
    ("mono.bmp", 16, 8, 1, BMP),
    ("gray.gif", 12, 8, 8, GIF),
    ("mono.gif", 16, 8, 1, GIF),
    ("gray.pnm", 8, 6, 8, PNM),
    ("colour.pnm", 4, 4, 32, PNM),
]

os.makedirs(OUT, exist_ok=True)
for name, width, height, depth, fmt in SEEDS:
    pix = ctypes.c_void_p(picture(width, height, depth))
    write(name, pix, fmt)
    lept.pixDestroy(ctypes.byref(pix))
