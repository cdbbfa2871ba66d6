#!/usr/bin/env python3
"""A day's painting in the editor's layout window on a desktop: under Xvfb with openbox, the layout
shot tool (LAYOUTSHOT) opens the blank card of FOLDER in a card layout window and stays in the editor's
main loop. As a person, with the mouse and the keyboard, in paint mode: a new bitmap dragged out with
the rectangle tool, a rectangle, an oval and a line in it, a pencil stroke, a brush stroke (the oval,
the line and the pencil stroke looked at while the button is still down: each is seen as it is drawn), a
pixel painted in fat bits (the pencil with Command going in and out), the bucket filling the rectangle,
a marquee selection (its outline's ants looked at over several idles: they move) dragged to another
place (looked at while the button is down and once let go, before it is put down), a lasso selection
cut away, all the bitmap selected and copied, and an image another program (xclip) put on the clipboard
pasted and dragged (seen floating at the bitmap's centre and where it was dragged), a double click on
the brush slot opening the brush editor (cancelled), a marquee round the pencil stroke flipped left to
right (Objects, Flip Horizontal) and seen mirrored before it is put down, then the pattern editor (the
Objects menu's Patterns...) edits a pattern that a rectangle is filled with (committing the flipped
stroke, looked at mirrored). With the crosshair on (Layout, Crosshair), its guides are looked at on the
screen while a marquee is drawn and while the selection is dragged (lines through the rectangle's
edges, following it), and once dragged against the bitmap's top, where that edge's guide is lit. Before
painting, the colour table chooser (Objects, Colour Table...) stores the default table's id in the card,
which the player reads back. The arrow tool closes the bitmap and the layout is saved (Command-S,
Control on this desktop). Then, in the graphics mode, the tracing tool clicked with Command inside the
bucket's black fill makes the polygon of that area, and the Objects menu's Text Attributes... opens its
dialog, which is cancelled. Each look waits, by the clock, for what it checks to show (a loaded machine
draws late), and each menu item is clicked once its menu is open. The window's screenshots go to
$TV_SHOTS (when set) as pellamypaint-*.ppm.
The player's image of the saved card (CARDSHOT) must show the painted bitmap with the same pixels as the
layout window, the rectangle striped with the edited pattern.

    pellamypaint.py LAYOUTSHOT PLAYER CARDSHOT FOLDER

Exits 77 (skipped) when the X server does not start or openbox or xclip is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (drag, fail, findwindow, geometry, grab, homeenv, openedwindow, pixels, pngbytes,  # noqa: E402
                        settled, shownwindows, stop, underxvfb, waitfor, windowmanager, writeppm, xdo)
from layoutkit import (CARD_LEFT, CARD_TOP, layoutwindow, menustrip, mousedownpath, mousepath, readppm, slot,  # noqa: E402
                       startlayout)

# The paint palette's slots.
SELECT, LASSO, BRUSH, PENCIL, BUCKET, LINE, RECT, OVAL = 2, 3, 7, 8, 9, 12, 13, 14
# The Objects menu and its Patterns item in the window's content, pattern 9's cell of the pattern
# editor's palette, and the rectangle filled with it.
OBJECTS_MENU, PATTERNS_ITEM, PATTERN_NINE = (382, 12), (407, 314), (140, 50)
PATTERNED = (250, 160, 350, 215)
# The graphics mode's tracing tool and the Objects menu's Text Attributes item, below Patterns; its
# Colour Table item above them.
TRACE, ATTRIBUTES_ITEM, CLUT_ITEM = 11, (407, 332), (407, 296)
# The Objects menu's Flip Horizontal item, and the marquee flipped with it (round the pencil's zigzag).
FLIP_ITEM, FLIPPED = (407, 163), (35, 165, 165, 195)
# The marquee round the oval.
MARQUEE = (155, 35, 265, 115)
# The Layout menu and its Crosshair item in the window's content, and the marquee whose guides are
# looked at (left, top, right, bottom).
LAYOUT_MENU, CROSSHAIR_ITEM, GUIDED = (250, 12), (280, 290), (200, 100, 260, 140)
# The bitmap's rectangle on the card.
BITMAP = (20, 20, 360, 220)  # left, top, right, bottom
# How long a look waits for what it checks to show.
LOOK_SECONDS = 10


def top_of(bar):
    return bar + CARD_TOP


def main():
    layoutshot, player, cardshot, folder = (os.path.abspath(a) for a in sys.argv[1:5])
    underxvfb(("xdotool", "openbox", "xwd", "xclip"), required=False)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        shots = os.environ.get("TV_SHOTS")
        manager = windowmanager(env)
        proc, lines, shown = startlayout(layoutshot, folder, home, env)
        clip = None
        try:
            wid = layoutwindow(lines, env)[1]
            xdo(env, "windowactivate", "--sync", wid, check=False)
            # The window drawn: the desk's grey below its menu strip.
            bar = waitfor(lambda: menustrip(wid, env), 60)
            if not bar:
                fail("the layout window showed no desk below its menu strip")

            def at(p):
                return (p[0], p[1] + bar)

            def card(h, v):
                return (CARD_LEFT + h, bar + CARD_TOP + v)

            def click(p):
                xdo(env, "mousemove", "--window", wid, *p)
                time.sleep(0.2)
                xdo(env, "click", 1)
                time.sleep(0.5)

            def tool(n):
                click(at(slot(n)))

            def path(points):
                mousepath(env, wid, points)

            def shot(name):
                image = grab(wid, env)
                if shots:
                    writeppm(image, os.path.join(shots, "pellamypaint-%s.ppm" % name))
                return image

            def looked(name, until, look=None):
                # The first screenshot (`look`: the window's own unless another is given) that shows
                # what `until` looks for, or the last one taken when none does within LOOK_SECONDS.
                seen = []

                def ready():
                    seen[:] = [(look or shot)(name)]
                    return until(seen[0])
                waitfor(ready, LOOK_SECONDS)
                return seen[0]

            def held(points, name, until, look=None):
                # A drag whose screenshot is taken before the button comes up, once it shows what
                # `until` looks for (or LOOK_SECONDS have passed).
                mousedownpath(env, wid, points, pause=0.2)
                image = looked("during-" + name, until, look)
                xdo(env, "mouseup", 1)
                time.sleep(0.5)
                return image

            def menu(title, item):
                # The menu at `title` in the window's strip clicked, and its item once it shows.
                before = shownwindows(proc.pid, env)
                click(title)
                opened = waitfor(lambda: shownwindows(proc.pid, env) - before, LOOK_SECONDS)
                if not opened:
                    fail("the menu at %r did not open" % (title,))
                click(item)
                waitfor(lambda: not (shownwindows(proc.pid, env) & opened), LOOK_SECONDS)

            def gone(title):
                # Whether the window of that title has closed.
                return waitfor(lambda: not findwindow(title, env, tries=1), LOOK_SECONDS)

            def opened(title, what, name):
                # The window of that title once it has had a second to draw, its picture written to
                # $TV_SHOTS as pellamypaint-NAME.ppm; the test fails with `what` when none comes.
                window = openedwindow(title, env, what, tries=100)
                time.sleep(1.0)
                if shots:
                    writeppm(grab(window, env), os.path.join(shots, "pellamypaint-%s.ppm" % name))
                return window

            def inked(image, points):
                # Whether every card point is painted (not white) in the screenshot.
                return all(image[2][top_of(bar) + v][CARD_LEFT + h] != (255, 255, 255) for h, v in points)

            def outline(image, rect):
                # The colours of the one-pixel frame just inside a card rectangle, clockwise.
                left, top, right, bottom = rect
                ring = [(h, top) for h in range(left, right)] + [(right - 1, v) for v in range(top, bottom)] + \
                       [(h, bottom - 1) for h in range(left, right)] + [(left, v) for v in range(top, bottom)]
                return [image[2][top_of(bar) + v][CARD_LEFT + h] for h, v in ring]

            def checkered(image, corner):
                # Whether the pasted 24 x 16 checkerboard lies with its top-left at the card point (its
                # border row and column left out: the ants run over them).
                return all((image[2][top_of(bar) + corner[1] + y][CARD_LEFT + corner[0] + x] == (0, 0, 0)) ==
                           ((x // 4 + y // 4) % 2 == 0) for y in range(1, 15) for x in range(1, 23))

            # The colour table chooser (Objects, Colour Table...): the default table's row is chosen for a
            # card that names none, and OK stores it in the card (the player reads it back below).
            menu(OBJECTS_MENU, CLUT_ITEM)
            opened("Colour Table Chooser", "the colour table chooser did not open", "clut")
            xdo(env, "key", "Return")
            gone("Colour Table Chooser")
            # Paint mode: one click on the mode slot from the graphics mode.
            click(at(slot(0)))
            time.sleep(0.5)
            # The first drag outside every bitmap makes a new one of its rectangle, which a tip by the
            # pointer says as soon as a paint tool is over the card.
            tool(RECT)
            xdo(env, "mousemove", "--window", wid, *card(BITMAP[0] + 20, BITMAP[1] + 20))
            time.sleep(0.3)
            xdo(env, "mousemove", "--window", wid, *card(BITMAP[0], BITMAP[1]))
            if not findwindow("Drag on the card to make the bitmap.*", env, tries=50):
                fail("in paint mode with no bitmap nothing said that the first drag makes one")
            drag(env, wid, card(BITMAP[0], BITMAP[1]), card(BITMAP[2], BITMAP[3]))
            time.sleep(0.5)
            drag(env, wid, card(40, 40), card(140, 120))
            # The oval, the line and the pencil are seen as they are drawn: the window is looked at
            # with the button still down.
            tool(OVAL)
            ring = [(210, 75), (180, 75), (240, 75)]
            during = held([card(160, 40), card(210, 75), card(260, 110)], "oval", lambda i: inked(i, ring))
            if not inked(during, ring):
                fail("the oval was not shown while it was being drawn")
            tool(LINE)
            straight = [(h, 150) for h in range(60, 330, 10)]
            during = held([card(40, 150), card(190, 150), card(340, 150)], "line", lambda i: inked(i, straight))
            if not inked(during, straight):
                fail("the line was not shown while it was being drawn")
            tool(PENCIL)
            zigzag = [(40 + k, 170 + k // 2) for k in range(0, 36, 4)]
            during = held([card(40, 170), card(80, 190), card(120, 170), card(160, 190)], "pencil",
                          lambda i: inked(i, zigzag))
            if not inked(during, zigzag):
                fail("the pencil stroke was not shown while it was being drawn")
            tool(BRUSH)
            path([card(200, 180), card(240, 200), card(280, 180)])
            # Fat bits: the pencil with Command (Control here) on the line magnifies the bitmap about
            # that point; a click five cells below paints one pixel; Command-click at the same place
            # comes back. The line is eight pixels thick under the pointer while magnified.
            tool(PENCIL)
            entry = card(100, 150)

            def commandclick(p):
                xdo(env, "mousemove", "--window", wid, *p)
                time.sleep(0.2)
                xdo(env, "keydown", "ctrl")
                xdo(env, "click", 1)
                xdo(env, "keyup", "ctrl")
                time.sleep(1.0)

            commandclick(entry)
            click((entry[0], entry[1] + 40))

            def band(image):
                column = [image[2][entry[1] + dv][entry[0]] for dv in range(-16, 48)]
                return [dv for dv in range(-16, 48) if column[dv + 16] == (0, 0, 0)]
            fatband = list(range(0, 8)) + list(range(40, 48))
            seen = band(looked("fat", lambda i: band(i) == fatband))
            if seen != fatband:
                fail("fat bits show black at %r below the pointer, not the line and the new pixel "
                     "eight pixels each" % seen)
            commandclick(entry)

            def painted(image):
                return image[2][top_of(bar) + 155][CARD_LEFT + 100] == (0, 0, 0) and \
                    image[2][top_of(bar) + 154][CARD_LEFT + 100] == (255, 255, 255)
            if not painted(looked("unfat", painted)):
                fail("the pixel painted in fat bits is not in the bitmap where it was painted")
            # The bucket fills the rectangle's inside with the fill pattern.
            tool(BUCKET)
            click(card(90, 80))
            shot("drawn")
            # A marquee round the oval: its outline's ants move from one idle to the next. Then it is
            # dragged to the right, seen at each place while the button is down and at the new one once
            # it is let go (floating, not yet put down: the old place is white).
            tool(SELECT)
            drag(env, wid, card(*MARQUEE[:2]), card(*MARQUEE[2:]))

            def share(ring):
                return sum(1 for c in ring if c == (0, 0, 0)) / len(ring)
            outlines = [outline(looked("ants-0", lambda i: 0.2 < share(outline(i, MARQUEE)) < 0.9), MARQUEE)]
            inked_share = share(outlines[0])
            if not 0.2 < inked_share < 0.9:
                fail("the marquee's outline is %d%% black, not marching ants" % (100 * inked_share))

            def marched():
                outlines.append(outline(shot("ants-%d" % len(outlines)), MARQUEE))
                return outlines[-1] != outlines[0]
            if not waitfor(marched, LOOK_SECONDS):
                fail("the marquee's outline stayed the same over %d idles: the ants do not move" % len(outlines))
            oval = [(210, 75), (180, 75), (240, 75)]
            moved = [(h + 80, v + 10) for h, v in oval]

            def atnewplace(image):
                return inked(image, moved) and not inked(image, oval[1:2])
            during = held([card(210, 75), card(250, 80), card(290, 85)], "drag", atnewplace)
            if not atnewplace(during):
                fail("the selection was not seen at its new place while it was dragged")
            if not atnewplace(looked("moved", atnewplace)):
                fail("the dragged selection is not shown at its new place before it is put down")
            # A lasso round the brush stroke, cut away.
            tool(LASSO)
            path([card(190, 168), card(300, 168), card(300, 218), card(190, 218), card(190, 168)])
            xdo(env, "key", "ctrl+x")
            time.sleep(0.5)
            shot("cut")
            # Another program's image pasted in the middle of the bitmap, then dragged to a corner.
            image = pngbytes(24, 16, lambda x, y: (0, 0, 0) if (x // 4 + y // 4) % 2 == 0 else (255, 255, 255))
            clip = subprocess.Popen(["xclip", "-selection", "clipboard", "-t", "image/png", "-loops", "3"],
                                    env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            clip.stdin.write(image)
            clip.stdin.close()
            time.sleep(0.5)
            tool(SELECT)
            xdo(env, "key", "ctrl+v")
            time.sleep(1.0)
            # The pasted image floats at the bitmap's centre, seen before it is put down; dragged to a
            # corner, it is seen there.
            centre = ((BITMAP[0] + BITMAP[2]) // 2, (BITMAP[1] + BITMAP[3]) // 2)
            frame = (centre[0] - 12, centre[1] - 8)
            # A loaded machine draws late: each is looked for until it shows.
            if not waitfor(lambda: checkered(shot("paste"), frame), 10):
                fail("the pasted image is not shown at the bitmap's centre before it is put down")
            # The press is held a while before and after the move: the editor, slow under the sanitizers,
            # takes the press late, and a drag it finds already let go moves nothing.
            xdo(env, "mousemove", "--window", wid, *card(*centre))
            time.sleep(0.2)
            xdo(env, "mousedown", 1)
            time.sleep(1.0)
            for step in (1, 2, 3):
                xdo(env, "mousemove", "--window", wid, *card(centre[0] + 130 * step // 3, centre[1] - 85 * step // 3))
                time.sleep(0.3)
            time.sleep(1.0)
            xdo(env, "mouseup", 1)
            if not waitfor(lambda: checkered(shot("pasted"), (frame[0] + 130, frame[1] - 85)), 10):
                fail("the pasted image is not shown where it was dragged before it is put down")
            # A double click on the brush slot opens the brush editor, which is cancelled.
            xdo(env, "mousemove", "--window", wid, *at(slot(BRUSH)))
            time.sleep(0.2)
            xdo(env, "click", "--repeat", 2, "--delay", 80, 1)
            opened("Brushes", "a double click on the brush slot did not open the brush editor", "brushes")
            xdo(env, "key", "Escape")
            if not gone("Brushes"):
                fail("the brush editor did not close on Escape")
            # A marquee round the pencil's zigzag, flipped left to right (Objects, Flip Horizontal): the
            # stroke's first leg lands mirrored about the marquee's centre column (h -> 199 - h).
            tool(SELECT)
            drag(env, wid, card(*FLIPPED[:2]), card(*FLIPPED[2:]))
            time.sleep(0.5)
            menu(OBJECTS_MENU, FLIP_ITEM)
            # The flipped stroke is seen mirrored before it is put down.
            leg = [(40 + k, 170 + k // 2) for k in range(0, 36, 4)]

            def mirrored(image):
                return inked(image, [(FLIPPED[0] + FLIPPED[2] - 1 - h, v) for h, v in leg]) and \
                    not inked(image, leg[:1])
            if not mirrored(looked("flipped", mirrored)):
                fail("the flipped selection is not shown mirrored before it is put down")
            # The pattern editor (Objects, Patterns...): pattern 9 picked, four pixels of its top row set,
            # OK; a rectangle filled with it.
            menu(OBJECTS_MENU, PATTERNS_ITEM)
            dialog = opened("Patterns", "the pattern editor did not open", "patterns")
            for point in [PATTERN_NINE] + [(23 + 8 * c, 23) for c in range(4)]:
                xdo(env, "mousemove", "--window", dialog, *point)
                time.sleep(0.2)
                xdo(env, "click", 1)
                time.sleep(0.4)
            if shots:
                writeppm(grab(dialog, env), os.path.join(shots, "pellamypaint-pattern.ppm"))
            xdo(env, "key", "Return")
            gone("Patterns")
            tool(RECT)
            drag(env, wid, card(*PATTERNED[:2]), card(*PATTERNED[2:]))
            # The rectangle committed the flipped selection first.
            if not mirrored(looked("patterned", mirrored)):
                fail("the flipped selection did not land mirrored")
            # The crosshair's guides follow a marquee being drawn and a selection being dragged (Layout,
            # Crosshair): dashed grey lines down the card through the rectangle's left and right edges,
            # seen above the bitmap while the button is down; dragged up against the bitmap's top, its
            # top edge lies on the bitmap's and that guide is lit (blue, two pixels).
            menu(LAYOUT_MENU, CROSSHAIR_ITEM)
            tool(SELECT)

            def guide(image, h, v):
                # The strongest guide within a pixel of a card point: "lit", "grey" or None.
                found = None
                for dh in (-2, -1, 0, 1):
                    for dv in (-2, -1, 0, 1):
                        r, g, b = image[2][top_of(bar) + v + dv][CARD_LEFT + h + dh]
                        if b > r + 40:
                            return "lit"
                        if (r, g, b) != (255, 255, 255) and abs(r - b) < 30:
                            found = "grey"
                return found

            def guides(image, columns, rows):
                # The guides down the card at the columns (seen at row 10, above the bitmap) and across it
                # at the rows (seen at column 380, right of it).
                return [guide(image, h, 10) for h in columns] + [guide(image, 380, v) for v in rows]

            def onscreen(points, name, until):
                # A drag looked at with the button down as the screen shows the window: the overlay the
                # guides are drawn on is a window of its own above the layout window.
                # The window's corner on the screen: the pointer put there and read back.
                xdo(env, "mousemove", "--window", wid, 0, 0)
                time.sleep(0.2)
                where = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=env, capture_output=True,
                                       text=True).stdout
                values = dict(line.split("=", 1) for line in where.split() if "=" in line)
                x0, y0 = int(values["X"]), int(values["Y"])
                _, _, width, height = geometry(wid, env)

                def fromroot(label):
                    screen = pixels(subprocess.run(["xwd", "-root", "-silent"], env=env,
                                                   capture_output=True).stdout)
                    image = (width, height, [row[x0:x0 + width] for row in screen[2][y0:y0 + height]])
                    if shots:
                        writeppm(image, os.path.join(shots, "pellamypaint-%s.ppm" % label))
                    return image

                return held(points, name, until, fromroot)

            left, top, right, bottom = GUIDED

            def drawing(image):
                return None not in guides(image, (left, right), (top, bottom)) and \
                    not guide(image, (left + right) // 2 + 15, 10)
            during = onscreen([card(left, top), card((left + right) // 2, (top + bottom) // 2),
                               card(right, bottom)], "marquee-guides", drawing)
            if not drawing(during):
                fail("the guides do not follow the marquee being drawn: %r" %
                     guides(during, (left, right), (top, bottom)))

            def dragging(image):
                return None not in guides(image, (left + 40, right + 40), (top + 20, bottom + 20)) and \
                    not guide(image, left, 10)
            during = onscreen([card(left + 10, top + 10), card(left + 30, top + 20), card(left + 50, top + 30)],
                              "drag-guides", dragging)
            if not dragging(during):
                fail("the guides do not follow the selection being dragged: %r" %
                     guides(during, (left + 40, right + 40), (top + 20, bottom + 20)))

            def edges(image):
                return [guide(image, 380, BITMAP[1]), guide(image, 380, BITMAP[1] + bottom - top)]
            during = onscreen([card(left + 50, top + 30), card(left + 50, top - 20), card(left + 50, top - 120)],
                              "edge-guides", lambda i: edges(i) == ["lit", "grey"])
            if edges(during) != ["lit", "grey"]:
                fail("the dragged selection's top on the bitmap's top does not light its guide: %r" %
                     edges(during))
            # The pencil's point has the crosshair through it as it draws, and only there (a short stroke,
            # then undone).
            tool(PENCIL)

            def crossed(image):
                return guide(image, 200, 10) is not None and guide(image, 380, 190) is not None and \
                    not guide(image, 180, 10)
            during = onscreen([card(180, 190), card(190, 190), card(200, 190)], "pencil-crosshair", crossed)
            if not crossed(during):
                fail("the crosshair does not follow the pencil")
            xdo(env, "key", "ctrl+z")
            time.sleep(0.5)
            menu(LAYOUT_MENU, CROSSHAIR_ITEM)
            # The arrow closes the bitmap; then the layout is saved. The pointer leaves the palette first,
            # onto the card right of the bitmap, so that the slot's tip goes.
            tool(1)
            time.sleep(0.5)
            xdo(env, "mousemove", "--window", wid, str(CARD_LEFT + BITMAP[2] + 40), str(bar + CARD_TOP + 250))
            time.sleep(1.0)
            xdo(env, "key", "ctrl+s")
            time.sleep(1.5)
            # The card once it has finished drawing: the player's image is compared with it.
            saved = settled(lambda: shot("saved"), seconds=LOOK_SECONDS)
            if not saved:
                fail("the layout window did not settle after the save")
            # Back in the graphics mode (the mode slot steps through fields, buttons and the info mode
            # first), the tracing tool with Command clicked inside the bucket's fill: a polygon of that
            # black area, selected.
            for _ in range(4):
                click(at(slot(0)))
                time.sleep(0.5)
            tool(TRACE)
            xdo(env, "mousemove", "--window", wid, *card(90, 80))
            time.sleep(0.2)
            xdo(env, "keydown", "ctrl")
            xdo(env, "click", 1)
            xdo(env, "keyup", "ctrl")

            def changed(image):
                return sum(1 for y in range(30, 130) for x in range(30, 150)
                           if image[2][top_of(bar) + y][CARD_LEFT + x] != saved[2][top_of(bar) + y][CARD_LEFT + x])
            if not changed(looked("traced", changed)):
                fail("the tracing tool made nothing round the filled rectangle")
            # The text attributes dialog (Objects, Text Attributes...), looked at and cancelled.
            menu(OBJECTS_MENU, ATTRIBUTES_ITEM)
            opened("Text Attributes", "the text attributes dialog did not open", "attributes")
            xdo(env, "key", "Escape")
            time.sleep(0.5)
        finally:
            if clip:
                clip.kill()
            stop(proc)
            stop(manager)
        project = os.path.join(shown, "p.tv")
        out = subprocess.run([player, "--headless", project],
                             input="put the number of card parts\nput the style of card graphic 1 && "
                                   "the rect of card graphic 1\nput the clut of this card\n",
                             capture_output=True, text=True, timeout=60).stdout.split("\n")
        want = ["1", "bitmap %d,%d,%d,%d" % BITMAP, "-31234"]
        if out[:3] != want:
            fail("the player read %r, not %r" % (out[:3], want))
        print("\n".join(out[:3]))
        # The painted bitmap as the player draws it: pixel for pixel the layout window's card.
        drawn_path = os.path.join(home, "player.ppm")
        subprocess.run([cardshot, project, drawn_path], env=dict(env, DISPLAY=""), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        drawn = readppm(drawn_path)
        if shots:
            subprocess.run(["cp", drawn_path, os.path.join(shots, "pellamypaint-player.ppm")])
        left, top = CARD_LEFT, bar + CARD_TOP
        area = [(x, y) for y in range(BITMAP[1], BITMAP[3]) for x in range(BITMAP[0], BITMAP[2])]
        inked = sum(1 for x, y in area if drawn[2][y][x] != (255, 255, 255))
        if inked < 2000:
            fail("the player's bitmap holds only %d painted pixels" % inked)
        # The patterned rectangle: striped, neither white nor black throughout.
        box = [drawn[2][y][x] for y in range(PATTERNED[1] + 2, PATTERNED[3] - 2)
               for x in range(PATTERNED[0] + 2, PATTERNED[2] - 2)]
        black = sum(1 for c in box if c == (0, 0, 0))
        if not 0 < black < len(box):
            fail("the rectangle has %d black pixels of %d, not the edited pattern" % (black, len(box)))
        differ = sum(1 for x, y in area if saved[2][top + y][left + x] != drawn[2][y][x])
        if differ:
            fail("the player draws the bitmap otherwise: %d of its pixels differ" % differ)
        print("%d painted pixels, the same in the player" % inked)
    print("ok")


if __name__ == "__main__":
    main()
