#!/usr/bin/env python3
"""Writes the camera shutter sound played when a webcam photo is taken (src/resources/sounds/shutter.wav).

Two short clicks of filtered noise, as a mechanical shutter opens and closes: 16-bit mono, 44.1 kHz,
about 0.15 s. The sound is made here from scratch so the program ships no recorded sample.
"""
import math
import random
import struct
import sys
import wave

RATE = 44100


def click(length_s, decay_s, gain, rng):
    samples = []
    low = 0.0
    for i in range(int(RATE * length_s)):
        t = i / RATE
        # A one-pole low-pass over white noise: a dull mechanical snap instead of a hiss.
        low += 0.35 * (rng.uniform(-1.0, 1.0) - low)
        samples.append(gain * low * math.exp(-t / decay_s))
    return samples


def main(path):
    rng = random.Random(7)
    sound = click(0.05, 0.008, 0.9, rng)
    sound += [0.0] * int(RATE * 0.04)
    sound += click(0.06, 0.012, 0.7, rng)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in sound))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/resources/sounds/shutter.wav")
