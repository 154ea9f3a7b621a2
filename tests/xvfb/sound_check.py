#!/usr/bin/env python3
"""Reads what SDL's disk audio driver wrote for the program (48000 Hz, 16-bit,
two channels, in buffers of 512 frames: what the program asks for and the disk
driver grants) and checks it.

  sound_check.py alone OUT.raw SOUND.wav
      OUT is the WAV alone: the same on both channels, as long as the WAV
      (resampled from its own rate), as loud.
  sound_check.py together OUT.raw ALONE.raw...
      OUT is the sounds, each recorded alone, mixed sample by sample (added and
      held within 16 bits, in the order they were played), each starting at the
      start of a buffer: the same one as the sound before it or a later one, at
      most two after the first sound's.
"""
import itertools
import struct
import sys
import wave

RATE, CHANNELS, BUFFER = 48000, 2, 512


def samples(path):
    data = open(path, "rb").read()
    return list(struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2]))


def first_sound(s):
    return next((i for i, v in enumerate(s) if v != 0), None)


def fail(msg):
    print("FAIL: " + msg, file=sys.stderr)
    sys.exit(1)


def alone(out_path, wav_path):
    out = samples(out_path)
    w = wave.open(wav_path)
    src = list(struct.unpack("<%dh" % w.getnframes(), w.readframes(w.getnframes())))
    left, right = out[0::2], out[1::2]
    if left != right:
        fail("the two channels differ")
    start, end = first_sound(left), len(left) - first_sound(left[::-1])
    if start is None:
        fail("silent")
    src_start, src_end = first_sound(src), len(src) - first_sound(src[::-1])
    want = (src_end - src_start) * RATE / w.getframerate()
    got = end - start
    if abs(got - want) > 0.02 * want + 16:
        fail("lasts %d frames, the sound %d" % (got, want))
    peak, src_peak = max(abs(v) for v in left), max(abs(v) for v in src)
    if abs(peak - src_peak) > 0.15 * src_peak:
        fail("peak %d, the sound's %d" % (peak, src_peak))
    print("alone: %d frames (the WAV: %d at %d Hz), peak %d (the WAV: %d)"
          % (got, src_end - src_start, w.getframerate(), peak, src_peak))


def together(out_path, alone_paths):
    out = samples(out_path)
    solos = []
    for p in alone_paths:
        s = samples(p)
        z = first_sound(s)
        if z is None:
            fail(p + " is silent")
        # From the start of the buffer it began in.
        b = z - z % (BUFFER * CHANNELS)
        solos.append(s[b:])
    m0 = first_sound(out)
    if m0 is None:
        fail("silent")
    block = BUFFER * CHANNELS
    n = len(solos)
    # Each starts in the first one's buffer or one of the next two, never
    # before a sound played earlier.
    for later in itertools.combinations_with_replacement(range(3), n - 1):
        starts = [0] + [k * block for k in later]
        lead = min(st + first_sound(s) for st, s in zip(starts, solos))
        base = m0 - lead
        if base < 0 or base % block:
            continue
        want = [0] * max(len(out), max(base + st + len(s) for st, s in zip(starts, solos)))
        for st, s in zip(starts, solos):
            o = base + st
            for j, v in enumerate(s):
                x = want[o + j] + v
                want[o + j] = 32767 if x > 32767 else -32768 if x < -32768 else x
        got = out + [0] * (len(want) - len(out))
        if got == want:
            print("together: %d sounds mixed exactly, started in buffers %s" % (n, [0] + list(later)))
            return
    fail("not the sum of the %d sounds at any start" % n)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "alone":
        alone(sys.argv[2], sys.argv[3])
    elif len(sys.argv) >= 4 and sys.argv[1] == "together":
        together(sys.argv[2], sys.argv[3:])
    else:
        fail("usage: sound_check.py alone OUT.raw SOUND.wav | together OUT.raw ALONE.raw...")
