#!/usr/bin/env python3
"""Where a window of known size appeared between two screenshots.

find_box(BEFORE.png, AFTER.png, WIDTH, HEIGHT) gives (X, Y, SHARE): the top left corner of the WIDTH x HEIGHT box that holds
the most pixels that changed, and the share of its pixels that did. Pixels
that changed elsewhere (an owner's title bar turning grey) weigh little
against a whole window that appeared.
"""
import subprocess
import sys


def changed_mask(before, after):
    size = subprocess.run(["identify", "-format", "%w %h", before], check=True,
                          capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", before, after, "-compose", "difference", "-composite",
                          "-colorspace", "gray", "-threshold", "6%", "-depth", "8", "gray:-"],
                         check=True, capture_output=True).stdout
    return width, height, raw


def find_box(before, after, box_w, box_h):
    width, height, raw = changed_mask(before, after)
    # Integral image: sums[y][x] is the count of changed pixels above and
    # left of (x, y).
    sums = [[0] * (width + 1)]
    for y in range(height):
        row = raw[y * width:(y + 1) * width]
        line = [0] * (width + 1)
        run = 0
        above = sums[y]
        for x in range(width):
            if row[x]:
                run += 1
            line[x + 1] = above[x + 1] + run
        sums.append(line)
    best, ties = -1, []
    for y in range(0, max(1, height - box_h + 1)):
        top, bottom = sums[y], sums[min(height, y + box_h)]
        for x in range(0, max(1, width - box_w + 1)):
            x2 = min(width, x + box_w)
            n = bottom[x2] - bottom[x] - top[x2] + top[x]
            if n > best:
                best, ties = n, [(x, y)]
            elif n == best:
                ties.append((x, y))
    # Of boxes that hold as many, the lowest (a compositor's title bar above
    # the window changed too), and the middle one across (so do its borders).
    y = max(t[1] for t in ties)
    across = sorted(t[0] for t in ties if t[1] == y)
    x = across[len(across) // 2]
    return x, y, best / float(box_w * box_h)


if __name__ == "__main__":
    x, y, share = find_box(sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    print(x, y, "%.2f" % share)
