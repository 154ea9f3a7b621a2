#!/usr/bin/env python3
"""Checks a screenshot of the timeline against the drawing rules.

From sheet 1 of a data folder, today's date, the theme and the window size it
works out where the program puts every bar, connector and mark and which
colour each must have, then reads the screenshot at points that nothing drawn
later covers and that lie away from texts and blended edges: the header bar,
day columns, weekend and today shading, column and row lines; each bar's body
and outline; each connector's 3-pixel band with its darker middle line; the
delay badges (and their absence under 3 days late); the note tab; the phone
label; the red mark of a bar below the window.

usage: timeline_pixels.py SHOT.png DATA_FOLDER PICTURES --today YYYY-MM-DD
                          [--light] [--size WxH] [--min NAME=COUNT ...] [--verbose]
Prints the failed checks and the number of checks per group; exits 1 when a
check failed or a group has fewer checks than --min asks for.
"""
import argparse
import datetime
import os
import struct
import subprocess
import sys

COL_W = 100
ROW_UNIT = 50
EPOCH = datetime.date(2017, 12, 31)  # day 0; day 1 is Monday 1 January 2018

# Palette entries 1..14 and the clear colour, light and dark.
LIGHT = [None, (190, 190, 100), (160, 160, 220), (190, 190, 190), (220, 120, 120), (200, 200, 200),
         (90, 180, 90), (200, 100, 60), (180, 195, 180), (200, 215, 200), (255, 255, 255),
         (31, 162, 220), (220, 220, 220), (200, 200, 240), (84, 177, 223)]
DARK = [None, (220, 210, 50), (130, 130, 200), (140, 140, 140), (200, 70, 70), (120, 120, 120),
        (70, 160, 70), (200, 120, 70), (100, 115, 100), (120, 135, 120), (255, 255, 255),
        (50, 70, 50), (140, 140, 140), (170, 170, 140), (160, 160, 160)]
CLEAR = {True: (231, 244, 252), False: (150, 150, 150)}
# Per step of the slot's shade (slot mod 7), by kind.
VARIATION = {1: (7, 7, 0), 2: (0, 0, 7), 3: (-3, -3, -3), 4: (7, 0, 0), 5: (-3, -3, -3), 6: (0, 7, 0),
             7: (5, 5, 5), 8: (-3, -3, -3), 9: (-3, -3, -3), 10: (0, 0, 0)}
HEADER, WEEKEND, TODAY, LINES = 11, 12, 13, 14


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def tdiv(a, b):
    """Integer division truncated toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def clamp8(v):
    return max(0, min(255, v))


def read_rgba(path):
    w, h = map(int, subprocess.check_output(["identify", "-format", "%w %h", path]).split())
    raw = subprocess.check_output(["convert", path, "-depth", "8", "rgba:-"])
    return w, h, raw


class Picture:
    def __init__(self, path):
        self.w, self.h, self.raw = read_rgba(path)

    def at(self, x, y):
        o = (y * self.w + x) * 4
        return tuple(self.raw[o:o + 4])

    def opaque(self):
        return [(x, y) for y in range(self.h) for x in range(self.w) if self.at(x, y)[3] == 255]


class Shot:
    def __init__(self, path):
        self.w, self.h, self.raw = read_rgba(path)

    def at(self, x, y):
        o = (y * self.w + x) * 4
        return tuple(self.raw[o:o + 3])


def hexc(c):
    return "%02X%02X%02X" % tuple(c)


class Item:
    def __init__(self, data, text):
        f = data.split("|")
        self.start, self.end, self.y, self.kind, self.link, self.person = (int(v) for v in f[:6])
        self.contact = "|".join(f[6:])
        self.lines = (text.split("|") + [""] * 5)[:5]
        self.first, self.last = min(self.start, self.end), max(self.start, self.end)


def read_sheet(folder):
    def rows(name):
        with open(os.path.join(folder, name), "rb") as fh:
            body = fh.read().decode("latin-1")
        return [r for r in body.split("\r\n") if r != ""]
    data, text = rows("data11.sch"), rows("datat11.sch")
    assert len(data) == len(text), "the two files of the sheet differ in length"
    return [Item(d, t) for d, t in zip(data, text)]


class Slot:
    def __init__(self, item, x1, x2, y, kind, link):
        self.item, self.x1, self.x2, self.y, self.kind, self.link = item, x1, x2, y, kind, link


def layout(items, F, R, W, H, today):
    """The visible-bar table: bar slots with their delay markers, then followers."""
    slots, has = [], set()
    c = COL_W
    for i, it in enumerate(items):
        s, e = it.first, it.last
        if s <= R and e >= F:
            if s <= F and e >= R:
                x1, x2 = 0, W
            elif s == e:
                x1 = (s - F) * c
                x2 = x1 + c // 2
            else:
                x1 = 0 if s < F else (s - F) * c + c // 4
                x2 = W if e > R else (e - F) * c + c // 4
            link = it.link if 0 <= it.link < len(items) else -1
            slots.append(Slot(i, x1, x2, min(it.y, H - 19), it.kind, link))
            has.add(i)
        if it.kind in (1, 3) and e < today:
            x1 = (e - F) * c + c - c // 4
            if x1 < c // 2:
                x1 = 0
            slots.append(Slot(i, x1, (today - F) * c + c // 4, it.y, 4 if it.kind == 1 else 5, -1))
            has.add(i)
    for j, it in enumerate(items):
        L = it.link
        if L < 1 or L >= len(items):
            continue
        if not (items[L].first <= R and items[L].last >= F):
            continue
        if it.last < F or j in has:
            continue
        slots.append(Slot(j, W + 1, W + 1, it.y, it.kind, L))
        has.add(j)
    assert len(slots) <= 70, "this checker does not model the 70-slot limit"
    return slots


def shape_of(kind):
    """(bar height, vertical offset) of a slot's bar."""
    if kind in (4, 5):
        return 30, 10
    if kind in (7, 8):
        return 25, 13
    return 40, 0


class Model:
    def __init__(self, items, today_date, light, W, H, align_sign=1):
        self.items, self.light, self.W, self.H, self.align_sign = items, light, W, H, align_sign
        self.pal = LIGHT if light else DARK
        self.clear = CLEAR[light]
        self.today = (today_date - EPOCH).days
        self.days_before = {1200: 6, 1400: 7, 1800: 8}[W]
        self.cols, self.rows = W // 100, H // 48
        self.F = self.today - self.days_before
        self.R = self.F + self.cols
        self.slots = layout(items, self.F, self.R, W, H, self.today)
        self.covers = []  # (order, kind, geometry)
        self.build_covers()

    # Colours.
    def bar_colour(self, slot, brightness):
        k = self.slots[slot].kind
        v = slot % 7
        b = f32(brightness)
        base = [int(f32(f32(ch) * b)) for ch in self.pal[k]]
        return tuple(clamp8(base[n] + VARIATION[k][n] * v) for n in range(3))

    def body(self, slot):
        return self.bar_colour(slot, 1.0)

    def edge(self, slot):
        return self.bar_colour(slot, f32(0.9) * f32(1.0))

    def column_ground(self, i):
        day = self.F + i
        if day == self.today:
            return self.pal[TODAY]
        weekday = (EPOCH + datetime.timedelta(days=day)).weekday()  # 5 Saturday, 6 Sunday
        return self.pal[WEEKEND] if weekday >= 5 else self.clear

    def ground(self, x, y):
        """The background alone at a pixel (texts of the header aside)."""
        if y > 0 and (y - 15) % ROW_UNIT == 0 and 0 <= (y - 15) // ROW_UNIT < self.rows:
            return self.pal[LINES]
        if x > 0 and x % COL_W == 0:
            return self.pal[LINES]
        if y < 15:
            return self.pal[HEADER]
        if x % COL_W == 0:
            return self.clear
        return self.column_ground(x // COL_W)

    # Geometry of one slot's drawing.
    def bar_box(self, i):
        s = self.slots[i]
        h, dy = shape_of(s.kind)
        x, y, w = s.x1, s.y + dy, s.x2 - s.x1 + COL_W // 2
        moved = y >= self.H - 19
        if moved:
            y = self.H - 20
        return x, y, w, h, moved

    def drawn(self, i):
        s = self.slots[i]
        return s.x1 < self.W - 10 and 0 <= s.item < len(self.items)

    def late(self, i):
        return self.today - self.items[self.slots[i].item].last

    def has_notes(self, i):
        it = self.items[self.slots[i].item]
        return len(it.lines[3]) > 1 or len(it.lines[4]) > 1

    def connector(self, i):
        """The three segments of slot i's connector, or None."""
        s = self.slots[i]
        L = s.link
        if L < 0 or L >= len(self.items):
            return None
        p = self.items[L]
        S, E, P = p.first, p.last, p.y
        x1, x2, y, c, r, W = s.x1, s.x2, s.y, COL_W, ROW_UNIT, self.W
        X = int(f32(f32(float((E - self.F) * c)) + f32(f32(c) * f32(0.7692308))))
        if X < 0:
            X = 0
        if S == E:
            X += c // 4
        if X < c // 3:
            X = 0
        D = abs(S - E) * c // 3
        if X - D > W:
            D = X - W
        if x2 >= W - c and X > x2:
            return None
        Hh, Q, XS, XA = r // 2, tdiv(P - y, 10), x2 - c // 2, X - c // 2 - D
        XAr = 10 if XA <= 9 else XA
        if X <= x1:
            return "forward", [(x1 - 15, y + Hh + Q, x1, y + Hh), (x1 - 15, y + Hh + Q, X + 15, P + Hh - Q),
                               (X + 15, P + Hh - Q, X - 1, P + Hh)]
        if P < y:
            return "from above", [(XAr, P + r - 7, XAr, P + r + 2), (XAr, P + r + 2, XS + 10, y - 10),
                                  (XS + 10, y - 10, XS + 10, y + 1)]
        if p.kind in (7, 8):
            return "from a delay period", [(XAr, P + r // 4, XAr, P + r // 4 - 12),
                                           (XAr, P + r // 4 - 12, XS, y + r + 5), (XS, y + r + 5, XS, y + r - 6)]
        return "from below", [(XA, P, XA, P - 12), (XA, P - 12, XS + 10, y + r + 6),
                              (XS + 10, y + r + 6, XS + 10, y + r - 6)]

    def build_covers(self):
        """What each slot draws, as boxes and segments, in drawing order:
        slot i's connector has order 2i, its bar 2i + 1, what lies on the bar 2i + 1.5."""
        add = self.covers.append
        for i, s in enumerate(self.slots):
            con = self.connector(i)
            if con:
                for seg in con[1]:
                    add((2 * i, "seg", seg + (i,)))
            if not self.drawn(i):
                continue
            it = self.items[s.item]
            x, y, w, h, moved = self.bar_box(i)
            add((2 * i + 1, "rect", (x, y, x + w - 1, y + h + 3)))
            deco = 2 * i + 1.5
            if moved:
                add((deco, "rect", (x + 20, self.H - 42, x + 59, self.H - 26)))
            if self.has_notes(i) and x + w > 0:
                add((deco, "rect", (x + 15, y + h + 3, x + 44, y + h + 11)))
            if s.kind in (4, 5) and self.late(i) > 2:
                add((deco, "rect", (s.x2 + 33, s.y + 35, s.x2 + 53, s.y + 47)))
            # Texts, taken as at most 8 pixels a character: drawn whole when
            # 10/13 of their width fits x2 - x1, else cut and fitted to the bar.
            Wd = s.x2 - s.x1
            dy = shape_of(s.kind)[1]
            right = self.align_sign == 1 and s.kind in (4, 5, 7, 8)
            texts = [(it.lines[0], 0, right), (it.lines[1], 12, right)] + \
                ([(it.lines[2], 24, False)] if dy == 0 else [])
            for t, ty, r in texts:
                if not t:
                    continue
                span = min(1.3 * Wd, 8 * len(t))
                if 8 * len(t) * 0.7692308 > Wd:
                    span = max(span, Wd + 46)
                Y = s.y + dy + ty
                if r:
                    add((deco, "rect", (s.x2 + 46 - span - 1, Y + 1, s.x2 + 47, Y + 14)))
                else:
                    add((deco, "rect", (s.x1 + 2, Y + 1, s.x1 + 4 + span, Y + 14)))
            p = it.person
            ax, ay, size = (2, 10, 20) if s.kind in (7, 8) else (1, 7, 20) if s.kind in (4, 5) else (0, 0, 30)
            if 1 <= p <= 10 or 51 <= p <= 60:
                ix, iy = s.x2 + COL_W // 2 - 10 + ax, s.y - 10 + ay
                add((deco, "rect", (ix - 1, iy - 1, ix + size, iy + size)))
            if p >= 50 and s.x2 - s.x1 > 100:
                lx, ly = (s.x1 + 10, s.y - 12) if ay == 0 else (s.x1 + 20, s.y + ay - 9)
                add((deco, "rect", (lx, ly, lx + 108, ly + 11)))
            inset = None
            if s.kind not in (4, 5):
                inset = 0
            elif self.late(i) >= 4 and len(it.lines[1]) <= 20:
                inset = 15
            if inset is not None and it.contact:
                Rr = s.x2 + COL_W // 2
                add((deco, "rect", (min(Rr, self.W) - 8 * len(it.contact) - 6 - inset, s.y + 28,
                                    Rr - 2 - inset, s.y + 42)))
        # The settings icon, over everything.
        add((1e9, "rect", (self.W - 40, 0, self.W - 1, 39)))

    def clean(self, x, y, after, margin=0):
        """True when nothing drawn later than `after` reaches (x, y)."""
        for order, kind, g in self.covers:
            if order <= after:
                continue
            if kind == "rect":
                if g[0] - margin <= x <= g[2] + margin and g[1] - margin <= y <= g[3] + margin:
                    return False
            elif seg_distance(x, y, g) <= 2.5 + margin:
                return False
        return True

    def in_window(self, x, y, m=0):
        return m <= x < self.W - m and m <= y < self.H - m


def seg_distance(px, py, g):
    x1, y1, x2, y2 = g[:4]
    dx, dy = x2 - x1, y2 - y1
    L = dx * dx + dy * dy
    t = 0.0 if L == 0 else max(0.0, min(1.0, ((px - x1) * dx + (py - y1) * dy) / L))
    qx, qy = x1 + t * dx, y1 + t * dy
    return ((px - qx) ** 2 + (py - qy) ** 2) ** 0.5


class Checker:
    def __init__(self, shot, verbose=False):
        self.shot, self.failures, self.counts, self.verbose = shot, [], {}, verbose

    def expect(self, group, x, y, colour, what):
        self.counts[group] = self.counts.get(group, 0) + 1
        got = self.shot.at(x, y)
        if self.verbose:
            print("%-10s (%4d, %3d) %s %s" % (group, x, y, hexc(colour), what))
        if got != tuple(colour):
            self.failures.append("%s at (%d, %d): expected %s, got %s" % (what, x, y, hexc(colour), hexc(got)))

    def fail(self, group, what):
        self.counts[group] = self.counts.get(group, 0) + 1
        self.failures.append(what)

    def ok(self, group, what=""):
        if self.verbose:
            print("%-10s %s" % (group, what))
        self.counts[group] = self.counts.get(group, 0) + 1


def check_background(m, ck):
    pal = m.pal
    for x, y in ((2, 0), (2, 7), (2, 14)):
        ck.expect("background", x, y, pal[HEADER], "header bar")
    free = lambda x, y: m.clean(x, y, -1, margin=1)
    for i in range(m.cols):
        for x in (COL_W * i + 1, COL_W * i + 50, COL_W * i + 99):
            for y in (16, 40):
                if free(x, y):
                    ck.expect("background", x, y, m.column_ground(i), "ground of column %d" % i)
        x = COL_W * (i + 1)
        if x < m.W and free(x, 40):
            ck.expect("background", x, 40, pal[LINES], "border of column %d" % i)
    # No line at x 0: the ground shows there on every row below the header.
    if free(0, 40):
        ck.expect("background", 0, 40, m.clear, "left edge")
    for j in range(m.rows):
        y = 15 + ROW_UNIT * j
        for x in (COL_W * k + 50 for k in range(m.cols)):
            if free(x, y):
                ck.expect("background", x, y, pal[LINES], "row line %d" % j)
                break
        else:
            ck.fail("background", "no free spot on row line %d" % j)
    # Below the last row line the rows are ground again.
    last = 15 + ROW_UNIT * (m.rows - 1)
    if last + 1 < m.H and free(50, last + 1):
        ck.expect("background", 50, last + 1, m.column_ground(0), "below the last row line")


def check_bars(m, ck):
    for i, s in enumerate(m.slots):
        if not m.drawn(i):
            continue
        x, y, w, h, moved = m.bar_box(i)
        body, edge = m.body(i), m.edge(i)
        order = 2 * i + 1
        name = "slot %d (item %d, kind %d)" % (i, s.item, s.kind)
        # Body: on the lower strip, right of the outline, below the texts.
        points = [(x + 6, y + h + 2), (x + w // 2, y + h + 2), (x + w - 6, y + h + 2)]
        if moved:
            points = [(x + 6, y + 10), (x + w // 2, y + 10)]
        for px, py in points:
            if m.in_window(px, py) and m.clean(px, py, order):
                ck.expect("bars", px, py, body, name + " body")
        # Outline: the left side, the top edge and a cut corner.
        for px, py, col, what in ((x, y + 3 + h // 2, edge, "left side"), (x + w - 1, y + 3 + h // 2, edge, "right side"),
                                  (x + 3, y, edge, "top edge"), (x + w // 2, y, edge, "top edge")):
            if m.in_window(px, py) and m.clean(px, py, order):
                ck.expect("outline", px, py, col, name + " " + what)
        if moved:
            continue
        for px, py, what in ((x + 3, y + h + 3, "bottom edge"), (x + w // 2, y + h + 3, "bottom edge")):
            if m.in_window(px, py) and m.clean(px, py, order):
                ck.expect("outline", px, py, edge, name + " " + what)
        # The cut corner is not painted: the ground shows there when nothing
        # else reaches it.
        px, py = x + 2, y
        if m.in_window(px, py) and all(not hits(k, g, px, py) for o, k, g in m.covers if o != order):
            ck.expect("outline", px, py, m.ground(px, py), name + " cut corner")


def hits(kind, g, x, y, margin=0):
    if kind == "rect":
        return g[0] - margin <= x <= g[2] + margin and g[1] - margin <= y <= g[3] + margin
    return seg_distance(x, y, g) <= 2.5 + margin


def check_connectors(m, ck):
    for i, s in enumerate(m.slots):
        con = m.connector(i)
        if not con:
            continue
        shape, segs = con
        outer, inner = m.bar_colour(i, 1.0), m.bar_colour(i, f32(0.9))
        order = 2 * i
        for n, g in enumerate(segs):
            others = [o for o in segs if o is not g]
            x1, y1, x2, y2 = g
            mx, my = (x1 + x2) / 2.0, (y1 + y2) / 2.0
            if abs(x2 - x1) + abs(y2 - y1) < 6 or not m.in_window(int(mx), int(my), 6):
                continue
            if not m.clean(mx, my, order, margin=2) or any(seg_distance(mx, my, o) < 5 for o in others):
                continue
            what = "connector of slot %d (%s), segment %d" % (i, shape, n + 1)
            xmajor = abs(x2 - x1) >= abs(y2 - y1)
            cx, cy = int(round(mx)), int(round(my))
            # Across the band: outer, middle line, outer.
            if xmajor:
                line = [(cx, cy + d) for d in range(-3, 4)]
            else:
                line = [(cx + d, cy) for d in range(-3, 4)]
            cols = [ck.shot.at(px, py) for px, py in line]
            found = [k for k in range(1, len(cols) - 1)
                     if cols[k] == inner and cols[k - 1] == outer and cols[k + 1] == outer]
            if len(found) == 1 and abs(found[0] - 3) <= 1:
                ck.ok("connectors", "%s: band across it at (%d, %d)" % (what, *line[found[0]]))
            else:
                ck.fail("connectors", "%s near (%d, %d): no band %s|%s|%s across it, found %s" % (
                    what, cx, cy, hexc(outer), hexc(inner), hexc(outer), " ".join(hexc(c) for c in cols)))
            if not xmajor and x1 == x2:
                # A straight vertical stub: its exact columns.
                ck.expect("connectors", x1 - 1, cy, outer, what + " left of the middle")
                ck.expect("connectors", x1, cy, inner, what + " middle")
                ck.expect("connectors", x1 + 1, cy, outer, what + " right of the middle")


def check_marks(m, ck, pics):
    badge, arrow, smart, down = pics["rita"], pics["freccina"], pics["smart"], pics["giu"]
    for i, s in enumerate(m.slots):
        if not m.drawn(i):
            continue
        it = m.items[s.item]
        x, y, w, h, moved = m.bar_box(i)
        name = "slot %d (item %d, kind %d)" % (i, s.item, s.kind)
        if s.kind in (4, 5):
            # The badge's right end and its foot lie outside the marker's bar,
            # so they show it, or the ground when none is drawn.
            bx, by = s.x2 + 33, s.y + 35
            late = m.late(i)
            for ix, iy in ((19, 6), (18, 3), (10, 11)):
                assert badge.at(ix, iy)[3] == 255
                px, py = bx + ix, by + iy
                if not (m.in_window(px, py) and m.clean(px, py, 2 * i + 1.5)):
                    continue
                if late >= 3:
                    ck.expect("badges", px, py, m.body(i), name + " delay badge (%d days late)" % late)
                elif all(not hits(k, g, px, py) for o, k, g in m.covers if o < 2 * i + 1.5):
                    ck.expect("badges", px, py, m.ground(px, py), name + " no delay badge (%d days late)" % late)
            if late >= 3 and not (s.kind == 4 and m.today - it.first > 10):
                # The number of days in black on the badge.
                # Rows below the marker's second text line.
                dark = sum(1 for px in range(bx + 5, bx + 14) for py in range(by + 2, by + 11)
                           if m.in_window(px, py) and max(ck.shot.at(px, py)) < 60)
                if dark >= 4:
                    ck.ok("badges", name + " number on the badge")
                else:
                    ck.fail("badges", "%s: no black number on the badge at (%d, %d)" % (name, bx + 5, by - 1))
        if m.has_notes(i) and x + w > 0 and not moved:
            ax, ay = x + 15, y + h + 3
            opaque = arrow.opaque()
            ix, iy = min(opaque, key=lambda p: (p[0] - arrow.w / 2) ** 2 + (p[1] - 3) ** 2)
            px, py = ax + ix, ay + iy
            if m.in_window(px, py) and m.clean(px, py, 2 * i + 1.5):
                ck.expect("marks", px, py, m.body(i), name + " note tab")
        if it.person >= 50 and s.x2 - s.x1 > 100 and s.kind not in (4, 5, 7, 8):
            lx, ly = s.x1 + 10, s.y - 12
            opaque = smart.opaque()
            for ix, iy in (opaque[0], opaque[len(opaque) // 2], opaque[-1]):
                px, py = lx + ix, ly + iy
                if m.in_window(px, py) and m.clean(px, py, 2 * i + 1.5):
                    ck.expect("marks", px, py, smart.at(ix, iy)[:3], name + " phone label")
        if moved:
            opaque = down.opaque()
            ix, iy = min(opaque, key=lambda p: (p[0] - down.w / 2) ** 2 + (p[1] - down.h / 3) ** 2)
            px, py = x + 20 + ix, m.H - 42 + iy
            if m.in_window(px, py) and m.clean(px, py, 2 * i + 1.5):
                ck.expect("marks", px, py, (down.at(ix, iy)[0], 0, 0), name + " red mark below the window")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("shot")
    ap.add_argument("data")
    ap.add_argument("pictures")
    ap.add_argument("--today", required=True)
    ap.add_argument("--light", action="store_true")
    ap.add_argument("--size", default="1200x720")
    ap.add_argument("--verbose", action="store_true", help="list every check")
    ap.add_argument("--min", action="append", default=[], help="NAME=COUNT: at least COUNT checks in group NAME")
    a = ap.parse_args()
    W, H = map(int, a.size.split("x"))
    shot = Shot(a.shot)
    if (shot.w, shot.h) != (W, H):
        print("FAIL: the screenshot is %dx%d, not %dx%d" % (shot.w, shot.h, W, H))
        return 1
    # The "left" marker file of the data folder left-aligns every text.
    align = -1 if os.path.exists(os.path.join(a.data, "left")) else 1
    m = Model(read_sheet(a.data), datetime.date.fromisoformat(a.today), a.light, W, H, align)
    pics = {n: Picture(os.path.join(a.pictures, n + ".png")) for n in ("rita", "freccina", "smart", "giu")}
    ck = Checker(shot, a.verbose)
    check_background(m, ck)
    check_bars(m, ck)
    check_connectors(m, ck)
    check_marks(m, ck, pics)
    for f in ck.failures:
        print("FAIL: " + f)
    bad = bool(ck.failures)
    for spec in a.min:
        name, count = spec.split("=")
        if ck.counts.get(name, 0) < int(count):
            print("FAIL: only %d checks in group %s, expected at least %s" % (ck.counts.get(name, 0), name, count))
            bad = True
    print("checked: " + ", ".join("%s %d" % kv for kv in sorted(ck.counts.items())) +
          " (%d slots)" % len(m.slots))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
