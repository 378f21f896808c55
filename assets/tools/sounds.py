"""The game's sounds, synthesised from scratch (Python standard library only).

  button    a short wooden click
  jump      a rising chirp
  hit       a thump with a crunch of straw
  dead      a falling slide whistle (the fall into a gap)
  revive    a bright four-note chime
  gameplay  a 32-second country loop: melody, bass, chords and drums

Each kind is deterministic: the same script writes the same samples.
"""

import array
import math
import random
import wave

RATE = 44100
TAU = 2 * math.pi


def note_hz(n):
    """Frequency of a MIDI note number."""
    return 440.0 * 2 ** ((n - 69) / 12.0)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(buf, start, samples, gain=1.0):
    i0 = int(start * RATE)
    end = min(len(buf), i0 + len(samples))
    if end > i0:
        buf[i0:end] = [a + b * gain for a, b in zip(buf[i0:end], samples)]


def memo(fn):
    """Voices are pure functions of their arguments: make each note once."""
    cache = {}

    def wrapper(*args, **kw):
        key = (args, tuple(sorted(kw.items())))
        if key not in cache:
            cache[key] = fn(*args, **kw)
        return cache[key]
    return wrapper


@memo
def tone(freq, seconds, shape="sine", attack=0.005, decay=8.0, vibrato=0.0):
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 + vibrato * math.sin(TAU * 5.5 * t))
        phase += TAU * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "triangle":
            x = (phase / TAU) % 1.0
            v = 4 * abs(x - 0.5) - 1
        elif shape == "square":
            # a soft, band-limited square: the first odd harmonics only
            v = 0.75 * (math.sin(phase) + math.sin(3 * phase) / 3 + math.sin(5 * phase) / 5)
        elif shape == "pluck":
            v = math.sin(phase) + 0.35 * math.sin(2 * phase) + 0.15 * math.sin(3 * phase)
        else:
            raise ValueError(shape)
        env = min(1.0, t / attack) * math.exp(-decay * t)
        # a short release at the end avoids clicks
        tail = (n - i) / (0.004 * RATE)
        out[i] = v * env * min(1.0, tail)
    return out


def sweep(f0, f1, seconds, shape="square", decay=3.0, vibrato=0.0):
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = f0 * (f1 / f0) ** (t / seconds)
        f *= 1 + vibrato * math.sin(TAU * 7 * t)
        phase += TAU * f / RATE
        if shape == "square":
            v = 0.7 * (math.sin(phase) + math.sin(3 * phase) / 3 + math.sin(5 * phase) / 5)
        else:
            v = math.sin(phase)
        env = min(1.0, t / 0.004) * math.exp(-decay * t) * min(1.0, (n - i) / (0.006 * RATE))
        out[i] = v * env
    return out


@memo
def noise(seconds, decay, seed, lowpass=0.5):
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out = [0.0] * n
    prev = 0.0
    for i in range(n):
        t = i / RATE
        prev = prev + lowpass * ((rnd.random() * 2 - 1) - prev)
        out[i] = prev * math.exp(-decay * t) * min(1.0, (n - i) / (0.003 * RATE))
    return out


@memo
def kick(seconds=0.25):
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 50 + 110 * math.exp(-30 * t)
        phase += TAU * f / RATE
        out[i] = math.sin(phase) * math.exp(-12 * t) * min(1.0, (n - i) / (0.003 * RATE))
    return out


# ---------------------------------------------------------------------------

def s_button():
    buf = silence(0.09)
    mix_into(buf, 0, tone(1850, 0.06, "sine", attack=0.0008, decay=90), 0.7)
    mix_into(buf, 0, tone(920, 0.08, "triangle", attack=0.0008, decay=60), 0.35)
    mix_into(buf, 0, noise(0.02, 250, 1, 0.9), 0.35)
    return buf


def s_jump():
    buf = silence(0.24)
    mix_into(buf, 0, sweep(320, 980, 0.22, "square", decay=6), 0.5)
    mix_into(buf, 0, sweep(640, 1960, 0.22, "sine", decay=9), 0.2)
    return buf


def s_hit():
    buf = silence(0.32)
    mix_into(buf, 0, kick(0.3), 0.9)
    mix_into(buf, 0, noise(0.25, 22, 2, 0.35), 0.55)
    mix_into(buf, 0.01, sweep(240, 90, 0.2, "square", decay=10), 0.3)
    return buf


def s_dead():
    buf = silence(1.05)
    mix_into(buf, 0, sweep(1000, 140, 0.95, "sine", decay=1.2, vibrato=0.03), 0.7)
    mix_into(buf, 0.85, kick(0.2), 0.6)
    return buf


def s_revive():
    buf = silence(1.4)
    for k, n in enumerate([84, 88, 91, 96]):        # C6 E6 G6 C7
        f = note_hz(n)
        start = k * 0.09
        mix_into(buf, start, tone(f, 1.4 - start, "sine", attack=0.002, decay=3.5), 0.35)
        mix_into(buf, start, tone(f * 2.76, 0.5, "sine", attack=0.001, decay=9), 0.08)
    return buf


def s_gameplay():
    bpm = 120
    beat = 60.0 / bpm
    bars = 16
    length = bars * 4 * beat                        # 32 s: loops bar-exact
    buf = silence(length)
    # chords, one per bar (C F G C / Am F G C, twice)
    prog = [(48, [60, 64, 67]), (53, [60, 65, 69]), (55, [59, 62, 67]), (48, [60, 64, 67]),
            (45, [60, 64, 69]), (53, [60, 65, 69]), (55, [59, 62, 67]), (48, [60, 64, 67])] * 2
    melody = [
        [(0, 72, 1), (1, 74, 1), (2, 76, 1), (3, 79, 1)],
        [(0, 81, 1.5), (1.5, 79, 0.5), (2, 77, 1), (3, 76, 1)],
        [(0, 74, 1), (1, 71, 1), (2, 74, 1), (3, 79, 1)],
        [(0, 76, 2), (2, 72, 1), (3, 0, 1)],
        [(0, 76, 1), (1, 72, 1), (2, 69, 1), (3, 72, 1)],
        [(0, 77, 1.5), (1.5, 76, 0.5), (2, 74, 1), (3, 72, 1)],
        [(0, 71, 1), (1, 74, 1), (2, 79, 1), (3, 77, 1)],
        [(0, 76, 1), (1, 74, 1), (2, 72, 2)],
    ]
    melody = melody + [[(b, (n + 12 if n and i % 2 else n), d) for b, n, d in bar]
                       for i, bar in enumerate(melody)]
    for bar in range(bars):
        t0 = bar * 4 * beat
        root, chord = prog[bar]
        for b in range(4):
            bass = root if b % 2 == 0 else root + 7
            mix_into(buf, t0 + b * beat, tone(note_hz(bass - 12 + 12), beat * 0.9, "pluck",
                                              attack=0.004, decay=5), 0.28)
            for k, n in enumerate(chord):
                mix_into(buf, t0 + b * beat + beat * 0.5 + k * 0.012,
                         tone(note_hz(n), beat * 0.45, "triangle", attack=0.003, decay=9), 0.07)
            mix_into(buf, t0 + b * beat, kick(0.2), 0.35 if b % 2 == 0 else 0.15)
            mix_into(buf, t0 + b * beat + beat * 0.5, noise(0.05, 80, b, 0.95), 0.12)
        for b, n, d in melody[bar]:
            if n:
                mix_into(buf, t0 + b * beat, tone(note_hz(n), d * beat * 0.95, "square",
                                                  attack=0.006, decay=2.2, vibrato=0.004), 0.16)
    return buf


KINDS = {"button": s_button, "jump": s_jump, "hit": s_hit, "dead": s_dead,
         "revive": s_revive, "gameplay": s_gameplay}


def write_wav(kind, path):
    samples = KINDS[kind]()
    peak = max(1e-9, max(abs(v) for v in samples))
    gain = 0.89 / peak
    data = array.array("h", (int(max(-1.0, min(1.0, v * gain)) * 32767) for v in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())
    return len(samples) / float(RATE)
