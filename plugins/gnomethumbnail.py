#!/usr/bin/env python3
"""GNOME's own thumbnail path over the installed thumbnailer.

  gnomethumbnail.py BUILD_DIR PROJECT

The plug-ins are installed (cmake --install --component plugins) into a fresh prefix under /usr/local,
because GNOME runs every thumbnailer in a sandbox that sees only /usr; that prefix's share folder is the
XDG_DATA_HOME of the rest. Then `gio info` names our MIME type for the project (by its bytes, without an
extension, and by its extension), and GNOME's thumbnail factory (GnomeDesktop.DesktopThumbnailFactory)
makes the normal and the large thumbnail of it by running our entry: the PNGs it saves in the thumbnail
cache carry the pixels the program writes itself. A damaged project gets the placeholder the program
draws for it. Exits 77 (skip)
when no prefix can be made under /usr/local or GnomeDesktop is not installed, and says so.
"""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

MIME = "application/x-tolvane-project"
SKIP = 77


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def main():
    build, project = sys.argv[1], sys.argv[2]
    try:
        import gi

        gi.require_version("GnomeDesktop", "3.0")
        gi.require_version("GdkPixbuf", "2.0")
        from gi.repository import GdkPixbuf, GnomeDesktop
    except (ImportError, ValueError) as e:
        print(f"skipped: GnomeDesktop 3.0 is not installed ({e}; scripts/packages.txt lists it)")
        return SKIP
    try:
        os.makedirs("/usr/local/lib", exist_ok=True)
        prefix = tempfile.mkdtemp(prefix="tolvane-thumbnail-", dir="/usr/local/lib")
    except OSError as e:
        print(f"skipped: no folder can be made under /usr/local/lib, where GNOME's sandbox sees programs ({e})")
        return SKIP
    work = tempfile.mkdtemp(prefix="tvgnome")
    try:
        subprocess.run(["cmake", "--install", build, "--prefix", prefix, "--component", "plugins"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(prefix, "share"),
                   XDG_CACHE_HOME=os.path.join(work, "cache"), GIO_USE_VFS="local")
        os.environ.update(env)
        plain = os.path.join(work, "Hello")
        named = os.path.join(work, "Hello.tv45")
        damaged = os.path.join(work, "Damaged.tv45")
        shutil.copyfile(project, plain)
        shutil.copyfile(project, named)
        with open(project, "rb") as f:
            data = f.read()
        with open(damaged, "wb") as f:
            f.write(data[: len(data) // 2])
        for path in (plain, named):
            out = subprocess.run(["gio", "info", "-a", "standard::content-type", path], env=env, check=True,
                                 capture_output=True, text=True).stdout
            if f"standard::content-type: {MIME}" not in out:
                fail(f"gio names no {MIME} for {path}:\n{out}")

        # A picture's size and its red, green and blue bytes, row by row (alpha, where there is one, left out).
        def pixels(pixbuf):
            rows = []
            n, stride, raw = pixbuf.get_n_channels(), pixbuf.get_rowstride(), pixbuf.get_pixels()
            for y in range(pixbuf.get_height()):
                row = raw[y * stride: y * stride + pixbuf.get_width() * n]
                rows.append(bytes(b for i, b in enumerate(row) if i % n < 3))
            return (pixbuf.get_width(), pixbuf.get_height(), b"".join(rows))

        for size, pixels_asked in ((GnomeDesktop.DesktopThumbnailSize.NORMAL, 128),
                                   (GnomeDesktop.DesktopThumbnailSize.LARGE, 256)):
            factory = GnomeDesktop.DesktopThumbnailFactory.new(size)
            uri = "file://" + plain
            mtime = int(os.stat(plain).st_mtime)
            if not factory.can_thumbnail(uri, MIME, mtime):
                fail(f"the factory finds no thumbnailer for {MIME}")
            pixbuf = factory.generate_thumbnail(uri, MIME)
            if pixbuf is None:
                fail(f"the factory made no thumbnail at {pixels_asked}")
            factory.save_thumbnail(pixbuf, uri, mtime)
            cached = GnomeDesktop.desktop_thumbnail_path_for_uri(uri, size)
            expected = os.path.join(work, "cache", "thumbnails", "normal" if pixels_asked == 128 else "large",
                                    hashlib.md5(uri.encode()).hexdigest() + ".png")
            if cached != expected or not os.path.exists(cached):
                fail(f"no thumbnail in the cache at {expected}")
            ours = os.path.join(work, f"ours{pixels_asked}.png")
            subprocess.run([os.path.join(prefix, "bin", "TolvaneQuicklookPlugin"), "-s", str(pixels_asked), plain,
                            ours], check=True)
            if pixels(GdkPixbuf.Pixbuf.new_from_file(cached)) != pixels(GdkPixbuf.Pixbuf.new_from_file(ours)):
                fail(f"the cached thumbnail at {pixels_asked} is not the one the program draws")
            print(f"thumbnail {pixels_asked}: {cached}")
        # A damaged project gets our placeholder for a damaged file, the one the program draws; a path
        # that names no file gets none.
        factory = GnomeDesktop.DesktopThumbnailFactory.new(GnomeDesktop.DesktopThumbnailSize.NORMAL)
        bad = factory.generate_thumbnail("file://" + damaged, MIME)
        if bad is None:
            fail("a damaged project got no placeholder")
        ours = os.path.join(work, "damaged.png")
        subprocess.run([os.path.join(prefix, "bin", "TolvaneQuicklookPlugin"), "-s", "128", damaged, ours],
                       check=True)
        if pixels(bad) != pixels(GdkPixbuf.Pixbuf.new_from_file(ours)):
            fail("the damaged project's thumbnail is not the placeholder the program draws")
        print("placeholder 128: " + damaged)
        print("ok")
        return 0
    finally:
        shutil.rmtree(prefix, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
