#!/usr/bin/env python3
"""Makes the game's sounds at build time: effects, voice lines and the background music.

    make_sounds.py OUT_DIR STAMP_FILE

OUT_DIR is the generated-assets folder; everything goes below OUT_DIR/Sounds, named by the
resource paths the game loads ("Sounds/Music/SG/Road Trip" is OUT_DIR/Sounds/Music/SG/Road Trip.ogg).
STAMP_FILE is touched once every file is in place, so the build runs this again only when the
script changes.

Only espeak-ng (the spoken lines) and sox (everything else) are used, and nothing is fetched.
The result is the same on every run: sox runs in its repeatable mode (-R, fixed noise seeds) and
every choice made here comes from a random generator seeded by the name of what it makes.
Tracks are mono Ogg Vorbis at 22.05 kHz (the whole set is about 9 MB); effects and voices are
16-bit WAV, which the game decodes fastest.

Music is written out note by note: each note is one short sox synth call (cached, since songs
repeat themselves), the notes of an instrument are laid end to end in memory on as many lines as
its overlapping tails need, and one last sox call mixes the lines, adds the room and encodes.
A loop is rendered twice over and only the second pass kept, so the tails and echoes of its
last bar are already sounding at its start and it joins itself without a seam.
"""

import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import zlib

RATE = 22050
SAMPLE_BYTES = 2
# Peak levels in dBFS: every file stays clear of full scale, the music more so, since the game
# mixes it under the effects.
EFFECT_PEAK_DB = -1.5
# A plain sine is as loud as it is high: the countdown's beep is kept lower than the rest.
BEEP_PEAK_DB = -8.0
VOICE_PEAK_DB = -2.0
MUSIC_PEAK_DB = -3.0
OGG_QUALITY = 3
MIX_HEADROOM = 0.5

RAW = ["-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1", "-r", str(RATE)]


class SoundError(Exception):
    pass


def run(cmd, stdin=None):
    proc = subprocess.run(cmd, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise SoundError("failed: " + " ".join(cmd) + "\n" + proc.stderr.decode(errors="replace"))
    return proc.stdout


def sox(*args, stdin=None):
    return run(["sox", "-R", "-V1", *[str(a) for a in args]], stdin=stdin)


def seeded(name):
    return random.Random(zlib.crc32(name.encode("utf-8")))


def seconds(n):
    return int(round(n * RATE))


def fit(data, samples):
    """Cuts or pads raw 16-bit mono bytes to exactly `samples` samples."""
    size = samples * SAMPLE_BYTES
    if len(data) >= size:
        return data[:size]
    return data + bytes(size - len(data))


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ---------------------------------------------------------------------------------------------
# Instruments: a sox effect chain per note. `make(freqs, length)` gives the arguments that follow
# "sox -n" for a note of `length` samples (its tail included); `tail` is how long, in seconds, it
# may ring past the note's written length.


class Instrument:
    def __init__(self, tail, make):
        self.tail = tail
        self.make = make


def tones(kind, freqs, detune=0.0):
    out = []
    for f in freqs:
        out += [kind, "%.3f" % f]
        if detune:
            out += [kind, "%.3f" % (f * (1.0 + detune))]
    return out


# sox plucks strings only at 44.1 kHz and up: those notes are made there and brought down at once.
PLUCK_RATE = 44100


def synth_at(voices, channels, length):
    rate = PLUCK_RATE if "pluck" in voices else RATE
    made = ["-c", channels, "-r", rate, "-n", *RAW, "-", "synth", "%ds" % (length * rate // RATE), *voices]
    if channels > 1:
        made += ["remix", "-"]
    if rate != RATE:
        made += ["vol", "0.7", "rate", RATE]
    return made


def chord_synth(kind, freqs, length, detune=0.0, extra=()):
    """A synth of several tones at once: one channel each, averaged to mono."""
    voices = tones(kind, freqs, detune) + list(extra)
    return synth_at(voices, len(voices) // 2, length)


def mono_synth(length, *voices):
    return synth_at(list(voices), 1, length)


def env(attack, length, release, shape="q"):
    release = min(release, length / RATE)
    return ["fade", shape, "%.4f" % attack, "%ds" % length, "%.4f" % release]


def decay(length, attack=0.001):
    """A percussive envelope: a quick rise, then an exponential fall over the whole note."""
    return ["fade", "l", "%.4f" % attack, "%ds" % length, "%ds" % max(1, length - seconds(attack))]


def _kick(f, n):
    return chord_synth("sine", [], n, extra=["sine", "150:42", "sine", "300:80"]) + ["vol", "0.6"] + decay(n)


def _snare(f, n):
    return (chord_synth("sine", [], n, extra=["noise", "0", "sine", "185"]) +
            ["vol", "0.5", "highpass", "350", "lowpass", "7000"] + decay(n))


def _hat(f, n):
    return mono_synth(n, "noise") + ["vol", "0.35", "highpass", "7500"] + decay(n)


def _ride(f, n):
    return (chord_synth("sine", [], n, extra=["noise", "0", "square", "5120", "square", "7350"]) +
            ["vol", "0.25", "highpass", "4000", "lowpass", "9500"] + decay(n))


def _crash(f, n):
    return mono_synth(n, "noise") + ["vol", "0.3", "highpass", "3000", "lowpass", "9000"] + decay(n)


def _shaker(f, n):
    return mono_synth(n, "noise") + ["vol", "0.25", "highpass", "5500"] + env(0.015, n, 0.05, "h")


def _rim(f, n):
    return chord_synth("sine", [], n, extra=["sine", "1650", "noise", "0"]) + ["vol", "0.5", "highpass", "700"] + decay(n)


def _tom(f, n):
    return (chord_synth("sine", [], n, extra=["sine", "%.1f:%.1f" % (f[0] * 1.3, f[0]), "noise", "0"]) +
            ["vol", "0.5", "lowpass", "600"] + decay(n))


def _conga(f, n):
    return mono_synth(n, "sine", "%.1f:%.1f" % (f[0] * 1.25, f[0])) + ["vol", "0.5"] + decay(n)


def _cowbell(f, n):
    return chord_synth("square", [800, 540], n) + ["vol", "0.3", "bandpass", "800", "1o"] + decay(n)


def _bass(f, n):
    return chord_synth("triangle", f, n, extra=["sine", "%.3f" % f[0]]) + ["vol", "0.7", "lowpass", "900"] + env(0.005, n, 0.04)


def _upright(f, n):
    return mono_synth(n, "pluck", "%.3f" % f[0]) + ["vol", "0.8", "lowpass", "900", "bass", "+4"] + env(0.002, n, 0.08)


def _slap(f, n):
    return (mono_synth(n, "pluck", "%.3f" % f[0]) + ["vol", "0.4", "overdrive", "6", "lowpass", "2600"] +
            env(0.001, n, 0.05))


def _dubbass(f, n):
    return chord_synth("sine", [f[0], f[0] * 2.0], n) + ["vol", "0.8", "lowpass", "350"] + env(0.01, n, 0.06)


def _warmpad(f, n):
    return chord_synth("triangle", f, n, detune=0.003) + ["vol", "0.6", "lowpass", "1800"] + env(0.6, n, 1.0, "h")


def _choir(f, n):
    return (chord_synth("sawtooth", f, n, detune=0.006) +
            ["vol", "0.5", "lowpass", "1000", "bandpass", "700", "2.5o", "tremolo", "5", "8"] + env(0.5, n, 0.9, "h"))


def _strings(f, n):
    return chord_synth("sawtooth", f, n, detune=0.005) + ["vol", "0.45", "lowpass", "2200"] + env(0.18, n, 0.45, "h")


def _ostinato(f, n):
    return chord_synth("sawtooth", f, n, detune=0.005) + ["vol", "0.45", "lowpass", "2500"] + env(0.01, n, 0.08, "h")


def _organ(f, n):
    return chord_synth("square", f, n) + ["vol", "0.35", "highpass", "300", "lowpass", "2800"] + env(0.003, n, 0.03)


def _guitar(f, n):
    return (chord_synth("square", f, n, detune=0.003) + ["vol", "0.35", "overdrive", "12", "lowpass", "2800"] +
            env(0.004, n, 0.05))


def _nylon(f, n):
    return chord_synth("pluck", f, n) + ["vol", "0.8", "highpass", "120", "lowpass", "3500"] + env(0.002, n, 0.15)


def _rhodes(f, n):
    freqs = []
    for x in f:
        freqs += [x, x * 2.0]
    return chord_synth("sine", freqs, n) + ["vol", "0.8", "tremolo", "4.5", "25"] + decay(n, 0.004)


def _clav(f, n):
    return chord_synth("square", f, n) + ["vol", "0.3", "highpass", "600", "lowpass", "3500"] + decay(n)


def _lead(f, n):
    return chord_synth("square", f, n, detune=0.002) + ["vol", "0.4", "lowpass", "2600", "tremolo", "5.5", "12"] + env(0.01, n, 0.06)


def _flute(f, n):
    return (chord_synth("sine", f, n, extra=["triangle", "%.3f" % (f[0] * 2.0)]) +
            ["vol", "0.8", "tremolo", "5", "14"] + env(0.05, n, 0.12, "h"))


def _bell(f, n):
    freqs = []
    for x in f:
        freqs += [x, x * 2.76]
    return chord_synth("sine", freqs, n) + ["vol", "0.9"] + decay(n, 0.002)


def _marimba(f, n):
    freqs = []
    for x in f:
        freqs += [x, x * 3.9]
    return chord_synth("sine", freqs, n) + ["vol", "0.9", "lowpass", "3000"] + decay(n, 0.002)


def _harp(f, n):
    return chord_synth("pluck", f, n) + ["vol", "0.9", "lowpass", "4500"] + env(0.002, n, 0.3)


def _sax(f, n):
    return (chord_synth("sawtooth", f, n, extra=["square", "%.3f" % f[0]]) +
            ["vol", "0.3", "lowpass", "1700", "overdrive", "3", "tremolo", "5", "10"] + env(0.03, n, 0.07, "h"))


def _trumpet(f, n):
    return chord_synth("sawtooth", f, n) + ["vol", "0.35", "lowpass", "1300", "tremolo", "5.5", "8"] + env(0.03, n, 0.06, "h")


def _brass(f, n):
    return chord_synth("sawtooth", f, n, detune=0.004) + ["vol", "0.35", "lowpass", "1600"] + env(0.06, n, 0.15, "h")


def _timpani(f, n):
    return (chord_synth("sine", [], n, extra=["sine", "%.1f:%.1f" % (f[0] * 1.04, f[0]), "brownnoise", "0"]) +
            ["vol", "0.6", "lowpass", "400"] + decay(n, 0.003))


INSTRUMENTS = {
    "kick": Instrument(0.0, _kick),
    "snare": Instrument(0.0, _snare),
    "hat": Instrument(0.0, _hat),
    "ride": Instrument(0.3, _ride),
    "crash": Instrument(1.4, _crash),
    "shaker": Instrument(0.0, _shaker),
    "rim": Instrument(0.0, _rim),
    "tom": Instrument(0.3, _tom),
    "conga": Instrument(0.1, _conga),
    "cowbell": Instrument(0.05, _cowbell),
    "bass": Instrument(0.04, _bass),
    "upright": Instrument(0.08, _upright),
    "slap": Instrument(0.05, _slap),
    "dubbass": Instrument(0.06, _dubbass),
    "warmpad": Instrument(1.0, _warmpad),
    "choir": Instrument(0.9, _choir),
    "strings": Instrument(0.45, _strings),
    "ostinato": Instrument(0.08, _ostinato),
    "organ": Instrument(0.03, _organ),
    "guitar": Instrument(0.05, _guitar),
    "nylon": Instrument(0.4, _nylon),
    "rhodes": Instrument(0.6, _rhodes),
    "clav": Instrument(0.05, _clav),
    "lead": Instrument(0.06, _lead),
    "flute": Instrument(0.12, _flute),
    "bell": Instrument(1.2, _bell),
    "marimba": Instrument(0.4, _marimba),
    "harp": Instrument(0.8, _harp),
    "sax": Instrument(0.07, _sax),
    "trumpet": Instrument(0.06, _trumpet),
    "brass": Instrument(0.15, _brass),
    "timpani": Instrument(1.0, _timpani),
}

# Drum lengths in seconds (what is written is only where they start).
HIT_SECONDS = {
    "kick": 0.28, "snare": 0.18, "hat": 0.05, "ride": 0.35, "crash": 1.6, "shaker": 0.08, "rim": 0.05,
    "tom": 0.4, "conga": 0.22, "cowbell": 0.12, "timpani": 1.1,
}

_note_cache = {}
_note_lock = threading.Lock()


def render_note(instrument, freqs, length, velocity=1.0):
    key = (instrument, tuple(round(f, 3) for f in freqs), length, round(velocity, 3))
    with _note_lock:
        cached = _note_cache.get(key)
    if cached is not None:
        return cached
    args = INSTRUMENTS[instrument].make(list(freqs), length)
    if velocity != 1.0:
        args += ["vol", "%.3f" % velocity]
    data = fit(sox(*args), length)
    with _note_lock:
        _note_cache[key] = data
    return data


# ---------------------------------------------------------------------------------------------
# Lines and mixing: sounds placed at sample offsets, laid on as few non-overlapping lines as
# their lengths allow, then mixed by sox.


class Placed:
    __slots__ = ("start", "data", "group")

    def __init__(self, start, data, group):
        self.start = start
        self.data = data
        self.group = group


def lay_lines(placed, total):
    """Groups placed sounds into lines (raw bytes of `total` samples) where none overlap."""
    lines = {}
    for p in sorted(placed, key=lambda p: p.start):
        group_lines = lines.setdefault(p.group, [])
        end = p.start + len(p.data) // SAMPLE_BYTES
        for line in group_lines:
            if line[0] <= p.start:
                break
        else:
            line = [0, bytearray(total * SAMPLE_BYTES)]
            group_lines.append(line)
        stop = min(end, total)
        if stop > p.start:
            line[1][p.start * SAMPLE_BYTES:stop * SAMPLE_BYTES] = p.data[:(stop - p.start) * SAMPLE_BYTES]
        line[0] = end
    return {group: [bytes(l[1]) for l in group_lines] for group, group_lines in lines.items()}


def mix(lines, volumes, group_fx, workdir, tag, master_fx, out_file):
    """Mixes the lines (group -> list of raw bytes) with a volume per group into the WAV `out_file`.

    Groups with effects of their own are put through sox first, each line alone."""
    inputs = []
    for index, (group, datas) in enumerate(sorted(lines.items())):
        for number, data in enumerate(datas):
            path = os.path.join(workdir, "%s-%d-%d.raw" % (tag, index, number))
            with open(path, "wb") as f:
                f.write(data)
            fx = group_fx.get(group)
            if fx:
                treated = path + ".fx.raw"
                samples = len(data) // SAMPLE_BYTES
                sox(*RAW, path, *RAW, treated, *fx, "trim", "0", "%ds" % samples)
                path = treated
            inputs.append((volumes.get(group, 1.0), path))
    if not inputs:
        raise SoundError(tag + ": nothing to mix")
    cmd = []
    if len(inputs) > 1:
        cmd.append("-m")
    for volume, path in inputs:
        # Headroom while mixing: the levels are set at the end.
        cmd += ["-v", "%.4f" % (volume * MIX_HEADROOM), *RAW, path]
    sox(*cmd, "-c", "1", "-r", RATE, "-b", "16", "-e", "signed-integer", out_file, *master_fx)


# ---------------------------------------------------------------------------------------------
# Harmony.

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITIES = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11), "m7": (0, 3, 7, 10),
    "sus4": (0, 5, 7), "sus2": (0, 2, 7), "6": (0, 4, 7, 9), "m6": (0, 3, 7, 9), "9": (0, 4, 7, 10, 14),
    "m9": (0, 3, 7, 10, 14), "dim": (0, 3, 6), "5": (0, 7, 12),
}
SCALES = {
    "major": (0, 2, 4, 5, 7, 9, 11), "minor": (0, 2, 3, 5, 7, 8, 10), "dorian": (0, 2, 3, 5, 7, 9, 10),
    "mixolydian": (0, 2, 4, 5, 7, 9, 10),
}


class Chord:
    def __init__(self, symbol):
        name = symbol[0]
        rest = symbol[1:]
        pc = NOTE_NAMES[name]
        if rest.startswith("#"):
            pc += 1
            rest = rest[1:]
        elif rest.startswith("b"):
            pc -= 1
            rest = rest[1:]
        self.root = pc % 12
        self.intervals = QUALITIES[rest]
        self.symbol = symbol

    def notes(self, low):
        """The chord's tones from its root at or above midi note `low`."""
        root = low + (self.root - low) % 12
        return [root + i for i in self.intervals]

    def voicing(self, around):
        """Close voicing of the triad (or seventh) nearest the midi note `around`."""
        tones = sorted({(self.root + i) % 12 for i in self.intervals[:4]})
        out = []
        for pc in tones:
            n = around - 6 + (pc - (around - 6)) % 12
            out.append(n)
        return sorted(out)

    def bass(self, low):
        return low + (self.root - low) % 12

    def tone_pcs(self):
        return {(self.root + i) % 12 for i in self.intervals}


# ---------------------------------------------------------------------------------------------
# Songs: notes on a grid of steps, then placed in samples.


class Song:
    def __init__(self, name, bpm, key, scale, progression, beats=4, steps_per_beat=4, swing=0.5):
        self.name = name
        self.rng = seeded(name)
        self.beats = beats
        self.steps_per_beat = steps_per_beat
        self.steps = beats * steps_per_beat
        # A beat of a whole number of samples divisible by the steps, so bars are exact.
        unit = steps_per_beat * 3
        self.beat_samples = int(round(RATE * 60.0 / bpm / unit)) * unit
        self.bar_samples = self.beat_samples * beats
        self.key = key
        self.scale = SCALES[scale]
        self.progression = [Chord(c) for c in progression]
        self.swing = swing
        self.events = []  # (start step, length in steps, instrument, midi notes or None, velocity)
        self.bars = 0

    def chord(self, bar):
        return self.progression[bar % len(self.progression)]

    def add(self, bar, step, length, instrument, notes=None, velocity=1.0):
        self.events.append((bar * self.steps + step, length, instrument, notes, velocity))

    def hit(self, bar, step, instrument, velocity=1.0, notes=None):
        self.add(bar, step, 0, instrument, notes, velocity)

    def position(self, step):
        """Sample offset of a step; with swing the second eighth of each beat comes late."""
        bar, s = divmod(step, self.steps)
        beat, sub = divmod(s, self.steps_per_beat)
        base = bar * self.bar_samples + beat * self.beat_samples
        if self.steps_per_beat == 4 and self.swing != 0.5:
            frac = (0.0, self.swing / 2.0, self.swing, self.swing + (1.0 - self.swing) / 2.0)[sub]
        else:
            frac = sub / self.steps_per_beat
        return base + int(round(frac * self.beat_samples))

    def scale_notes(self, low, high):
        return [n for n in range(low, high + 1) if (n - self.key) % 12 in self.scale]


def place_song(song, copies_at):
    """The song's notes as placed sounds, once from each sample offset in `copies_at`."""
    placed = []
    for start, length, instrument, notes, velocity in song.events:
        begin = song.position(start)
        if length > 0:
            end = song.position(start + length)
            written = max(1, end - begin)
        else:
            written = seconds(HIT_SECONDS[instrument])
        total = written + seconds(INSTRUMENTS[instrument].tail)
        if instrument in ("tom", "conga", "timpani"):
            freqs = [midi_hz(notes[0]) if notes else 110.0]
        else:
            freqs = [midi_hz(n) for n in notes] if notes else []  # the other drums have no pitch
        data = render_note(instrument, freqs, total, velocity)
        for offset in copies_at:
            placed.append(Placed(offset + begin, data, instrument))
    return placed


# The loudness the tracks are brought to, within their peak limit, so that one track is not
# louder than the next.
MUSIC_RMS_DB = -17.0


def levels(path):
    """Peak and RMS level in dBFS of a sound file, as sox measures them."""
    proc = subprocess.run(["sox", path, "-n", "stats"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise SoundError("cannot measure " + path + "\n" + proc.stderr.decode(errors="replace"))
    report = proc.stderr.decode(errors="replace")
    found = {}
    for line in report.splitlines():
        for key in ("Pk lev dB", "RMS lev dB"):
            if line.startswith(key):
                found[key] = float(line.split()[-1])
    return found["Pk lev dB"], found["RMS lev dB"]


def render_song(song, out_file, loop, volumes, group_fx, master_fx, workdir):
    length = song.bars * song.bar_samples
    # Every effect with memory (room, filters) runs before the cut, so that the loop's end leads
    # into its start just as its first pass led into its second.
    fx = list(master_fx) + ["highpass", "25"]
    if loop:
        placed = place_song(song, [0, length])
        lines = lay_lines(placed, 2 * length)
        fx += ["trim", "%ds" % length, "%ds" % length]
    else:
        tail = seconds(2.5)
        placed = place_song(song, [0])
        lines = lay_lines(placed, length + tail)
        fx += ["fade", "q", "0", "%ds" % (length + tail), "2.5"]
    fx += ["gain", "-n", str(MUSIC_PEAK_DB)]
    tag = os.path.basename(out_file).replace(" ", "_")
    mixed = os.path.join(workdir, tag + ".wav")
    mix(lines, volumes, group_fx, workdir, tag, fx, mixed)
    peak, rms = levels(mixed)
    gain = min(MUSIC_RMS_DB - rms, MUSIC_PEAK_DB - peak)
    sox(mixed, "-C", OGG_QUALITY, out_file, "gain", "%.2f" % gain)
    return mixed


# ---------------------------------------------------------------------------------------------
# Melody: phrases that follow the chords, repeated with variations so that a tune is heard.


def make_phrase(song, bars, first_bar, rhythms, low, high, start_note=None):
    """Notes (bar, step, length, midi) over `bars` bars from `first_bar`, one rhythm per bar."""
    rng = song.rng
    pool = song.scale_notes(low, high)
    out = []
    prev = start_note if start_note is not None else pool[len(pool) // 2]
    for b in range(bars):
        bar = first_bar + b
        chord = song.chord(bar)
        rhythm = rhythms[rng.randrange(len(rhythms))]
        for step, length in rhythm:
            strong = step % song.steps_per_beat == 0
            if strong:
                candidates = [n for n in pool if n % 12 in chord.tone_pcs() and abs(n - prev) <= 7]
            else:
                idx = min(range(len(pool)), key=lambda i: abs(pool[i] - prev))
                moves = [-2, -1, -1, 1, 1, 2]
                candidates = [pool[max(0, min(len(pool) - 1, idx + m))] for m in moves]
            if not candidates:
                candidates = [min(pool, key=lambda n: abs(n - prev))]
            note = rng.choice(candidates)
            out.append((b, step, length, note))
            prev = note
    return out


def add_melody(song, instrument, sections, rhythms, low, high, velocity=1.0):
    """Writes a tune: `sections` is a list of (first bar, bars, phrase name); a name heard before
    repeats that phrase, with its last bar made anew, and an empty name is a rest."""
    phrases = {}
    for first_bar, bars, name in sections:
        if not name:
            continue  # the tune rests here
        if name in phrases:
            phrase = list(phrases[name])
            last = bars - 1
            if bars > 1:
                ending = make_phrase(song, 1, first_bar + last, rhythms, low, high,
                                     start_note=phrase[-1][3])
                phrase = [p for p in phrase if p[0] != last] + [(last, s, l, n) for _, s, l, n in ending]
        else:
            phrase = make_phrase(song, bars, first_bar, rhythms, low, high)
            phrases[name] = phrase
        for b, step, length, note in phrase:
            if b < bars:
                # Strong notes follow the chord of the bar they land in.
                chord = song.chord(first_bar + b)
                if step % song.steps_per_beat == 0 and note % 12 not in chord.tone_pcs():
                    note = min((n for n in song.scale_notes(low, high) if n % 12 in chord.tone_pcs()),
                               key=lambda n: abs(n - note), default=note)
                song.add(first_bar + b, step, length, instrument, [note], velocity)


# Rhythms in sixteenths of a 4/4 bar: (step, length).
R_POP = [
    [(0, 4), (4, 2), (6, 2), (8, 6)],
    [(0, 2), (2, 2), (4, 4), (10, 2), (12, 4)],
    [(2, 2), (4, 2), (6, 4), (12, 4)],
    [(0, 6), (6, 2), (8, 4), (12, 2), (14, 2)],
]
R_SLOW = [
    [(0, 8), (8, 8)],
    [(0, 12), (12, 4)],
    [(0, 4), (4, 4), (8, 8)],
    [(0, 16)],
]
R_SWING = [
    [(0, 2), (2, 2), (4, 4), (10, 2), (12, 4)],
    [(2, 2), (4, 2), (6, 2), (8, 6), (14, 2)],
    [(0, 6), (6, 2), (8, 2), (10, 6)],
    [(4, 2), (6, 2), (8, 2), (10, 2), (12, 4)],
]
R_SPARSE = [
    [(0, 8), (10, 6)],
    [(4, 12)],
    [(0, 4), (6, 10)],
]
# Bars of 6/8 (two beats of three eighths).
R_JIG = [
    [(0, 1), (1, 1), (2, 1), (3, 1), (4, 1), (5, 1)],
    [(0, 2), (2, 1), (3, 2), (5, 1)],
    [(0, 1), (1, 1), (2, 1), (3, 3)],
]


# ---------------------------------------------------------------------------------------------
# Styles. Each writes drums, bass, harmony and tune for a song of `bars` bars; `ending` (for
# tracks that are not loops) adds two closing bars on the home chord.


def sections_for(bars, cycle, names):
    out = []
    for i, name in enumerate(names):
        if i * cycle >= bars:
            break
        out.append((i * cycle, min(cycle, bars - i * cycle), name))
    return out


def close(song, bars, bass_low, pad_instrument, pad_around, crash=True, bass_instrument="bass"):
    home = Chord(song.progression[0].symbol)
    song.add(bars, 0, song.steps * 2, pad_instrument, home.voicing(pad_around), 0.9)
    song.add(bars, 0, song.steps * 2, bass_instrument, [home.bass(bass_low)])
    if crash:
        song.hit(bars, 0, "crash", 0.8)
        song.hit(bars, 0, "kick")
    song.bars = bars + 2


def style_rock(song, bars, ending, heavy=False, shuffle=False, latin=False, melody="lead"):
    for bar in range(bars):
        chord = song.chord(bar)
        intro = bar < 2
        # Drums: kick on one and three (and the and of three), snare on two and four.
        for step in (0, 8, 10) if not heavy else (0, 3, 8, 10):
            song.hit(bar, step, "kick")
        if not intro:
            song.hit(bar, 4, "snare")
            song.hit(bar, 12, "snare")
        for step in range(0, 16, 2):
            song.hit(bar, step, "hat", 0.9 if step % 4 == 0 else 0.6)
        if latin:
            for step in (0, 3, 6, 10, 12):
                song.hit(bar, step, "cowbell", 0.5)
            for step in (6, 7, 14):
                song.hit(bar, step, "conga", 0.7, [57 if step != 14 else 52])
        if bar % 8 == 0:
            song.hit(bar, 0, "crash", 0.6)
        # Bass: the root in eighths, with a walk-up to the next chord in the last beat.
        root = chord.bass(33)
        if shuffle:
            pattern = [root, root + 4, root + 7, root + 9, root + 10, root + 9, root + 7, root + 4]
            for i, n in enumerate(pattern):
                song.add(bar, i * 2, 2, "bass", [n])
        else:
            for i in range(8):
                n = root + (12 if heavy and i % 4 == 3 else 0)
                if i == 7:
                    n = chord.bass(33) + 7
                song.add(bar, i * 2, 2, "bass", [n], 0.95 if i % 2 == 0 else 0.8)
        # Guitar: power chords, chugging in eighths or struck on the beat.
        power = [root + 12, root + 19, root + 24]
        if heavy or shuffle:
            for i in range(8):
                song.add(bar, i * 2, 2, "guitar", power, 0.8 if i % 2 else 0.95)
        else:
            for step, length in ((0, 6), (6, 6), (12, 4)):
                song.add(bar, step, length, "guitar", power, 0.85)
    add_melody(song, melody, sections_for(bars, 4, ["", "A", "A", "B", "A", "B", "A", "A"][: bars // 4 + 1]),
               R_POP, song.key + 12, song.key + 26)
    if ending:
        close(song, bars, 33, "guitar", song.key + 12)
    else:
        song.bars = bars


def style_reggae(song, bars, ending, ska=False, dub=False):
    for bar in range(bars):
        chord = song.chord(bar)
        if ska:
            for step in (0, 4, 8, 12):
                song.hit(bar, step, "kick")
            song.hit(bar, 4, "snare")
            song.hit(bar, 12, "snare")
            for step in (2, 6, 10, 14):
                song.add(bar, step, 2, "organ", chord.voicing(67), 0.9)
                song.hit(bar, step, "hat", 0.7)
            walk = chord.notes(36)
            for i, n in enumerate([walk[0], walk[1], walk[2], walk[1]]):
                song.add(bar, i * 4, 4, "bass", [n])
        else:
            # One drop: kick and rim together on the third beat, skank on two and four.
            song.hit(bar, 8, "kick")
            song.hit(bar, 8, "rim", 0.8)
            for step in range(0, 16, 2):
                song.hit(bar, step, "hat", 0.5 if step % 4 else 0.7)
            for step in (4, 12):
                song.add(bar, step, 2, "organ", chord.voicing(64), 0.9)
            root = chord.bass(33)
            line = [(0, 3, root), (4, 2, root + 7), (6, 2, root + 12), (10, 2, root + 7), (12, 4, root + 3 if 3 in chord.intervals else root + 4)]
            for step, length, n in line:
                song.add(bar, step, length, "dubbass" if dub else "bass", [n])
        if bar % 4 == 3:
            song.hit(bar, 14, "snare", 0.6)
        song.add(bar, 0, 16, "warmpad", chord.voicing(60), 0.35)
    tune = "brass" if ska else ("lead" if not dub else "flute")
    add_melody(song, tune, sections_for(bars, 4, ["", "A", "B", "A", "", "A", "B", "A"]),
               R_POP if ska else R_SPARSE, song.key + 12, song.key + 24, 0.8)
    if ending:
        close(song, bars, 33, "warmpad", song.key)
    else:
        song.bars = bars


def style_choir(song, bars, ending, voices="choir", drums=False, ostinato=False, low=False, tune="brass"):
    around = song.key - 2 if low else song.key + 4
    for bar in range(bars):
        chord = song.chord(bar)
        song.add(bar, 0, 16, voices, chord.voicing(around), 0.9)
        song.add(bar, 0, 16, "strings" if voices != "strings" else "warmpad", [chord.bass(36)], 0.6)
        if drums:
            song.hit(bar, 0, "timpani", 0.9, [chord.bass(36)])
            song.hit(bar, 8, "tom", 0.6, [43])
            song.hit(bar, 12, "tom", 0.5, [43])
            song.hit(bar, 14, "tom", 0.5, [43])
        elif bar % 4 == 0:
            song.hit(bar, 0, "timpani", 0.7, [chord.bass(36)])
        if ostinato:
            tones_up = chord.notes(song.key + 12)
            for i in range(8):
                song.add(bar, i * 2, 2, "ostinato", [tones_up[i % len(tones_up)]], 0.6)
    add_melody(song, tune, sections_for(bars, 4, ["", "A", "A", "B", "A", "B", "A"]), R_SLOW,
               song.key + (0 if low else 12), song.key + (12 if low else 22), 0.75)
    if ending:
        close(song, bars, 36, voices, around, crash=False, bass_instrument="strings")
        song.hit(bars, 0, "timpani", 1.0, [Chord(song.progression[0].symbol).bass(36)])
    else:
        song.bars = bars


def style_jazz(song, bars, ending, tune="sax", comp="rhodes"):
    for bar in range(bars):
        chord = song.chord(bar)
        nxt = song.chord(bar + 1)
        # Walking bass: root, chord tones, and a half step into the next root.
        tones_low = chord.notes(36)
        target = nxt.bass(36)
        approach = target - 1 if song.rng.random() < 0.6 else target + 1
        walk = [tones_low[0], tones_low[1], tones_low[2], approach]
        for i, n in enumerate(walk):
            song.add(bar, i * 4, 4, "upright", [n])
        # Ride: ding, ding-a ding, ding-a; hat on two and four.
        for step in (0, 4, 6, 8, 12, 14):
            song.hit(bar, step, "ride", 0.8 if step % 4 == 0 else 0.55)
        song.hit(bar, 4, "hat", 0.6)
        song.hit(bar, 12, "hat", 0.6)
        if bar % 2 == 1:
            song.hit(bar, 14, "snare", 0.35)
        song.hit(bar, 0, "kick", 0.4)
        # Comping: short chords off the beat.
        for step, length in ((2, 2), (10, 4)) if bar % 2 == 0 else ((6, 2), (14, 2)):
            song.add(bar, step, length, comp, chord.voicing(62), 0.6)
    add_melody(song, tune, sections_for(bars, 4, ["", "A", "A", "B", "A", "B", "A", "A"]), R_SWING,
               song.key + 7, song.key + 21, 0.75)
    if ending:
        close(song, bars, 36, comp, 62, crash=False, bass_instrument="upright")
        song.hit(bars, 0, "ride", 0.9)
    else:
        song.bars = bars


def style_funk(song, bars, ending, slap=False, phaser=False):
    bass = "slap" if slap else "bass"
    for bar in range(bars):
        chord = song.chord(bar)
        for step in (0, 7, 10):
            song.hit(bar, step, "kick")
        song.hit(bar, 4, "snare")
        song.hit(bar, 12, "snare")
        if bar % 2:
            song.hit(bar, 15, "snare", 0.4)
        for step in range(16):
            song.hit(bar, step, "hat", 0.7 if step % 2 == 0 else 0.4)
        root = chord.bass(33)
        for step, length, n in ((0, 2, root), (3, 1, root + 12), (6, 1, root), (7, 2, root + 10),
                                (10, 2, root + 7), (12, 1, root + 12), (14, 2, root + 10)):
            song.add(bar, step, length, bass, [n], 0.9)
        for step in (2, 6, 9, 14):
            song.add(bar, step, 1, "clav", chord.voicing(64), 0.8)
        if bar % 4 == 0:
            song.add(bar, 0, 16, "rhodes", chord.voicing(60), 0.4)
    add_melody(song, "lead" if not slap else "sax", sections_for(bars, 4, ["", "A", "B", "A", "", "A", "B", "A"]),
               R_POP, song.key + 12, song.key + 24, 0.6)
    if ending:
        close(song, bars, 33, "rhodes", 60, bass_instrument=bass)
    else:
        song.bars = bars


def style_ambient(song, bars, ending, arp="bell", tune="flute", percussion="shaker"):
    pad = "warmpad"
    for bar in range(bars):
        chord = song.chord(bar)
        song.add(bar, 0, song.steps, pad, chord.voicing(60), 0.7)
        song.add(bar, 0, song.steps, "bass", [chord.bass(36)], 0.6)
        tones_up = chord.notes(song.key + 12) + [chord.notes(song.key + 24)[0]]
        order = [0, 1, 2, 3, 2, 1, 0, 2]
        step_len = song.steps // 8 if song.steps % 8 == 0 else 1
        for i in range(song.steps // step_len):
            song.add(bar, i * step_len, step_len * 2, arp, [tones_up[order[i % 8] % len(tones_up)]], 0.45)
        if percussion == "shaker":
            for step in range(0, song.steps, 2):
                song.hit(bar, step, "shaker", 0.6 if step % 4 else 0.4)
            song.hit(bar, 0, "kick", 0.5)
            song.hit(bar, 8, "kick", 0.4)
        elif percussion == "brush":
            for step in range(2, song.steps, 4):
                song.hit(bar, step, "shaker", 0.35)
        elif percussion == "bodhran":
            for step in range(0, song.steps, song.steps_per_beat):
                song.hit(bar, step, "tom", 0.7, [45])
            song.hit(bar, song.steps - 1, "tom", 0.4, [45])
        elif percussion == "hand":
            for step, n in ((0, 52), (3, 57), (6, 57), (8, 52), (10, 57), (14, 59)):
                song.hit(bar, step, "conga", 0.7, [n])
            for step in range(0, 16, 2):
                song.hit(bar, step, "shaker", 0.4)
    rhythms = R_JIG if song.steps_per_beat == 3 else R_SLOW + R_POP[:2]
    add_melody(song, tune, sections_for(bars, 4, ["", "A", "A", "B", "A", "B", "A", "A"]), rhythms,
               song.key + 12, song.key + 26, 0.7)
    if ending:
        close(song, bars, 36, pad, 60, crash=False)
    else:
        song.bars = bars


def style_island(song, bars, ending, bossa=False):
    for bar in range(bars):
        chord = song.chord(bar)
        if bossa:
            root = chord.bass(36)
            for step, length, n in ((0, 6, root), (6, 2, root + 7), (8, 6, root + 7), (14, 2, root)):
                song.add(bar, step, length, "bass", [n], 0.8)
            clave = (0, 3, 6, 10, 13) if bar % 2 == 0 else (2, 6, 10, 12)
            for step in clave:
                song.hit(bar, step, "rim", 0.5)
            for step in (0, 3, 6, 8, 11, 14):
                song.add(bar, step, 2, "nylon", chord.voicing(58), 0.55)
            for step in range(0, 16, 2):
                song.hit(bar, step, "shaker", 0.4)
        else:
            # Ukulele-like strums: down, down-up, up-down-up.
            for step, velocity in ((0, 0.9), (4, 0.8), (6, 0.6), (10, 0.6), (12, 0.8), (14, 0.6)):
                song.add(bar, step, 2, "nylon", chord.voicing(67), velocity)
            song.add(bar, 0, 8, "bass", [chord.bass(36)], 0.7)
            song.add(bar, 8, 8, "bass", [chord.bass(36) + 7], 0.6)
            for step in range(0, 16, 2):
                song.hit(bar, step, "shaker", 0.5)
            song.hit(bar, 0, "conga", 0.6, [52])
            song.hit(bar, 10, "conga", 0.5, [57])
    add_melody(song, "marimba" if not bossa else "flute", sections_for(bars, 4, ["", "A", "A", "B", "A", "B", "A"]),
               R_POP, song.key + 12, song.key + 26, 0.65)
    if ending:
        close(song, bars, 36, "nylon", 58, crash=False)
    else:
        song.bars = bars


def bars_for(song, target_seconds, multiple=4):
    bar_seconds = song.bar_samples / RATE
    bars = max(multiple, int(round(target_seconds / bar_seconds / multiple)) * multiple)
    while bars * bar_seconds > 58 and bars > multiple:
        bars -= multiple
    while bars * bar_seconds < 30:
        bars += multiple
    return bars


# name, loop, style, song arguments, style arguments, mixer volumes, group effects, room.
ROOM_SMALL = ["reverb", "20", "50", "40"]
ROOM_HALL = ["reverb", "45", "40", "80"]
ROOM_CHURCH = ["reverb", "75", "30", "100", "100", "20"]
PAD_VERB = ["reverb", "60", "40", "90"]
DUB_ECHO = ["echos", "0.8", "0.7", "350", "0.35", "700", "0.2"]

DRUMS = {"kick": 0.9, "snare": 0.6, "hat": 0.35, "ride": 0.35, "crash": 0.3, "shaker": 0.35, "rim": 0.4,
         "tom": 0.5, "conga": 0.45, "cowbell": 0.25, "timpani": 0.7}


def vols(**kw):
    out = dict(DRUMS)
    out.update(kw)
    return out


def track(path, loop, style, song_args, style_args=None, volumes=None, group_fx=None, room=None, seconds_target=48,
          multiple=4):
    return dict(path=path, loop=loop, style=style, song_args=song_args, style_args=style_args or {},
                volumes=volumes or vols(), group_fx=group_fx or {}, room=room or ROOM_SMALL,
                target=seconds_target, multiple=multiple)


STYLES = {"rock": style_rock, "reggae": style_reggae, "choir": style_choir, "jazz": style_jazz,
          "funk": style_funk, "ambient": style_ambient, "island": style_island}

ROCK = vols(bass=0.6, guitar=0.35, lead=0.35)
REGGAE = vols(bass=0.75, dubbass=0.85, organ=0.35, warmpad=0.25, lead=0.3, flute=0.35, brass=0.35)
CHOIR = vols(choir=0.55, strings=0.45, warmpad=0.3, brass=0.35, flute=0.35, ostinato=0.25, timpani=0.6, tom=0.35)
JAZZ = vols(upright=0.8, rhodes=0.35, sax=0.35, trumpet=0.35, lead=0.3, ride=0.3, kick=0.4, snare=0.35)
FUNK = vols(bass=0.6, slap=0.55, clav=0.3, rhodes=0.25, lead=0.3, sax=0.3)
AMBIENT = vols(warmpad=0.4, bass=0.4, bell=0.22, harp=0.35, flute=0.35, marimba=0.3, kick=0.5, tom=0.45)
ISLAND = vols(nylon=0.4, bass=0.5, marimba=0.35, flute=0.35, conga=0.4)

MUSIC = [
    # The menu: relaxed and warm.
    track("Menu/Polynesian Dream loop", True, "island", dict(bpm=98, key=65, scale="major", progression=["F", "Dm", "Bb", "C"]),
          volumes=ISLAND),
    track("Menu/Relaxation Loop", True, "ambient", dict(bpm=72, key=62, scale="major", progression=["D", "Bm", "G", "A"]),
          dict(arp="bell", tune="flute", percussion="brush"), AMBIENT, {"warmpad": PAD_VERB, "bell": PAD_VERB}, ROOM_HALL),
    track("Menu/Resort Loop1", True, "island", dict(bpm=118, key=60, scale="major", progression=["Cmaj7", "Am7", "Dm7", "G7"]),
          dict(bossa=True), ISLAND),
    # The summer garden: light pop and rock.
    track("SG/Im a Rocker loop", True, "rock", dict(bpm=124, key=64, scale="mixolydian", progression=["E", "D", "A", "E"]),
          volumes=ROCK),
    track("SG/Metal Music Loop", True, "rock", dict(bpm=140, key=57, scale="minor", progression=["Am", "F", "G", "Em"]),
          dict(heavy=True), ROCK),
    track("SG/Road Trip", False, "rock", dict(bpm=116, key=67, scale="major", progression=["G", "D", "Em", "C"]),
          dict(melody="lead"), ROCK),
    track("SG/RocknRoll loop", True, "rock",
          dict(bpm=132, key=57, scale="mixolydian", swing=0.64,
               progression=["A", "A", "A", "A", "D", "D", "A", "A", "E", "D", "A", "E"]),
          dict(shuffle=True), ROCK, multiple=12),
    track("SG/Too much chilli", False, "rock", dict(bpm=128, key=62, scale="dorian", progression=["Dm", "G", "Dm", "A7"]),
          dict(latin=True), ROCK),
    # The sports hall: reggae and ska.
    track("Indoor/Dread Loop 67", True, "reggae", dict(bpm=67, key=55, scale="minor", swing=0.58, progression=["Gm", "Cm", "Gm", "D7"]),
          volumes=REGGAE, group_fx={"organ": ["echo", "0.8", "0.6", "300", "0.3"]}),
    track("Indoor/Dubber4 loop", True, "reggae", dict(bpm=74, key=52, scale="minor", swing=0.58, progression=["Em", "Em", "Am", "B7"]),
          dict(dub=True), REGGAE, {"organ": DUB_ECHO, "rim": DUB_ECHO}),
    track("Indoor/Reggae5 85 loop", True, "reggae", dict(bpm=85, key=60, scale="major", swing=0.56, progression=["C", "F", "G", "F"]),
          volumes=REGGAE),
    track("Indoor/Reggae9 90 loop", True, "reggae", dict(bpm=90, key=57, scale="minor", swing=0.56, progression=["Am", "G", "F", "G"]),
          volumes=REGGAE),
    track("Indoor/Ska1 130 loop", True, "reggae", dict(bpm=130, key=67, scale="major", progression=["G", "Em", "C", "D"]),
          dict(ska=True), REGGAE),
    # The Roman forum: choirs, strings and a solemn tune.
    track("Roman/Dominus", False, "choir", dict(bpm=66, key=57, scale="minor", progression=["Am", "F", "C", "G", "Am", "Dm", "E", "Am"]),
          dict(tune="brass"), CHOIR, {"choir": PAD_VERB}, ROOM_CHURCH, 50, multiple=8),
    track("Roman/Mens choir", False, "choir", dict(bpm=60, key=50, scale="dorian", progression=["Dm", "C", "Dm", "Am"]),
          dict(low=True, tune="choir"), CHOIR, {"choir": PAD_VERB}, ROOM_CHURCH, 45),
    track("Roman/Orchestral loop", True, "choir", dict(bpm=84, key=62, scale="minor", progression=["Dm", "Bb", "F", "C"]),
          dict(voices="strings", drums=True, tune="brass"), CHOIR, {}, ROOM_HALL),
    track("Roman/Orchestral loop2", True, "choir", dict(bpm=92, key=55, scale="minor", progression=["Gm", "Eb", "Bb", "D"]),
          dict(voices="strings", ostinato=True, tune="brass"), CHOIR, {}, ROOM_HALL),
    # The corner bar: jazz and funk.
    track("Bar/AllStars loop", True, "jazz", dict(bpm=120, key=65, scale="major", swing=0.64, progression=["Gm7", "C7", "Fmaj7", "D7"]),
          dict(tune="sax"), JAZZ),
    track("Bar/Fat Phaser Slap loop", True, "funk", dict(bpm=104, key=52, scale="dorian", progression=["Em7", "Em7", "A7", "A7"]),
          dict(slap=True), FUNK, {"clav": ["phaser", "0.8", "0.74", "3", "0.4", "0.5", "-t"]}),
    track("Bar/Funk6 120 loop", True, "funk", dict(bpm=120, key=57, scale="dorian", progression=["Am7", "D7", "Am7", "D7"]),
          volumes=FUNK),
    track("Bar/Jazz club1 130 loop", True, "jazz", dict(bpm=130, key=58, scale="major", swing=0.64, progression=["Cm7", "F7", "Bbmaj7", "G7"]),
          dict(tune="trumpet", comp="rhodes"), JAZZ),
    track("Bar/Miles 100 loop", True, "jazz", dict(bpm=100, key=62, scale="dorian", swing=0.62, progression=["Dm7", "Dm7", "Dm7", "Dm7", "Ebm7", "Ebm7", "Dm7", "Dm7"]),
          dict(tune="trumpet"), JAZZ, multiple=8),
    track("Bar/Walking Sax2", False, "jazz", dict(bpm=112, key=63, scale="major", swing=0.64, progression=["Ebmaj7", "Cm7", "Fm7", "Bb7"]),
          dict(tune="sax"), JAZZ),
    # The garden by night: calm, ambient and Celtic.
    track("SGNight/BrightenUpLoop", True, "ambient", dict(bpm=90, key=64, scale="major", progression=["E", "C#m", "A", "B"]),
          dict(arp="bell", tune="flute"), AMBIENT, {"warmpad": PAD_VERB}, ROOM_HALL),
    track("SGNight/Celtic Ecstasy", False, "ambient",
          dict(bpm=104, key=62, scale="major", beats=2, steps_per_beat=3, progression=["D", "G", "D", "A", "D", "G", "A", "D"]),
          dict(arp="harp", tune="flute", percussion="bodhran"), AMBIENT, {}, ROOM_HALL, 48, multiple=8),
    track("SGNight/MaryJaneLoop", True, "ambient", dict(bpm=80, key=57, scale="minor", progression=["Am", "F", "C", "G"]),
          dict(arp="harp", tune="flute"), AMBIENT, {"warmpad": PAD_VERB}, ROOM_HALL),
    track("SGNight/World Vibes", False, "ambient", dict(bpm=96, key=60, scale="dorian", progression=["Cm", "Bb", "Ab", "Bb"]),
          dict(arp="marimba", tune="flute", percussion="hand"), AMBIENT, {}, ROOM_HALL),
]


def make_track(plan, out_root, workdir):
    song = Song(plan["path"], **plan["song_args"])
    song_bars = bars_for(song, plan["target"], plan["multiple"])
    if not plan["loop"]:
        # Room for the two closing bars within the length.
        while (song_bars + 2) * song.bar_samples / RATE > 58 and song_bars > plan["multiple"]:
            song_bars -= plan["multiple"]
    STYLES[plan["style"]](song, song_bars, not plan["loop"], **plan["style_args"])
    out = os.path.join(out_root, "Music", plan["path"] + ".ogg")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    render_song(song, out, plan["loop"], plan["volumes"], plan["group_fx"], plan["room"], workdir)
    return out


# ---------------------------------------------------------------------------------------------
# Effects.


def write_effect(out_root, path, args, peak=EFFECT_PEAK_DB):
    out = os.path.join(out_root, path + ".wav")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    sox(*args(out), "gain", "-n", str(peak))
    return out


def raw_sound(args, channels=1):
    return sox("-c", channels, "-r", RATE, "-n", *RAW, "-", *args)


def place_and_mix(out_file, placed, total, volumes, master_fx, workdir, tag, peak=EFFECT_PEAK_DB):
    lines = lay_lines(placed, total)
    mix(lines, volumes, {}, workdir, tag, list(master_fx) + ["gain", "-n", str(peak)], out_file)


def effect_clack(out, indoor):
    chain = ["-c", "4", "-r", RATE, "-n", "-b", "16", "-c", "1", out,
             "synth", "0.07", "sine", "2350", "sine", "3900", "sine", "5600", "noise", "remix", "-",
             "highpass", "900", "fade", "l", "0", "0.07", "0.0695"]
    if indoor:
        chain += ["pad", "0", "0.35", "reverb", "35", "60", "25", "100", "0", "-2"]
    return chain


def make_effects(out_root, workdir):
    made = []
    fx = "Effects/"
    made.append(write_effect(out_root, fx + "ButtonClick", lambda t: [
        "-c", "2", "-r", RATE, "-n", "-b", "16", "-c", "1", t, "synth", "0.035", "sine", "1900", "noise",
        "remix", "-", "vol", "0.5", "highpass", "600", "fade", "l", "0", "0.035", "0.0345"]))
    made.append(write_effect(out_root, fx + "ToggleClick", lambda t: [
        "-c", "2", "-r", RATE, "-n", "-b", "16", "-c", "1", t, "synth", "0.03", "sine", "1300", "sine", "2600",
        "remix", "-", "highpass", "200", "fade", "l", "0", "0.03", "0.0295", "pad", "0", "0.02", "repeat", "1"]))
    made.append(write_effect(out_root, fx + "Beep1", lambda t: [
        "-r", RATE, "-n", "-b", "16", "-c", "1", t, "synth", "0.14", "sine", "1000", "fade", "q", "0.006", "0.14", "0.04"], BEEP_PEAK_DB))
    made.append(write_effect(out_root, fx + "BallHitBall", lambda t: effect_clack(t, False)))
    made.append(write_effect(out_root, fx + "BallHitBallIndoor", lambda t: effect_clack(t, True)))

    # Sand takes the blow: a low thump, and the grains giving way under it.
    thump = raw_sound(["synth", "0.2", "sine", "100:55", "brownnoise", "remix", "-", "highpass", "40", "lowpass", "350",
                       "fade", "l", "0.002", "0.2", "0.195"], channels=2)
    grains = raw_sound(["synth", "0.09", "noise", "lowpass", "2500", "highpass", "500", "fade", "l", "0.003", "0.09", "0.085"])
    ground = os.path.join(out_root, fx + "BallHitGround.wav")
    os.makedirs(os.path.dirname(ground), exist_ok=True)
    place_and_mix(ground, [Placed(0, thump, "thump"), Placed(seconds(0.004), grains, "grains")],
                  seconds(0.2), {"thump": 1.0, "grains": 0.25}, [], workdir, "ground")
    made.append(ground)

    # Two notes a fifth apart, struck like small bells.
    chime = os.path.join(out_root, fx + "ServerFound.wav")
    first = render_note("bell", [midi_hz(84)], seconds(0.9))
    second = render_note("bell", [midi_hz(91)], seconds(1.1))
    place_and_mix(chime, [Placed(0, first, "a"), Placed(seconds(0.16), second, "b")],
                  seconds(1.26), {"a": 0.8, "b": 0.8}, [], workdir, "chime")
    made.append(chime)

    # A quick rising arpeggio of bright bells with a glitter of high ones on top.
    coins = os.path.join(out_root, fx + "CoinsEarned.wav")
    placed = []
    for i, note in enumerate((83, 88, 92, 95, 100)):
        placed.append(Placed(seconds(0.06 * i), render_note("bell", [midi_hz(note)], seconds(0.5)), "arp"))
    for i, note in enumerate((95, 100, 104, 100, 104, 107)):
        placed.append(Placed(seconds(0.32 + 0.045 * i), render_note("bell", [midi_hz(note)], seconds(0.25)), "glitter"))
    place_and_mix(coins, placed, seconds(0.9), {"arp": 0.7, "glitter": 0.35}, [], workdir, "coins")
    made.append(coins)
    return made


def make_applause(out_root, workdir, variation):
    rng = seeded("applause %d" % variation)
    length = seconds(3.6 + 0.4 * variation)
    # Each clap a different stretch of the same noise, so no two sound quite alike.
    noise = raw_sound(["synth", "4", "noise"])
    timbres = []
    for i in range(8):
        centre = 900 + 250 * i
        offset = rng.randrange(0, seconds(3.9)) * SAMPLE_BYTES
        burst = fit(noise[offset:], seconds(0.03))
        clap = sox(*RAW, "-", *RAW, "-", "bandpass", str(centre), "1.4o", "fade", "l", "0.001", "0.03", "0.028",
                   stdin=burst)
        timbres.append(fit(clap, seconds(0.03)))
    placed = []
    for clapper in range(16):
        timbre = timbres[rng.randrange(len(timbres))]
        t = rng.uniform(0.0, 0.25)
        interval = rng.uniform(0.16, 0.24)
        stop = length / RATE - rng.uniform(0.2, 1.2)
        while t < stop:
            placed.append(Placed(seconds(t), timbre, "claps"))
            t += interval * rng.uniform(0.9, 1.12)
    # The crowd: many voices calling out at once, smeared into a cheer.
    voices = ["en+m1", "en+m2", "en+m3", "en+m4", "en+m7", "en+f1", "en+f2", "en+f3", "en+f4"]
    words = ["hooray", "yeah", "wooo", "bravo", "yes"]
    for i in range(10):
        voice = voices[rng.randrange(len(voices))]
        word = words[rng.randrange(len(words))]
        pitch = rng.randrange(30, 80)
        wav = run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", "150", "--stdout", word])
        shout = sox("-t", "wav", "-", *RAW, "-", "rate", str(RATE), "highpass", "200", "gain", "-n", "-6", stdin=wav)
        placed.append(Placed(seconds(rng.uniform(0.05, 1.2)), shout, "cheer"))
    murmur = raw_sound(["synth", "%.3f" % (length / RATE), "pinknoise", "bandpass", "900", "1.5o",
                        "fade", "h", "0.3", "%.3f" % (length / RATE), "1.8"])
    placed.append(Placed(0, murmur, "murmur"))
    out = os.path.join(out_root, "Effects/Audience/ClapsAndCheers%d.wav" % (variation + 1))
    os.makedirs(os.path.dirname(out), exist_ok=True)
    place_and_mix(out, placed, length, {"claps": 0.5, "cheer": 0.35, "murmur": 0.3},
                  ["reverb", "40", "50", "70"], workdir, "applause%d" % variation)
    return out


# ---------------------------------------------------------------------------------------------
# Voices.

VOICES = {"Male": ["-v", "en+m3", "-p", "40", "-s", "150"], "Female": ["-v", "en+f3", "-p", "55", "-s", "150"]}
NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"]
LINES = {
    "Win": ["You win!", "Well played, you won!", "Victory is yours!", "Great game, you won!"],
    "Lose": ["You lose.", "Better luck next time.", "So close! Maybe next time."],
    "Celebrating": ["Yes!", "What a shot!", "Beautiful!", "Bravo!"],
}


def speak(out_root, path, voice, text):
    out = os.path.join(out_root, path + ".wav")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    wav = run(["espeak-ng", *VOICES[voice], "--stdout", text])
    # Trimmed to the voice, so the game can wait exactly as long as the words take.
    sox("-t", "wav", "-", "-b", "16", "-c", "1", out, "rate", str(RATE), "silence", "1", "0.01", "0.5%", "reverse",
        "silence", "1", "0.01", "0.5%", "reverse", "highpass", "60", "pad", "0.01", "0.03", "gain", "-n", str(VOICE_PEAK_DB),
        stdin=wav)
    return out


def voice_jobs():
    jobs = []
    for voice in VOICES:
        for n, word in enumerate(NUMBER_WORDS):
            jobs.append(("Voices/%s/Numbers/%d" % (voice, n), voice, word))
        for kind, lines in LINES.items():
            for i, text in enumerate(lines):
                jobs.append(("Voices/%s/%s%d" % (voice, kind, i + 1), voice, text))
    return jobs


# ---------------------------------------------------------------------------------------------


def main(argv):
    if len(argv) != 3:
        print("usage: make_sounds.py OUT_DIR STAMP_FILE", file=sys.stderr)
        return 2
    final_root = os.path.join(argv[1], "Sounds")
    stamp = argv[2]
    for tool in ("sox", "espeak-ng"):
        if not shutil.which(tool):
            print("make_sounds: %s is missing (scripts/install-deps.sh installs it)" % tool, file=sys.stderr)
            return 1
    # Made aside and swapped in whole, so that no file of an older set is left behind and a
    # failed run leaves no half-made set.
    out_root = final_root + ".new"
    shutil.rmtree(out_root, ignore_errors=True)
    os.makedirs(out_root)
    workdir = tempfile.mkdtemp(prefix="bocce-sounds-")
    try:
        workers = max(2, min(8, os.cpu_count() or 2))
        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            jobs = [pool.submit(make_track, plan, out_root, workdir) for plan in MUSIC]
            jobs.append(pool.submit(make_effects, out_root, workdir))
            jobs += [pool.submit(make_applause, out_root, workdir, v) for v in range(3)]
            jobs += [pool.submit(speak, out_root, p, v, t) for p, v, t in voice_jobs()]
            for job in jobs:
                job.result()
    except SoundError as e:
        print("make_sounds: " + str(e), file=sys.stderr)
        shutil.rmtree(out_root, ignore_errors=True)
        return 1
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    shutil.rmtree(final_root, ignore_errors=True)
    os.replace(out_root, final_root)
    with open(stamp, "w") as f:
        f.write("made by make_sounds.py\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
