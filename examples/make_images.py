#!/usr/bin/env python3
"""Makes the demo scene's images, with nothing but the standard library:

  demo_photo.png   a landscape at sunset that looks like a photograph: sky with
                   clouds, a low sun, hazy ridges, a lake that mirrors them,
                   a grassy shore, film grain
  demo_height.png  a grey height map for the displacement: soft ripples
                   around two centres and a few round hills

Both 960 x 540, 8 bits, the same bytes on every run.
"""
import math
import os
import random
import struct
import sys
import zlib

W, H = 960, 540
HORIZON = 0.58  # of the height, from the top


def write_png(path, width, height, rows, channels):
    kind = {1: 0, 3: 2}[channels]
    raw = b"".join(b"\0" + bytes(row) for row in rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, kind, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Noise:
    """Value noise on a lattice, smoothly interpolated, summed over octaves."""

    def __init__(self, seed, size=256):
        rng = random.Random(seed)
        self.size = size
        self.values = [rng.random() for _ in range(size * size)]

    def at(self, x, y):
        n = self.size
        xi, yi = math.floor(x), math.floor(y)
        fx, fy = x - xi, y - yi
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        v = self.values
        a = v[(yi % n) * n + xi % n]
        b = v[(yi % n) * n + (xi + 1) % n]
        c = v[((yi + 1) % n) * n + xi % n]
        d = v[((yi + 1) % n) * n + (xi + 1) % n]
        return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy

    def fbm(self, x, y, octaves=5):
        total, amplitude, norm = 0.0, 1.0, 0.0
        for _ in range(octaves):
            total += amplitude * self.at(x, y)
            norm += amplitude
            x, y, amplitude = x * 2.03, y * 2.03, amplitude * 0.5
        return total / norm


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def clamp(v):
    return max(0.0, min(1.0, v))


def photo():
    clouds, ridge_far, ridge_near, grass, grain = (Noise(s) for s in (11, 23, 37, 41, 53))
    sun_x, sun_y = 0.68 * W, 0.47 * H
    horizon = HORIZON * H
    far = [horizon - 95 * ridge_far.fbm(x / 140.0, 0.5, 4) - 25 for x in range(W)]
    near = [horizon - 60 * ridge_near.fbm(x / 90.0, 3.5, 5) + 5 for x in range(W)]
    shore = [H * 0.80 + 18 * grass.fbm(x / 70.0, 9.0, 3) for x in range(W)]

    def sky(x, y):
        t = clamp(y / horizon)
        colour = mix((0.16, 0.27, 0.52), (0.98, 0.70, 0.42), t ** 1.6)
        d = math.hypot(x - sun_x, y - sun_y)
        glow = math.exp(-d / 90.0) * 0.9 + math.exp(-d / 260.0) * 0.25
        colour = mix(colour, (1.0, 0.93, 0.75), clamp(glow))
        if d < 24:
            colour = mix(colour, (1.0, 0.98, 0.9), clamp((24 - d) / 3))
        c = clouds.fbm(x / 180.0, y / 45.0)
        cover = clamp((c - 0.52) * 3.2) * (1 - t * 0.6)
        lit = mix((0.45, 0.36, 0.42), (1.0, 0.78, 0.62), clamp(1 - d / 500))
        return mix(colour, lit, cover * 0.85)

    def land(x, y):
        if y >= far[x] and y < near[x]:
            haze = clamp((y - far[x]) / 120)
            return mix((0.42, 0.40, 0.52), (0.30, 0.30, 0.40), haze)
        shade = ridge_near.fbm(x / 25.0, y / 25.0, 4)
        return mix((0.13, 0.17, 0.16), (0.24, 0.27, 0.22), shade)

    rows = []
    for y in range(H):
        row = bytearray()
        for x in range(W):
            if y >= shore[x]:
                g = grass.fbm(x / 6.0, y / 14.0, 4)
                light = clamp((y - shore[x]) / 140)
                colour = mix((0.30, 0.36, 0.12), (0.12, 0.20, 0.07), g * 0.8 + light * 0.3)
            elif y >= horizon:
                # The lake mirrors what stands above the horizon, rippled.
                depth = y - horizon
                ripple = 6 * math.sin(depth * 0.9 + 3 * grain.at(x / 40.0, y / 3.0))
                my = horizon - depth * 0.9 - ripple * clamp(depth / 40)
                mx = min(W - 1, max(0, int(x + ripple * 0.3)))
                my = max(0.0, my)
                above = land(mx, int(my)) if my >= far[mx] else sky(mx, my)
                colour = mix(above, (0.08, 0.12, 0.18), 0.25 + 0.35 * clamp(depth / 130))
            elif y >= far[x]:
                colour = land(x, y)
            else:
                colour = sky(x, y)
            n = (grain.at(x * 0.9, y * 0.9) - 0.5) * 0.05
            r, g, b = (clamp(c + n) for c in colour)
            row += bytes((round(r * 255), round(g * 255), round(b * 255)))
        rows.append(row)
    return rows


def height_map():
    bumps = Noise(67)
    centres = [(0.3 * W, 0.4 * H), (0.72 * W, 0.62 * H)]
    hills = [(0.15 * W, 0.8 * H, 70), (0.55 * W, 0.2 * H, 90), (0.85 * W, 0.25 * H, 60)]
    rows = []
    for y in range(H):
        row = bytearray()
        for x in range(W):
            v = 0.0
            for cx, cy in centres:
                d = math.hypot(x - cx, y - cy)
                v += 0.5 * math.cos(d / 18.0) * math.exp(-d / 260.0)
            for cx, cy, r in hills:
                v += math.exp(-((x - cx) ** 2 + (y - cy) ** 2) / (2 * r * r))
            v = 0.5 + 0.35 * v + 0.08 * (bumps.fbm(x / 60.0, y / 60.0, 3) - 0.5)
            row.append(round(clamp(v) * 255))
        rows.append(row)
    return rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    write_png(os.path.join(folder, "demo_photo.png"), W, H, photo(), 3)
    write_png(os.path.join(folder, "demo_height.png"), W, H, height_map(), 1)


if __name__ == "__main__":
    main()
