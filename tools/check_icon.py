#!/usr/bin/env python3
"""Check that an .ico file holds the application icon in the expected form.

Passes only if the file contains exactly one image of each size in SIZES,
each a 32 bpp BI_RGB DIB with an AND mask (no PNG-compressed entries), with
consistent directory and bitmap headers and an alpha channel that has both
opaque and fully transparent pixels.

Usage: check_icon.py FILE.ico   -- exit status 0 if sound, 1 if not.
"""

import struct
import sys

SIZES = (16, 24, 32, 48, 64, 72, 96, 128)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def check_image(size, blob):
    """Problems with one image's bytes, as a list of strings."""
    errors = []
    if blob.startswith(PNG_SIGNATURE):
        return ["PNG-compressed entry; a 32 bpp DIB is required"]
    if len(blob) < 40:
        return ["image data too short for a BITMAPINFOHEADER"]
    (bi_size, width, height, planes, bpp, compression) = struct.unpack_from("<IiiHHI", blob, 0)
    if bi_size != 40:
        errors.append("biSize is %d, expected 40" % bi_size)
    if width != size or height != 2 * size:
        errors.append("bitmap is %dx%d, expected %dx%d (image plus mask)"
                      % (width, height, size, 2 * size))
    if planes != 1:
        errors.append("biPlanes is %d, expected 1" % planes)
    if bpp != 32:
        errors.append("biBitCount is %d, expected 32" % bpp)
    if compression != 0:
        errors.append("biCompression is %d, expected BI_RGB" % compression)
    if errors:
        return errors

    xor_len = size * size * 4
    mask_len = ((size + 31) // 32) * 4 * size
    if len(blob) != bi_size + xor_len + mask_len:
        return ["image data is %d bytes, expected %d"
                % (len(blob), bi_size + xor_len + mask_len)]
    alphas = blob[bi_size + 3:bi_size + xor_len:4]
    if 255 not in alphas:
        errors.append("no opaque pixels")
    if 0 not in alphas:
        errors.append("no transparent pixels")
    return errors


def check_icon(data):
    """All problems found in an .ico file's bytes; empty if it is sound."""
    if len(data) < 6:
        return ["file too short for an icon header"]
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        return ["not an icon file (reserved=%d, type=%d)" % (reserved, kind)]
    if len(data) < 6 + 16 * count:
        return ["directory of %d entries runs past the end of the file" % count]

    errors = []
    seen = []
    spans = []
    for i in range(count):
        w, h, colors, _, planes, bpp, length, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * i)
        w = w or 256
        h = h or 256
        where = "entry %d (%dx%d)" % (i, w, h)
        if w != h:
            errors.append("%s: not square" % where)
            continue
        seen.append(w)
        if colors != 0 or planes != 1 or bpp != 32:
            errors.append("%s: directory says colors=%d planes=%d bpp=%d, expected 0/1/32"
                          % (where, colors, planes, bpp))
        if offset < 6 + 16 * count or offset + length > len(data):
            errors.append("%s: data at %d+%d lies outside the file" % (where, offset, length))
            continue
        spans.append((offset, offset + length, where))
        errors += ["%s: %s" % (where, e) for e in check_image(w, data[offset:offset + length])]

    spans.sort()
    for (_, end, a), (start, _, b) in zip(spans, spans[1:]):
        if start < end:
            errors.append("%s and %s overlap" % (a, b))

    if sorted(seen) != sorted(SIZES):
        errors.append("sizes are %s, expected exactly %s"
                      % (sorted(seen), list(SIZES)))
    return errors


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: check_icon.py FILE.ico\n")
        return 2
    try:
        with open(argv[1], "rb") as f:
            data = f.read()
    except OSError as e:
        sys.stderr.write("%s\n" % e)
        return 1
    errors = check_icon(data)
    for e in errors:
        sys.stderr.write("%s: %s\n" % (argv[1], e))
    if errors:
        return 1
    print("%s: ok" % argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
