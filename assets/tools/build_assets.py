#!/usr/bin/env python3
"""Renders every resource of the game into one flat folder.

  build_assets.py --out BUILD/resources [--work DIR] [--jobs N]
  build_assets.py --print-manifest          (the manifest, from the catalogue)
  build_assets.py --check-manifest FILE     (fails when FILE is out of date)

Images: an SVG document per file (compose.py) rendered by rsvg-convert.
Sprite sheets: XML property lists. Sounds: synthesised (sounds.py) and
encoded by lame. Text in images uses the fonts of assets/fonts.conf.
"""

import argparse
import concurrent.futures as cf
import os
import plistlib
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(HERE)
sys.path.insert(0, HERE)

import catalog  # noqa: E402
import compose  # noqa: E402
import sounds   # noqa: E402


def safe(name):
    return name.replace(" ", "_")


def rect_string(x, y, w, h):
    return "{{%d,%d},{%d,%d}}" % (x, y, w, h)


def sheet_plist(kw, texture_size):
    frames = {}
    fmt = kw["format"]
    aliases = kw.get("aliases", {})
    for name, (x, y, w, h) in kw["frames"]:
        if fmt == 2:
            frames[name] = {"frame": rect_string(x, y, w, h), "offset": "{0,0}",
                            "rotated": False, "sourceColorRect": rect_string(0, 0, w, h),
                            "sourceSize": "{%d,%d}" % (w, h)}
        elif fmt == 3:
            frames[name] = {"aliases": list(aliases.get(name, [])),
                            "spriteOffset": "{0,0}", "spriteSize": "{%d,%d}" % (w, h),
                            "spriteSourceSize": "{%d,%d}" % (w, h),
                            "textureRect": rect_string(x, y, w, h), "textureRotated": False}
        else:
            raise ValueError("sheet format %d" % fmt)
    meta = {"format": fmt, "textureFileName": kw["texture"],
            "size": "{%d,%d}" % texture_size, "realTextureFileName": kw["texture"]}
    return plistlib.dumps({"frames": frames, "metadata": meta}, fmt=plistlib.FMT_XML,
                          sort_keys=True)


def render_png(out, work, dest, env):
    svg_path = os.path.join(work, safe(out.name) + ".svg")
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(compose.svg_for(out))
    target = os.path.join(dest, out.name)
    r = subprocess.run(["rsvg-convert", "-f", "png", "-o", target, svg_path],
                       env=env, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError("rsvg-convert failed for %s: %s" % (out.name, r.stderr.strip()))
    return out.name


def make_sound(out, work, dest):
    wav = os.path.join(work, safe(out.name) + ".wav")
    kind = out.recipe[1]["sound"]
    sounds.write_wav(kind, wav)
    target = os.path.join(dest, out.name)
    bitrate = "128" if kind == "gameplay" else "96"
    cmd = ["lame", "--quiet", "--cbr", "-b", bitrate, "-m", "m",
           "--tt", kind, "--ta", "vexel farm", "--add-id3v2", wav, target]
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError("lame failed for %s: %s" % (out.name, r.stderr.strip()))
    return out.name


def check_fonts(env):
    """Text in the images uses the fonts of fonts.conf; say so when the
    packages that hold them are missing (the text would fall back)."""
    for asked, family in (("Marker Felt", "Comic Neue"), ("Palatino", "P052")):
        try:
            r = subprocess.run(["fc-match", "-f", "%{family[0]}", asked], env=env,
                               capture_output=True, text=True)
        except OSError:
            return
        if r.stdout.strip() != family:
            sys.stderr.write("assets: WARNING: \"%s\" resolves to \"%s\", not \"%s\"; "
                             "run scripts/install-deps.sh\n" % (asked, r.stdout.strip(), family))


def remove_stale(dest):
    """Drop resources that an earlier catalogue made and this one does not."""
    known = {o.name for o in catalog.OUTPUTS} | {"manifest.txt"}
    for name in sorted(os.listdir(dest)):
        path = os.path.join(dest, name)
        if name not in known and os.path.isfile(path) and \
                name.endswith((".png", ".plist", ".mp3", ".conf")):
            print("assets: removing stale %s" % name)
            os.remove(path)


def build(dest, work, jobs, only=None):
    os.makedirs(dest, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ)
    env["FONTCONFIG_FILE"] = os.path.join(ASSETS, "fonts.conf")
    check_fonts(env)
    outputs = [o for o in catalog.OUTPUTS if only is None or o.name in only]
    t0 = time.time()
    done = 0
    with cf.ProcessPoolExecutor(max_workers=min(jobs, 6)) as snd_pool, \
            cf.ThreadPoolExecutor(max_workers=jobs) as img_pool:
        # the long music first, so it overlaps with the images
        sound_jobs = [snd_pool.submit(make_sound, o, work, dest)
                      for o in sorted((o for o in outputs if o.kind == "mp3"),
                                      key=lambda o: o.name != "gameplay.mp3")]
        img_jobs = [img_pool.submit(render_png, o, work, dest, env)
                    for o in outputs if o.kind == "png"]
        for fut in cf.as_completed(img_jobs):
            fut.result()
            done += 1
        sizes = {o.name: o.size for o in catalog.OUTPUTS if o.kind == "png"}
        for o in outputs:
            if o.kind == "plist":
                data = sheet_plist(o.recipe[1], sizes[o.recipe[1]["texture"]])
                with open(os.path.join(dest, o.name), "wb") as f:
                    f.write(data)
                done += 1
            elif o.kind == "conf":
                shutil.copyfile(os.path.join(ASSETS, o.recipe[1]["src"]),
                                os.path.join(dest, o.name))
                done += 1
        for fut in cf.as_completed(sound_jobs):
            fut.result()
            done += 1
    with open(os.path.join(dest, "manifest.txt"), "w", encoding="utf-8") as f:
        f.write(catalog.manifest_text())
    if only is None:
        remove_stale(dest)
    print("assets: %d files in %s (%.1f s)" % (done, dest, time.time() - t0))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--out", help="the resources folder to fill")
    ap.add_argument("--work", help="folder for intermediate SVG and WAV files")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", nargs="*", help="build only these file names")
    ap.add_argument("--print-manifest", action="store_true")
    ap.add_argument("--check-manifest", metavar="FILE")
    ap.add_argument("--stamp", help="file to touch when the build succeeded")
    a = ap.parse_args()
    if a.print_manifest:
        sys.stdout.write(catalog.manifest_text())
        return 0
    if a.check_manifest:
        with open(a.check_manifest, encoding="utf-8") as f:
            if f.read() != catalog.manifest_text():
                sys.stderr.write("%s is out of date with the catalogue; regenerate it with\n"
                                 "  python3 assets/tools/build_assets.py --print-manifest > "
                                 "assets/manifest.txt\n" % a.check_manifest)
                return 1
        if not a.out:
            return 0
    if not a.out:
        ap.error("--out is required")
    work = a.work or os.path.join(os.path.dirname(os.path.abspath(a.out)), "assets-work")
    build(a.out, work, max(1, a.jobs), set(a.only) if a.only else None)
    if a.stamp:
        with open(a.stamp, "w") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
