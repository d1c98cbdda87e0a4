"""Costume artwork of the costume catalogue (Docs/Styles/<catalogue>/), used by make_artwork.py.

Every costume is a picture <name>.jpg and its opacity mask <name>.jpg.jpeg of the same size
(600 x 640): white in the mask keeps the costume, black lets the photo show. The picture is
white wherever the mask is black, as the costume import writes it.

The costume editor shows a costume 1.2 times as wide as the photo and centred on it, so a
600 x 640 picture over a 35 x 45 mm photo (414 x 532) puts the photo's left and right edges at
x = 50 and x = 550 and its top and bottom near y = 3 and y = 637. The clothes are drawn for a
head whose chin lies at about 64 % of the photo's height, as on a passport photo: the neck
between x = 212 and 388, the collar from y = 430, the shoulders falling off to both sides.
"""

import os

import numpy as np

from make_artwork import MASK_QUALITY, Canvas, bezier, mirror, save_jpeg, star

W, H = 600, 640
CX = 300


def both(points):
    """A left-half outline and its mirror image."""
    return [points, mirror(points, CX)]


# ----------------------------------------------------------------- shapes (left halves)

def shoulder_curve(drop=0):
    return bezier((-30, 566 + drop), (40, 508 + drop), (140, 480 + drop * 0.5), (202, 460))


def body_left(drop=0):
    """Left half of a garment that covers the shoulders, up to the neck."""
    return shoulder_curve(drop) + [(212, 440), (CX + 1, 470), (CX + 1, 660), (-30, 660)]


# ----------------------------------------------------------------- parts

def shirt_front(c, colour, depth=500):
    pts = [(206, 446)] + bezier((206, 446), (240, 470), (280, depth - 6), (CX, depth))[1:]
    pts += mirror(pts[::-1], CX)[1:] + [(352, 660), (248, 660)]
    c.fill(pts, colour, light=0.05, dark=0.12, side=0.25)


def shirt_collar(c, colour, spread=0.0, outline=(150, 150, 150)):
    """A turned-down shirt collar; spread > 0 opens it (no tie)."""
    front_y = 492 + 50 * spread
    inner_x = CX - 2 - 16 * spread
    tip = (266 - 22 * spread, 556 + 8 * spread)
    left = (bezier((206, 430), (232, 442), (272, 470 + 30 * spread), (inner_x, front_y))
            + [(inner_x, front_y + 8), tip]
            + bezier(tip, (236, 530), (212, 500), (200, 458))[1:])
    covers = []
    for pts in both(left):
        cover = c.fill(pts, colour, light=0.08, dark=0.18, side=0.0)
        c.shadow(cover, dy=5, blur=4, strength=0.30)
        c.paint(cover, c.shaded(colour, pts, light=0.08, dark=0.18, side=0.0))
        c.line(pts + [pts[0]], outline, 1.2)
        covers.append(cover)
    return covers


def tie(c, colour, stripe=None):
    knot = [(282, 494), (318, 494), (311, 532), (289, 532)]
    blade = [(289, 530), (311, 530), (330, 628), (CX, 664), (270, 628)]
    cover = c.fill(blade, colour, light=0.10, dark=0.15, side=0.35, cx=CX, half=30)
    if stripe is not None:
        for k in range(-6, 8):
            y0 = 520 + k * 22
            band = [(250, y0), (350, y0 - 40), (350, y0 - 31), (250, y0 + 9)]
            c.paint(c.shape(band) * cover, stripe)
    k_cover = c.fill(knot, [v * 1.08 for v in colour], light=0.15, dark=0.2, side=0.3, cx=CX, half=20)
    c.shadow(k_cover, dy=5, blur=3, strength=0.35, within=cover)
    c.line([(289, 532), (311, 532)], [v * 0.6 for v in colour], 1.2)


def jacket(c, colour, lapels=True, pocket=True, shawl=False, v_depth=0):
    """Suit jacket with notched (or shawl) lapels; returns the covers of both halves."""
    inner = bezier((208, 446), (222, 500 + v_depth), (262, 580 + v_depth), (292, 660))
    left = shoulder_curve() + [(208, 446)] + inner[1:] + [(-30, 660)]
    covers = []
    for side, pts in enumerate(both(left)):
        cover = c.shape(pts)
        c.shadow(cover, dx=5 if side == 0 else -5, dy=3, blur=5, strength=0.35)
        c.paint(cover, c.shaded(colour, pts, light=0.16, dark=0.22, side=0.30, cx=CX, half=330))
        covers.append(cover)
    # sleeve seams
    for pts in both(bezier((64, 508), (54, 560), (46, 610), (42, 660))):
        c.line(pts, [v * 0.55 for v in colour], 2.0, 0.8)
    if lapels:
        if shawl:
            lapel = [(208, 446)] + inner[1:] + [(238, 660)] + bezier(
                (238, 660), (196, 590), (188, 520), (198, 462))
        else:
            lapel = ([(208, 446)] + inner[1:]
                     + [(246, 660), (170, 552), (192, 540)]
                     + bezier((192, 540), (188, 510), (190, 480), (198, 462)))
        for side, pts in enumerate(both(lapel)):
            cover = c.shape(pts)
            c.shadow(cover, dx=-4 if side == 0 else 4, dy=4, blur=4, strength=0.4)
            c.paint(cover, c.shaded([v * 1.06 for v in colour], pts, light=0.22, dark=0.15,
                                    side=0.1))
            outer = pts[len(inner):]
            c.line(outer, [v * 0.5 for v in colour], 1.6, 0.9)
            if not shawl:
                gorge = [(192, 540), (208, 514)] if side == 0 else [(408, 540), (392, 514)]
                c.line(gorge, [v * 0.5 for v in colour], 1.6, 0.9)
    # the edge of the fronts against the shirt
    for pts in both(inner):
        c.line(pts, [v * 0.45 for v in colour], 1.4, 0.8)
    if pocket:
        welt = [(372, 604), (446, 596), (447, 606), (373, 614)]
        cov = c.shape(welt)
        c.paint(cov, c.shaded(colour, welt, light=0.1, dark=0.1, side=0.0))
        c.line([(373, 614), (447, 606)], [v * 0.45 for v in colour], 1.4)
        c.line([(372, 604), (446, 596)], [min(255, v * 1.4 + 20) for v in colour], 1.0, 0.6)
    return covers


def shoulder_boards(c, colour, edge, stripes=(), stars=0, star_colour=(230, 190, 60),
                    button=(200, 170, 80)):
    """Shoulder boards lying on the shoulders, seen from the front."""
    curve = shoulder_curve()
    part = [p for p in curve if 62 <= p[0] <= 196]
    top = [(x, y - 1) for x, y in part]
    bottom = [(x, y + 24) for x, y in part]
    board = top + bottom[::-1]
    for side, pts in enumerate(both(board)):
        cover = c.shape(pts)
        c.shadow(cover, dy=4, blur=3, strength=0.4)
        c.paint(cover, c.shaded(colour, pts, light=0.2, dark=0.2, side=0.0))
        c.line(pts + [pts[0]], edge, 1.6)
        for offs, col, width in stripes:
            line = [(x, y + offs) for x, y in part[1:-1]]
            if side:
                line = mirror(line, CX)
            c.line(line, col, width)
        for k in range(stars):
            i = int(len(part) * (0.35 + 0.25 * k))
            x, y = part[min(i, len(part) - 1)]
            x = x if side == 0 else 2 * CX - x
            c.paint(c.shape(star(x, y + 12, 7)) * cover, star_colour)
        bx, by = part[-2]
        bx = bx - 6 if side == 0 else 2 * CX - bx + 6
        c.paint(c.ellipse_shape((bx - 6, by + 6, bx + 6, by + 18)), button)
        c.line([(bx - 3, by + 9), (bx + 2, by + 8)], (255, 255, 230), 1.2, 0.7)


def buttons(c, xs_ys, colour=(235, 235, 235), r=5):
    for x, y in xs_ys:
        cov = c.ellipse_shape((x - r, y - r, x + r, y + r))
        c.shadow(cov, dy=2, blur=2, strength=0.3)
        c.paint(cov, colour)
        c.line([(x - r * 0.5, y - r * 0.4), (x + r * 0.2, y - r * 0.6)], (255, 255, 255), 1.0, 0.8)


def placket(c, colour, top=510):
    c.line([(CX - 11, top), (CX - 11, 660)], [v * 0.78 for v in colour], 1.2)
    c.line([(CX + 11, top), (CX + 11, 660)], [v * 0.78 for v in colour], 1.2)
    buttons(c, [(CX, top + 38), (CX, top + 118)], [v * 0.93 for v in colour], 5)


def body(c, colour, drop=0, neckline=None):
    """A garment without a jacket (shirt, blouse, sweater) over both shoulders."""
    neckline = neckline or bezier((212, 440), (236, 460), (270, 488), (CX, 492))
    left = shoulder_curve(drop) + neckline + [(CX + 1, neckline[-1][1]), (CX + 1, 660), (-30, 660)]
    covers = []
    for pts in both(left):
        cover = c.shape(pts)
        c.paint(cover, c.shaded(colour, pts, light=0.12, dark=0.18, side=0.32, cx=CX, half=330))
        covers.append(cover)
    for pts in both(bezier((68, 506 + drop * 0.6), (58, 560), (50, 610), (46, 660))):
        c.line(pts, [v * 0.7 for v in colour], 1.6, 0.8)
    return covers


def round_collar(c, colour, outline):
    """Flat rounded collar (Peter Pan) around a round neckline."""
    left = (bezier((210, 440), (236, 462), (272, 486), (CX - 2, 492))
            + bezier((CX - 2, 492), (CX - 6, 530), (262, 548), (232, 530))[1:]
            + bezier((232, 530), (206, 514), (196, 480), (204, 450))[1:])
    for pts in both(left):
        cover = c.fill(pts, colour, light=0.08, dark=0.14, side=0.0)
        c.shadow(cover, dy=5, blur=4, strength=0.3)
        c.paint(cover, c.shaded(colour, pts, light=0.08, dark=0.14, side=0.0))
        c.line(pts + [pts[0]], outline, 1.2)


# ----------------------------------------------------------------- costumes

WHITE = (246, 246, 244)


def suit(colour, shirt, tie_colour=None, stripe=None, pocket=True):
    def draw(c):
        shirt_front(c, shirt, depth=540 if tie_colour is None else 500)
        if tie_colour is not None:
            tie(c, tie_colour, stripe)
        shirt_collar(c, shirt, spread=0.0 if tie_colour else 0.9)
        jacket(c, colour, pocket=pocket)
    return draw


def uniform(colour, shirt, tie_colour, board, edge, stripes, stars, star_colour, button):
    def draw(c):
        shirt_front(c, shirt)
        tie(c, tie_colour)
        shirt_collar(c, shirt, outline=[v * 0.6 for v in shirt])
        jacket(c, colour, pocket=True)
        shoulder_boards(c, board, edge, stripes, stars, star_colour, button)
    return draw


def blouse_with_jacket(colour, blouse, shawl=False):
    def draw(c):
        body(c, blouse)
        round_collar(c, blouse, [v * 0.7 for v in blouse])
        jacket(c, colour, pocket=False, shawl=shawl, v_depth=20)
    return draw


def shirt_only(colour, spread=0.9, child=False):
    def draw(c):
        body(c, colour, drop=18 if child else 0)
        shirt_front(c, colour, depth=540)
        shirt_collar(c, colour, spread=spread, outline=[v * 0.6 for v in colour])
        placket(c, colour, top=560)
    return draw


def school_uniform(colour, shirt, tie_colour):
    def draw(c):
        shirt_front(c, shirt)
        tie(c, tie_colour)
        shirt_collar(c, shirt)
        jacket(c, colour, pocket=True)
        buttons(c, [(270, 640)], (200, 175, 90), 6)
    return draw


def girl_blouse(blouse, pinafore):
    def draw(c):
        body(c, blouse, drop=18)
        round_collar(c, WHITE, (170, 170, 170))
        for pts in both([(118, 548), (150, 536), (186, 660), (150, 660)]):
            cov = c.shape(pts)
            c.shadow(cov, dx=3, dy=3, blur=3, strength=0.3)
            c.paint(cov, c.shaded(pinafore, pts, light=0.2, dark=0.1, side=0.0))
        buttons(c, [(CX, 575), (CX, 625)], (250, 250, 250), 4)
    return draw


def sweater(colour, shirt):
    def draw(c):
        neck = bezier((206, 446), (236, 478), (268, 504), (CX, 508))
        shirt_front(c, shirt, depth=490)
        shirt_collar(c, shirt, spread=0.2)
        covers = body(c, colour, drop=10, neckline=neck)
        rib = neck + bezier((CX, 526), (262, 522), (226, 496), (192, 460))
        for pts in both(rib):
            cov = c.shape(pts)
            c.paint(cov, c.shaded([v * 0.92 for v in colour], pts, light=0.1, dark=0.1, side=0))
        for i in range(8):
            t = i / 7
            a = (206 + (CX - 206) * t, 446 + (508 - 446) * t ** 0.7)
            for pts in both([a, (a[0] - 10 * (1 - t), a[1] + 20)]):
                c.line(pts, [v * 0.75 for v in colour], 1.0, 0.6)
        return covers
    return draw


CATALOGUES = {
    "Мужские костюмы": {
        "Костюм чёрный": suit((38, 38, 42), WHITE, (160, 28, 36)),
        "Костюм серый": suit((112, 114, 120), (212, 226, 242), (28, 44, 92), stripe=(170, 180, 200)),
        "Костюм синий": suit((30, 42, 78), WHITE, (110, 24, 40)),
        "Пиджак без галстука": suit((126, 98, 70), (190, 214, 236), None),
    },
    "Женская одежда": {
        "Жакет чёрный, белая блузка": blouse_with_jacket((34, 34, 38), WHITE),
        "Жакет бордовый": blouse_with_jacket((112, 28, 44), (238, 228, 210), shawl=True),
        "Блузка голубая": shirt_only((176, 206, 232)),
    },
    "Детская одежда": {
        "Рубашка белая": shirt_only(WHITE, child=True),
        "Школьная форма": school_uniform((32, 44, 86), WHITE, (40, 50, 90)),
        "Блузка для девочки": girl_blouse((250, 230, 236), (40, 52, 96)),
        "Свитер синий": sweater((50, 92, 160), WHITE),
    },
    "Форменная одежда": {
        "Армия, офицер": uniform((84, 92, 58), (196, 196, 150), (64, 70, 42), (84, 92, 58),
                                 (50, 54, 32), [(12, (180, 30, 30), 3.0)], 2, (220, 180, 60),
                                 (200, 170, 80)),
        "Полиция": uniform((36, 44, 70), (170, 196, 226), (30, 36, 60), (36, 44, 70),
                           (20, 24, 40), [(9, (170, 30, 36), 2.6), (15, (170, 30, 36), 2.6)],
                           2, (210, 210, 216), (196, 196, 204)),
        "Флот, офицер": uniform((22, 22, 28), WHITE, (22, 22, 28), (200, 164, 70),
                                (120, 90, 30), [(8, (150, 116, 40), 1.4), (16, (150, 116, 40), 1.4)],
                                1, (40, 40, 40), (210, 176, 80)),
    },
}


def make_all(root):
    for catalogue, costumes in CATALOGUES.items():
        folder = os.path.join(root, "Docs", "Styles", catalogue)
        for name, draw in costumes.items():
            c = Canvas(W, H)
            draw(c)
            picture, mask = c.result()
            path = os.path.join(folder, name + ".jpg")
            save_jpeg(picture, path)
            save_jpeg(mask, path + ".jpeg", MASK_QUALITY)
            print("wrote", os.path.relpath(path, root))
