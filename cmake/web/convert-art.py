#!/usr/bin/env python3
"""Converts the game's assets into the tree the browser build packs.

The browser has no librsvg, so every SVG picture is drawn here, on the build machine, by
librsvg itself (rsvg-convert) at each density the browser build reads, text and patterns
included. Each picture stays an SVG file of the same name and size whose content is those
rasters as PNG images (data: URIs, smallest density first); the browser's picture module
(engine/pictures/web) picks the raster nearest above the size it is asked for and scales it. Every
other asset is copied as it is.

usage: convert-art.py ASSETS OUT [--densities 1,2] [--jobs N]
"""
import argparse
import base64
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIPPED = {".md"}


def plain_length(tag, name):
    """A width or height attribute in user units ("120" or "120px"), else None."""
    match = re.search(r"(?:^|\s)" + name + r"\s*=\s*[\"']([^\"']*)[\"']", tag)
    if not match:
        return None
    value = match.group(1).strip()
    if value.endswith("px"):
        value = value[:-2]
    try:
        number = float(value)
    except ValueError:
        return None
    return number if 0 < number <= 1e6 else None


def intrinsic_size(text):
    """The picture's own size in pixels, as the desktop's SVG module reads it."""
    start = text.find("<svg")
    end = text.find(">", start)
    if start < 0 or end < 0:
        raise ValueError("no <svg> element")
    tag = text[start + 4:end]
    width, height = plain_length(tag, "width"), plain_length(tag, "height")
    if width and height:
        return width, height
    box = re.search(r"viewBox\s*=\s*[\"']([^\"']*)[\"']", tag)
    if box:
        parts = [float(p) for p in re.split(r"[\s,]+", box.group(1).strip())]
        if len(parts) == 4 and parts[2] > 0 and parts[3] > 0:
            return parts[2], parts[3]
    return 100.0, 100.0


def convert_picture(source, target, densities):
    with open(source, encoding="utf-8") as f:
        width, height = intrinsic_size(f.read())
    images = []
    with tempfile.TemporaryDirectory() as scratch:
        for density in densities:
            w, h = max(1, round(width * density)), max(1, round(height * density))
            png = os.path.join(scratch, f"{density}.png")
            subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", png, source], check=True)
            with open(png, "rb") as f:
                data = base64.b64encode(f.read()).decode("ascii")
            images.append(f'<image width="{width:g}" height="{height:g}" data-pixels="{w}x{h}" '
                          f'preserveAspectRatio="none" href="data:image/png;base64,{data}"/>')
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target + ".tmp", "w", encoding="ascii") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width:g}" height="{height:g}" '
                f'viewBox="0 0 {width:g} {height:g}">\n')
        f.write("\n".join(images))
        f.write("\n</svg>\n")
    os.replace(target + ".tmp", target)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("assets")
    parser.add_argument("out")
    parser.add_argument("--densities", default="1,2")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    densities = [float(d) for d in args.densities.split(",")]
    if shutil.which("rsvg-convert") is None:
        sys.exit("convert-art: rsvg-convert is missing (scripts/setup web installs librsvg2-bin)")

    pictures = []
    for folder, _, files in os.walk(args.assets):
        for name in sorted(files):
            source = os.path.join(folder, name)
            target = os.path.join(args.out, os.path.relpath(source, args.assets))
            extension = os.path.splitext(name)[1].lower()
            if extension == ".svg":
                pictures.append((source, target))
            elif extension not in SKIPPED:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                shutil.copyfile(source, target)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(convert_picture, s, t, densities): s for s, t in pictures}
        for future in concurrent.futures.as_completed(futures):
            try:
                future.result()
            except (OSError, ValueError, subprocess.CalledProcessError) as error:
                sys.exit(f"convert-art: {futures[future]}: {error}")


if __name__ == "__main__":
    main()
