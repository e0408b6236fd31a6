#!/usr/bin/env python3
"""Compares screenshots of the emulator's 224 x 296 picture (top-left corner of
each image) with pictures made by the headless runner from the same ROM set.

  compare_pictures.py shows SHOT REFERENCE [--min-share S] [--min-colours N]
      SHOT's picture has at least N colours and at least the share S of its
      pixels equal to REFERENCE's (the parts that move over time differ).
  compare_pictures.py key-effect BEFORE HELD REF_RELEASED REF_HELD [--min-pixels N]
      The pixels a held key changes (where REF_RELEASED and REF_HELD differ)
      show the released picture in BEFORE and the held one in HELD, for at
      least N of them.

Both take --scale N and --at X,Y: the screenshots' picture is N times the
reference's size (each reference pixel an N x N block) with its top-left
corner at X,Y. Pictures are read through ImageMagick's convert; exit code 0
when the check holds.
"""
import argparse
import subprocess
import sys

WIDTH, HEIGHT = 224, 296


def picture(path, scale=1, at=(0, 0), reference=False):
    """The picture in a screenshot (at `at`, `scale` times its size), or a
    reference's picture blown up to that size."""
    if reference:
        steps = ["-crop", f"{WIDTH}x{HEIGHT}+0+0", "+repage", "-scale", f"{scale * 100}%"]
    else:
        steps = ["-crop", f"{WIDTH * scale}x{HEIGHT * scale}+{at[0]}+{at[1]}", "+repage"]
    raw = subprocess.run(["convert", path, *steps, "-depth", "8", "rgb:-"],
                         check=True, stdout=subprocess.PIPE).stdout
    if len(raw) != WIDTH * HEIGHT * scale * scale * 3:
        sys.exit(f"{path}: smaller than {WIDTH * scale} x {HEIGHT * scale} from {at[0]},{at[1]}")
    return [raw[i:i + 3] for i in range(0, len(raw), 3)]


def shows(args):
    shot = picture(args.shot, args.scale, args.at)
    reference = picture(args.reference, args.scale, reference=True)
    colours = len(set(shot))
    share = sum(a == b for a, b in zip(shot, reference)) / len(shot)
    print(f"{args.shot}: {colours} colours, {share:.1%} of the pixels as in {args.reference}")
    return colours >= args.min_colours and share >= args.min_share


def key_effect(args):
    before, held = picture(args.before, args.scale, args.at), picture(args.held, args.scale, args.at)
    released_ref = picture(args.ref_released, args.scale, reference=True)
    held_ref = picture(args.ref_held, args.scale, reference=True)
    changed = [i for i in range(len(held)) if released_ref[i] != held_ref[i]]
    agreeing = sum(1 for i in changed if before[i] == released_ref[i] and held[i] == held_ref[i])
    print(f"the key changes {len(changed)} pixels of the reference; {agreeing} of them change alike on screen")
    return agreeing >= args.min_pixels


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    p = commands.add_parser("shows")
    p.add_argument("shot")
    p.add_argument("reference")
    p.add_argument("--min-share", type=float, default=0.8)
    p.add_argument("--min-colours", type=int, default=8)
    p.set_defaults(run=shows)
    p = commands.add_parser("key-effect")
    for name in ("before", "held", "ref_released", "ref_held"):
        p.add_argument(name)
    p.add_argument("--min-pixels", type=int, default=10)
    p.set_defaults(run=key_effect)
    for command in commands.choices.values():
        command.add_argument("--scale", type=int, default=1)
        command.add_argument("--at", type=lambda text: tuple(int(n) for n in text.split(",")), default=(0, 0))
    args = parser.parse_args()
    sys.exit(0 if args.run(args) else 1)


if __name__ == "__main__":
    main()
