#!/usr/bin/python3
"""Draws the artwork of the installation folder data/ (a developer tool, run by hand).

    /usr/bin/python3 tools/make_artwork.py [data-folder]

Needs Debian's python3-pil and python3-numpy (apt-get install -y python3-pil python3-numpy).
Everything is drawn from code and is deterministic: running it again gives the same files.

Writes:
  Docs/Corners/1.jpg .. 5.jpg       corner masks (brightness = weight of the photo)
  Docs/Add/Eyes001.jpg, Eyes002.jpg  example pictures of the eye step of the markup
  Docs/Styles/Testa.jpg              test photo of the monitor calibration window
  Docs/Styles/<catalogue>/<costume>.jpg and <costume>.jpg.jpeg  costume pictures and masks
  Docs/Images/portrait.jpg           JPEG copy of the demo portrait
"""

import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

SS = 4  # supersampling factor of every drawing
JPEG_QUALITY = 90
MASK_QUALITY = 90

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), "..", "data"))


def save_jpeg(image, path, quality=JPEG_QUALITY):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path, "JPEG", quality=quality, optimize=True, dpi=(300, 300), subsampling=0)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def bezier(p0, p1, p2, p3, n=24):
    """Points of a cubic Bezier curve, end points included."""
    pts = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        pts.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return pts


def mirror(points, cx):
    return [(2 * cx - x, y) for x, y in points]


class Canvas:
    """An RGB picture with a coverage mask, drawn at SS times the final size."""

    def __init__(self, width, height, background=(255, 255, 255)):
        self.w, self.h = width, height
        self.rgb = np.zeros((height * SS, width * SS, 3), np.float32)
        self.rgb[:, :] = background
        self.alpha = np.zeros((height * SS, width * SS), np.float32)
        yy, xx = np.mgrid[0:height * SS, 0:width * SS].astype(np.float32)
        self.xx, self.yy = xx / SS, yy / SS  # final-size coordinates of each sample

    def shape(self, points):
        """Coverage (0..1) of a polygon given in final-size coordinates."""
        m = Image.new("L", (self.w * SS, self.h * SS), 0)
        ImageDraw.Draw(m).polygon([(x * SS, y * SS) for x, y in points], fill=255)
        return np.asarray(m, np.float32) / 255.0

    def ellipse_shape(self, box):
        m = Image.new("L", (self.w * SS, self.h * SS), 0)
        ImageDraw.Draw(m).ellipse([v * SS for v in box], fill=255)
        return np.asarray(m, np.float32) / 255.0

    def paint(self, cover, colour, opaque=True):
        """Paints a colour (RGB tuple or H x W x 3 field) where cover is set."""
        c = cover[..., None]
        self.rgb = self.rgb * (1 - c) + np.asarray(colour, np.float32) * c
        if opaque:
            self.alpha = np.maximum(self.alpha, cover)

    def fill(self, points, colour, **shading):
        cover = self.shape(points)
        self.paint(cover, self.shaded(colour, points, **shading))
        return cover

    def shaded(self, colour, points, light=0.12, dark=0.22, side=0.18, cx=None, half=None):
        """Colour field with soft light from above: lighter at the top of the shape,
        darker at its bottom and towards its sides."""
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        top, bottom = min(ys), max(ys)
        cx = (min(xs) + max(xs)) / 2 if cx is None else cx
        half = max(1.0, (max(xs) - min(xs)) / 2) if half is None else half
        ty = np.clip((self.yy - top) / max(1.0, bottom - top), 0, 1)
        tx = np.clip(np.abs(self.xx - cx) / half, 0, 1.5)
        f = 1 + light * (1 - ty) - dark * ty - side * tx ** 2
        return np.clip(np.asarray(colour, np.float32)[None, None, :] * f[..., None], 0, 255)

    def shadow(self, cover, dx=0, dy=4, blur=6, strength=0.35, within=None):
        """Darkens what is drawn below a shape, as if the shape cast a soft shadow."""
        img = Image.fromarray((cover * 255).astype(np.uint8))
        img = img.transform(img.size, Image.AFFINE, (1, 0, -dx * SS, 0, 1, -dy * SS))
        img = img.filter(ImageFilter.GaussianBlur(blur * SS))
        s = np.asarray(img, np.float32) / 255.0 * strength
        if within is not None:
            s = s * within
        s = s * self.alpha
        self.rgb *= (1 - s)[..., None]

    def line(self, points, colour, width=1.5, alpha=1.0, opaque=False):
        m = Image.new("L", (self.w * SS, self.h * SS), 0)
        ImageDraw.Draw(m).line([(x * SS, y * SS) for x, y in points], fill=255,
                               width=max(1, int(round(width * SS))), joint="curve")
        cover = np.asarray(m, np.float32) / 255.0 * alpha
        if not opaque:
            cover = cover * self.alpha
        self.paint(cover, colour, opaque)

    def result(self):
        """Final-size picture (over white where nothing is drawn) and mask."""
        a = self.alpha[..., None]
        rgb = self.rgb * a + 255 * (1 - a)
        pic = Image.fromarray(np.clip(rgb + 0.5, 0, 255).astype(np.uint8), "RGB")
        mask = Image.fromarray(np.clip(self.alpha * 255 + 0.5, 0, 255).astype(np.uint8), "L")
        size = (self.w, self.h)
        return (pic.resize(size, Image.LANCZOS),
                mask.resize(size, Image.LANCZOS).convert("RGB"))

    def picture(self):
        rgb = Image.fromarray(np.clip(self.rgb + 0.5, 0, 255).astype(np.uint8), "RGB")
        return rgb.resize((self.w, self.h), Image.LANCZOS)


def star(cx, cy, r, rot=-90):
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.42
        a = math.radians(rot + i * 36)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


# --------------------------------------------------------------------------- corners

CORNER_W, CORNER_H = 414, 532


def corner_masks():
    w, h = CORNER_W, CORNER_H
    yy, xx = np.mgrid[0:h * SS, 0:w * SS].astype(np.float32)
    xx, yy = (xx + 0.5) / SS, (yy + 0.5) / SS

    def out(weight, n):
        img = Image.fromarray(np.clip(weight * 255 + 0.5, 0, 255).astype(np.uint8), "L")
        img = img.resize((w, h), Image.LANCZOS).convert("RGB")
        save_jpeg(img, os.path.join(ROOT, "Docs", "Corners", f"{n}.jpg"), 95)

    # 1 "Растушёвка": an oval vignette that fades the edges softly into white.
    d = np.sqrt(((xx - w / 2) / (w * 0.47)) ** 2 + ((yy - h * 0.47) / (h * 0.49)) ** 2)
    out(1 - smoothstep(0.72, 1.04, d), 1)

    leg = w * 0.36  # size of the white corner
    # 2, 3 "Левый прямой", "Правый прямой": a straight white triangle at the bottom corner.
    left_tri = (xx + (h - yy)) < leg
    right_tri = ((w - xx) + (h - yy)) < leg
    out(1 - left_tri.astype(np.float32), 2)
    out(1 - right_tri.astype(np.float32), 3)
    # 4, 5 "Левый круглый", "Правый круглый": a quarter disc centred on the bottom corner.
    left_disc = np.hypot(xx, h - yy) < leg
    right_disc = np.hypot(w - xx, h - yy) < leg
    out(1 - left_disc.astype(np.float32), 4)
    out(1 - right_disc.astype(np.float32), 5)


# --------------------------------------------------------------------------- eye examples

def draw_eye(c, cx, cy, iris=(96, 70, 44)):
    """An open eye with its brow, centred on the pupil (cx, cy)."""
    ew, eh = 30, 13
    upper = bezier((cx - ew, cy + 2), (cx - ew * 0.5, cy - eh * 1.35), (cx + ew * 0.5, cy - eh * 1.35),
                   (cx + ew, cy + 1))
    lower = bezier((cx + ew, cy + 1), (cx + ew * 0.45, cy + eh * 1.0), (cx - ew * 0.45, cy + eh * 1.0),
                   (cx - ew, cy + 2))
    eye = upper + lower
    # shadow of the eye socket
    socket = c.ellipse_shape((cx - ew * 1.35, cy - eh * 2.2, cx + ew * 1.35, cy + eh * 1.6))
    soft = np.asarray(Image.fromarray((socket * 255).astype(np.uint8)).filter(
        ImageFilter.GaussianBlur(6 * SS)), np.float32) / 255.0
    c.rgb *= (1 - 0.12 * soft)[..., None]
    white = c.shape(eye)
    c.paint(white, (238, 236, 232))
    iris_c = c.ellipse_shape((cx - 11, cy - 11, cx + 11, cy + 11)) * white
    ring = np.clip(1 - np.hypot(c.xx - cx, c.yy - cy) / 11.0, 0, 1)
    c.paint(iris_c, np.asarray(iris, np.float32) * (0.7 + 0.5 * ring[..., None]))
    c.paint(c.ellipse_shape((cx - 4.8, cy - 4.8, cx + 4.8, cy + 4.8)) * white, (18, 14, 12))
    c.paint(c.ellipse_shape((cx + 2, cy - 6, cx + 6, cy - 2)) * white, (250, 250, 250))
    # upper eyelid shadow on the eyeball, lid line and lashes
    lid = c.shape(upper + [(cx + ew, cy - 30), (cx - ew, cy - 30)])
    c.shadow(lid, dy=2, blur=2, strength=0.35, within=white)
    c.line(upper, (60, 40, 32), 2.2, opaque=True)
    c.line(lower[3:-3], (150, 105, 90), 1.0, opaque=True)
    for i in range(3, 22, 3):
        x0, y0 = upper[i]
        c.line([(x0, y0), (x0 + (i - 12) * 0.35, y0 - 5)], (50, 34, 28), 1.1, opaque=True)
    # brow
    brow = bezier((cx - ew * 1.15, cy - 19), (cx - ew * 0.4, cy - 32), (cx + ew * 0.5, cy - 31),
                  (cx + ew * 1.2, cy - 22))
    brow2 = bezier((cx + ew * 1.2, cy - 22), (cx + ew * 0.5, cy - 26), (cx - ew * 0.4, cy - 27),
                   (cx - ew * 1.15, cy - 19))
    c.paint(c.shape(brow + brow2), (92, 66, 48))


def cross(c, x, y, arm=22):
    for col, wd in (((40, 40, 40), 3.6), ((255, 230, 0), 1.6)):
        c.line([(x - arm, y), (x + arm, y)], col, wd, opaque=True)
        c.line([(x, y - arm), (x, y + arm)], col, wd, opaque=True)


def dashed(c, p, q, colour=(255, 255, 255), on=4, off=4):
    length = math.hypot(q[0] - p[0], q[1] - p[1])
    s = 0.0
    while s < length:
        e = min(length, s + on)
        a = (p[0] + (q[0] - p[0]) * s / length, p[1] + (q[1] - p[1]) * s / length)
        b = (p[0] + (q[0] - p[0]) * e / length, p[1] + (q[1] - p[1]) * e / length)
        c.line([a, b], colour, 1.6, opaque=True)
        s += on + off


def eye_examples():
    w, h = 291, 96
    left, right = (93, 55), (198, 55)

    def face():
        c = Canvas(w, h, (205, 214, 224))
        skin = c.shape([(8, -5), (283, -5), (291, 96), (0, 96)])
        tone = c.shaded((226, 178, 150), [(0, 0), (291, 96)], light=0.08, dark=0.06, side=0.16,
                        cx=145, half=150)
        c.paint(skin, tone)
        hair = bezier((-5, 14), (60, 2), (230, 0), (296, 16)) + [(296, -5), (-5, -5)]
        c.paint(c.shape(hair), (104, 72, 46))
        draw_eye(c, *left)
        draw_eye(c, *right)
        # bridge of the nose
        c.line(bezier((132, 40), (138, 62), (136, 80), (133, 96)), (196, 146, 120), 2.0, 0.6, True)
        c.line(bezier((159, 40), (153, 62), (155, 80), (158, 96)), (236, 196, 170), 2.0, 0.7, True)
        return c

    c = face()
    cross(c, *left)
    save_jpeg(c.picture(), os.path.join(ROOT, "Docs", "Add", "Eyes001.jpg"))

    c = face()
    dashed(c, left, right)
    cross(c, *left)
    cross(c, *right)
    save_jpeg(c.picture(), os.path.join(ROOT, "Docs", "Add", "Eyes002.jpg"))


# --------------------------------------------------------------------------- photos

def photos():
    src = Image.open(os.path.join(ROOT, "Docs", "Images", "portrait.png")).convert("RGB")
    save_jpeg(src, os.path.join(ROOT, "Docs", "Images", "portrait.jpg"), 95)
    # The calibration test photo: a 35 x 45 portrait frame around the face.
    w = round(512 * 414 / 532)
    left = 224 - w // 2
    testa = src.crop((left, 0, left + w, 512)).resize((414, 532), Image.LANCZOS)
    save_jpeg(testa, os.path.join(ROOT, "Docs", "Styles", "Testa.jpg"))


if __name__ == "__main__":
    corner_masks()
    eye_examples()
    photos()
    import costumes  # noqa: E402  (tools/costumes.py)
    costumes.make_all(ROOT)
