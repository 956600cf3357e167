#!/usr/bin/env python3
"""Draws the weights by which the list reader judges a list's lines code page
932 or UTF-8 (common/ListEncodingWeights.inc) from names as entry lists write
them, sets the judgement's settings on lists made of sources held out whole,
reports how lists of each held-out source are taken, and writes a sample of
the held-out entries for the reader's tests and benchmark
(common/tests/data/list-encoding-heldout.txt). The lists are judged by the
reader's own judgement, through its tool list_encoding_judge
(tools/list-encoding/judge_lists.cpp), built in the build folder given
(build/test by default) once the weights are written.

The weights are drawn from mecab-ipadic's Japanese names, places and
organisations with their readings, python3-fake-factory's names and places
of every language it has, python3-jieba's Chinese names and places, the
CLDR's names of places and languages, and every hunspell dictionary's words
in the forms its affixes make (written as names where a language has no
list of names). The settings are set on php-faker's names and places and
friso-dict's Chinese names, each beside the SKK dictionaries of Japanese
names and places; ruby-faker, ruby-ffaker and the aspell dictionaries, each
beside unidic-mecab, are held out for the report alone.

    tools/list-encoding/build.py            (needs the packages named in the
                                             README; writes the two files)
    tools/list-encoding/build.py --classes  (prints the character classes as
                                             runs: "<first code point> <class>")
    tools/list-encoding/build.py --cache F  (keeps the sources read in F)
    tools/list-encoding/build.py --build-dir D  (builds the judgement's tool
                                             in the configured build folder D)
"""
import hashlib
import os
import pickle
import random
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import model  # noqa: E402
import rows as rowsmod  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WEIGHTS = os.path.join(ROOT, "common", "ListEncodingWeights.inc")
HELD_OUT = os.path.join(ROOT, "common", "tests", "data", "list-encoding-heldout.txt")
WEIGHED = os.path.join(ROOT, "common", "tests", "data", "list-encoding-weighed.txt")

TRAIN = ["ipadic", "python-faker", "hunspell", "jieba", "cldr"]
# Held out whole: the settings are set on the first, the second only reported.
TUNE = {"php-faker": ["skk-jinmei", "skk-geo"], "friso": ["skk-jinmei", "skk-geo"]}
REPORT = {"ruby-faker": ["unidic"], "ffaker": ["unidic"],
          "aspell": ["unidic"]}
JAPANESE_HELD_OUT = ["skk-jinmei", "skk-geo", "unidic"]


DEBIAN_PYTHON = "/usr/bin/python3"


def debian_python():
    """The sources' Python modules are Debian's packages (python3-fake-factory,
    python3-jieba), which only Debian's own Python finds: under another
    Python (a virtual environment, one built by hand) the script runs again
    under Debian's, and where that lacks them too, says what to install."""
    try:
        import faker  # noqa: F401
        import jieba  # noqa: F401
        return
    except ImportError as missing:
        if os.path.realpath(sys.executable) != os.path.realpath(DEBIAN_PYTHON) and os.path.exists(DEBIAN_PYTHON):
            print(f"{missing}: running again under {DEBIAN_PYTHON}, which Debian's packages serve", file=sys.stderr)
            os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON, os.path.abspath(__file__)] + sys.argv[1:])
        raise SystemExit(f"{missing}: {DEBIAN_PYTHON} needs the Debian packages the README names for "
                         "tools/list-encoding/build.py (python3-fake-factory, python3-jieba and the rest)")


def read_sources(cache):
    if cache and os.path.exists(cache):
        with open(cache, "rb") as f:
            return pickle.load(f)
    import sources
    read = {name: read_source() for name, read_source in sources.SOURCES.items()}
    if cache:
        with open(cache, "wb") as f:
            pickle.dump(read, f)
    return read


def japanese(read, names):
    ja = {"given": [], "family": [], "place": [], "org": []}
    for name in names:
        for lang, kind, text, reading in read[name]:
            if kind in ja and reading:
                try:
                    (text + reading).encode("cp932")
                except UnicodeEncodeError:
                    continue
                ja[kind].append((text, reading))
    if not ja["org"]:
        ja["org"] = ja["place"]
    return ja


def others(read, names, beyond_ascii=False):
    out = {}
    for name in names:
        for lang, kind, text, _ in read[name]:
            out.setdefault(lang, {}).setdefault(kind, []).append(text)
    if beyond_ascii:
        out = {lang: kinds for lang, kinds in out.items()
               if any(ord(c) > 0x7F for texts in kinds.values() for t in texts for c in t)}
    return out


# Lists in the shapes organisers make, each with what it was written as:
# "cp932", "utf8" or ("joined", first line of the second part, UTF-8 first).
ASCII_NAMES = ["Yamada Taro", "John Smith", "SATO Ken", "Anna Berg", "K. Tanaka", "Ito Yui"]


def ascii_row(r):
    return ",".join([r.number(), r.pick(rowsmod.CLASSES), r.pick(ASCII_NAMES), r.pick(["OLC", "Tokyo OK", "Club"])])


def list_text(lines, end="\r\n", header="ID,Class,Name,Club"):
    return end.join([header] + lines) + end


def beyond_ascii(data):
    return any(b > 0x7F for b in data)


def shapes(r, langs, count, rng):
    out = {}

    def add(shape, data, truth):
        out.setdefault(shape, []).append((data, truth))

    for _ in range(count):
        lang = r.pick(langs)
        add("cp932: a whole Japanese list",
            list_text([r.ja_row() for _ in range(rng.randrange(5, 60))], header=r.pick(rowsmod.HEADERS))
            .encode("cp932", "replace"), "cp932")
        lines = [ascii_row(r) for _ in range(rng.randrange(1, 8))]
        name, _ = r.ja_name()
        lines.insert(rng.randrange(len(lines) + 1), ",".join([r.number(), r.pick(rowsmod.CLASSES), name, "OLC"]))
        add("cp932: one Japanese name among romaji", list_text(lines).encode("cp932", "replace"), "cp932")
        given = r.pick(r.ja["given"])
        kana = rowsmod.half_width(given[1])
        if kana:
            lines = [ascii_row(r) for _ in range(rng.randrange(1, 8))]
            lines.insert(rng.randrange(len(lines) + 1), ",".join([r.number(), r.pick(rowsmod.CLASSES), kana, "OLC"]))
            add("cp932: a half-width given name alone", list_text(lines).encode("cp932"), "cp932")
        first = rowsmod.half_width(r.pick(r.ja["given"])[1]) or "ｱ"
        group = r.pick([first[:1] + "組", first[:2] + "組", first[:1] + str(rng.randrange(1, 9))])
        add("cp932: a kana class alone", list_text([f"{r.number()},{group},{r.pick(ASCII_NAMES)},OLC"]).encode("cp932"),
            "cp932")
        add("cp932: CR line ends", list_text([r.ja_row() for _ in range(rng.randrange(2, 30))], end="\r")
            .encode("cp932", "replace"), "cp932")
        long = ",".join([r.number(), r.ja_class()] + [r.ja_club()[0] for _ in range(12)])
        add("cp932: a long row", list_text([r.ja_row() for _ in range(rng.randrange(1, 5))] + [long])
            .encode("cp932", "replace"), "cp932")
        names = [r.other_row(lang, ordinals=False) for _ in range(rng.randrange(5, 60))]
        whole = list_text(names).encode()
        if beyond_ascii(whole):
            add("UTF-8: a whole list of names", whole, "utf8")
            add("UTF-8: with the mark", b"\xef\xbb\xbf" + whole, "utf8")
            add("UTF-8: CR line ends", list_text(names, end="\r").encode(), "utf8")
        name = r.other_name(lang)
        if any(ord(c) > 0x7F for c in name):
            lines = [ascii_row(r) for _ in range(rng.randrange(1, 8))]
            lines.insert(rng.randrange(len(lines) + 1), ",".join([r.number(), r.pick(rowsmod.CLASSES), name, "OK"]))
            add("UTF-8: one name alone", list_text(lines).encode(), "utf8")
        long = ",".join([r.number(), r.pick(rowsmod.CLASSES)] + [r.other_name(lang) for _ in range(25)]).encode()
        if beyond_ascii(long):
            add("UTF-8: a long row", list_text([ascii_row(r)]).encode() + long + b"\r\n", "utf8")
        cp = list_text([r.ja_row() for _ in range(rng.randrange(2, 30))], header=r.pick(rowsmod.HEADERS)) \
            .encode("cp932", "replace")
        parts = cp.count(b"\r\n")
        row = (r.other_row(lang, ordinals=False) + "\r\n").encode()
        if beyond_ascii(row):
            add("joined: a UTF-8 row added", cp + row, ("joined", parts + 1, False))
        export = list_text(names[:rng.randrange(1, 20)]).encode()
        if beyond_ascii(export):
            if rng.randrange(2):
                add("joined: two exports", cp + export, ("joined", parts + 1, False))
            else:
                mark = b"\xef\xbb\xbf" if rng.randrange(2) else b""
                add("joined: two exports", mark + export + cp,
                    ("joined", export.count(b"\r\n") + 1, True))
    return out


class Settings:
    def __init__(self, ask, sure, part, utf8_prior, joined_prior):
        self.ask = ask                    # a plausible UTF-8 line this much likelier keeps a list from being read
        self.sure = sure                  # the winning reading must lead every other by this
        self.part = part                  # a line leaning further by the weights alone makes its part sure
        self.utf8_prior = utf8_prior      # a list written in UTF-8 against code page 932
        self.joined_prior = joined_prior  # a list joined of two encodings against one written whole

    def argument(self):
        return "%d,%d,%d,%d,%d" % (self.ask, self.sure, self.part, self.utf8_prior, self.joined_prior)


class Judged:
    """How the judgement took a list under one settings: its verdict
    ("cp932", "utf8", "joined", "unsure", "mixed"), the readings offered,
    likeliest first ((kind, second_from, utf8_first)), and the list's lines
    beyond ASCII."""

    def __init__(self, verdict, readings, lines):
        self.verdict, self.readings, self.lines = verdict, readings, lines


def reading_of(name):
    if name.startswith("joined:"):
        _, second_from, first = name.split(":")
        return ("joined", int(second_from), first == "utf8")
    return (name, 0, False)


def judge_lists(tool, datas, settings):
    """Each list judged by the reader's judgement under each settings: for
    each list, its Judged under each settings in order."""
    arguments = [tool]
    for each in settings:
        arguments += ["--settings", each.argument()]
    given = b"".join(b"%d\n" % len(data) + data for data in datas)
    done = subprocess.run(arguments, input=given, capture_output=True, check=True)
    told = done.stdout.decode("ascii").split("\n")
    out = []
    at = 0
    for _ in datas:
        lines = [int(n) for n in told[at].split()[1:]]
        at += 1
        judged = []
        for _ in settings:
            words = told[at].split()
            at += 1
            judged.append(Judged(words[0], [reading_of(w) for w in words[1:]], lines))
        out.append(judged)
    return out


def encoding_of(number, reading):
    """The encoding a reading takes the line of the number in."""
    kind, second_from, utf8_first = reading
    if kind != "joined":
        return kind
    return "utf8" if (number < second_from) == utf8_first else "cp932"


def outcome(truth, judged):
    """How a list was taken: read (as written), asked (with the reading it
    was written in offered), refused (rightly, with its conversion), garbled
    (read as code page 932, or a conversion that garbles), kept out (a code
    page 932 list refused, or asked without its reading). A line of ASCII
    alone reads alike in both encodings: only the others tell."""
    written = truth if isinstance(truth, tuple) else (truth, 0, False)

    def takes_as_written(reading):
        return all(encoding_of(n, written) == encoding_of(n, reading) for n in judged.lines)

    if judged.verdict == "unsure":
        if any(takes_as_written(r) for r in judged.readings):
            return "asked"
        return "kept out" if truth == "cp932" else "garbled"
    if judged.verdict == "mixed":
        return "kept out" if truth == "cp932" else "refused"
    taken = judged.readings[0] if judged.readings else ("cp932", 0, False)
    if takes_as_written(taken):
        return "read" if judged.verdict == "cp932" else "refused"
    return "kept out" if truth == "cp932" else "garbled"


def tally(tool, lists, settings):
    """How the lists of each shape are taken under the settings."""
    out = {}
    for shape, items in lists.items():
        judged = judge_lists(tool, [data for data, _ in items], [settings])
        counts = {}
        for (_, truth), (taken,) in zip(items, judged):
            result = outcome(truth, taken)
            counts[result] = counts.get(result, 0) + 1
        out[shape] = counts
    return out


def faults(table):
    return sum(c.get("garbled", 0) + c.get("kept out", 0) for c in table.values())


def asked(table):
    return sum(c.get("asked", 0) for c in table.values())


def cp932_text(data):
    """The bytes read as the reader reads code page 932: none where a byte
    is no part of a character, or makes a C1 control or a private code
    beyond the user-defined area."""
    try:
        text = data.decode("cp932")
    except UnicodeDecodeError:
        return None
    if any(0x80 <= ord(ch) <= 0xA0 or 0xE758 <= ord(ch) <= 0xF8FF for ch in text):
        return None
    return text


def utf8_text(data):
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return None


def two_character_lean(weights):
    """The most any text of two code page 932 characters whose bytes are
    UTF-8 too leans to UTF-8 by the weights, as a list's field: lines that
    read both ways make a part sure alone only leaning further."""
    characters = [bytes([b]) for b in range(0xA1, 0xE0)]
    for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
        for trail in range(0x40, 0xFD):
            pair = bytes([lead, trail])
            text = cp932_text(pair)
            if trail != 0x7F and text and len(text) == 1:
                characters.append(pair)
    most = None
    for first in characters:
        if not 0xC2 <= first[0] <= 0xF4:
            continue
        for second in characters:
            line = b"1," + first + second + b",OLC"
            utf8 = utf8_text(line)
            if utf8 is not None:
                lean = weights.weigh(utf8) - weights.weigh(cp932_text(line))
                most = lean if most is None else max(most, lean)
    return int(most)


def set_settings(tool, lists, drawn, part):
    """The settings under which no list of the sources the settings are set
    on is garbled or kept out, each with room to spare: the ask margin the
    highest of the hundreds up to 1000 that garbles none while nothing else
    is decided alone; a list joined of two encodings a thousand times rarer
    than one written whole, and one saved as UTF-8 as likely as one of code
    page 932; the sure margin three units above the least that decides no
    list wrongly. The lists are judged by the reader's own judgement."""
    datas = [data for items in lists.values() for data, _ in items]
    truths = [truth for items in lists.values() for _, truth in items]
    utf8_prior, joined_prior = 0, 690

    def wrong(variants):
        judged = judge_lists(tool, datas, variants)
        return [sum(outcome(truth, each[v]) in ("garbled", "kept out") for truth, each in zip(truths, judged))
                for v in range(len(variants))]

    asks = [Settings(ask, 100000, part, utf8_prior, joined_prior) for ask in range(1000, 0, -100)]
    ask = next((s.ask for s, w in zip(asks, wrong(asks)) if w == 0), drawn.ask)
    sures = [Settings(ask, sure, part, utf8_prior, joined_prior) for sure in range(300, 5001, 100)]
    for each, w in zip(sures, wrong(sures)):
        if w == 0:
            return Settings(ask, each.sure + 300, part, utf8_prior, joined_prior)
    raise SystemExit("no sure margin decides the lists of the held-out sources rightly")


def drawn_settings():
    """The settings the weights file holds, kept while new weights are
    judged; the usual ones where there is none."""
    found = {}
    if os.path.exists(WEIGHTS):
        with open(WEIGHTS, encoding="utf-8") as source:
            for name, value in re.findall(r"constexpr qint64 (\w+) = (-?\d+);", source.read()):
                found[name] = int(value)
    return Settings(found.get("AskMargin", 200), found.get("SureMargin", 600), found.get("PartMargin", 5000),
                    found.get("Utf8Prior", 0), found.get("JoinedPrior", 690))


def build_tool(build_dir):
    """The judgement's tool, built with the weights just written."""
    subprocess.run(["cmake", "--build", build_dir, "--target", "list_encoding_judge"], check=True)
    return os.path.join(build_dir, "bin", "list_encoding_judge")


def report(name, table):
    lines = [f"{name}:"]
    for shape, counts in table.items():
        total = sum(counts.values())
        lines.append(f"  {shape:40} {total:5} lists: " + ", ".join(f"{k} {v}" for k, v in sorted(counts.items()))
                     + f"; asked {100 * counts.get('asked', 0) / total:.2f} %")
    return "\n".join(lines)


def write_weights(weights, settings):
    w = weights
    k = len(model.CLASSES)
    with open(WEIGHTS, "w", encoding="utf-8") as out:
        out.write("// Generated by tools/list-encoding/build.py from names as entry lists write them\n"
                  "// (mecab-ipadic, python3-fake-factory, python3-jieba and every hunspell\n"
                  "// dictionary); the settings set on lists of php-faker and the SKK dictionaries,\n"
                  "// which the weights were not drawn from. Weights are natural logarithms of\n"
                  "// probabilities in hundredths. Do not edit.\n")
        out.write("constexpr int ClassCount = %d;\n" % k)
        out.write("enum CharClass { %s };\n" % ", ".join(model.CLASSES))
        out.write("// log P(class of a character | classes of the two before it); Edge is a line's edge.\n")
        out.write("constexpr short ClassWeights[ClassCount][ClassCount][ClassCount] = {\n")
        for plane in w.classes:
            out.write("    {\n")
            for line in plane:
                out.write("        {%s},\n" % ",".join(map(str, line)))
            out.write("    },\n")
        out.write("};\n// log P(character | its class) for a character never seen in the text drawn from.\n")
        out.write("constexpr short UnseenWeights[ClassCount] = {%s};\n" % ", ".join(map(str, w.unseen)))
        out.write("// How much likelier a letter of a pair script is a word of its own than its\n"
                  "// pairs say, by class.\n")
        out.write("constexpr short LoneWeights[ClassCount] = {%s};\n" % ", ".join(map(str, w.lone)))
        out.write("// log P(half-width katakana | the one before it), from FF61.\n")
        out.write("constexpr short KanaWeights[63][63] = {\n")
        for line in w.kana:
            out.write("    {%s},\n" % ",".join(map(str, line)))
        out.write("};\n// log P(character | its class), by code point.\n")
        out.write("struct CharWeight {\n    char32_t code;\n    short weight;\n};\n")
        out.write("constexpr CharWeight CharWeights[] = {\n")
        items = sorted(w.chars.items(), key=lambda kv: ord(kv[0]))
        for i in range(0, len(items), 8):
            out.write("    %s\n" % " ".join("{0x%X, %d}," % (ord(c), v) for c, v in items[i:i + 8]))
        out.write("};\n// The lower case a letter of a pair script is paired in, where it has one.\n")
        out.write("struct Fold {\n    char32_t code;\n    char32_t lower;\n};\n")
        out.write("constexpr Fold Folds[] = {\n")
        items = sorted(model.fold_table().items())
        for i in range(0, len(items), 8):
            out.write("    %s\n" % " ".join("{0x%X, 0x%X}," % (a, b) for a, b in items[i:i + 8]))
        out.write("};\n")
        out.write("// log(P(pair) / (P(first) P(second))) of a letter of a pair script and its\n"
                  "// neighbour (0: anything but a letter), in lower case, seen three times or more.\n")
        out.write("struct PairWeight {\n    char32_t first;\n    char32_t second;\n    short weight;\n};\n")
        out.write("constexpr PairWeight PairWeights[] = {\n")
        items = sorted(w.pairs.items(), key=lambda kv: (ord(kv[0][0]), ord(kv[0][1])))
        for i in range(0, len(items), 6):
            out.write("    %s\n" % " ".join("{0x%X, 0x%X, %d}," % (ord(a), ord(b), v) for (a, b), v in items[i:i + 6]))
        out.write("};\n// log P of one pair among all those counted.\nconstexpr short PairOnce = %d;\n" % w.pair_once)
        out.write("// log P(first) and log P(second) of each side of such pairs seen often enough.\n")
        out.write("struct SideWeight {\n    char32_t code;\n    short first;\n    short second;\n};\n")
        out.write("constexpr SideWeight SideWeights[] = {\n")
        items = sorted(w.sides.items(), key=lambda kv: ord(kv[0]))
        for i in range(0, len(items), 6):
            out.write("    %s\n" % " ".join("{0x%X, %d, %d}," % (ord(c), a, b) for c, (a, b) in items[i:i + 6]))
        out.write("};\n")
        out.write("// The judgement's settings, in the same hundredths: a plausible line this much\n"
                  "// likelier read as UTF-8 keeps a list from being read without a word; the\n"
                  "// likeliest reading must lead every other by SureMargin to be decided alone,\n"
                  "// and each of its parts hold a line only its encoding reads or lines that lean\n"
                  "// its way by PartMargin by the weights alone, more than any two characters of\n"
                  "// code page 932 do; and the likelihood a list written in UTF-8, and one joined\n"
                  "// of two encodings, start with against a list of code page 932.\n")
        out.write("constexpr qint64 AskMargin = %d;\nconstexpr qint64 SureMargin = %d;\n"
                  "constexpr qint64 PartMargin = %d;\n"
                  "constexpr qint64 Utf8Prior = %d;\nconstexpr qint64 JoinedPrior = %d;\n"
                  % (settings.ask, settings.sure, settings.part, settings.utf8_prior, settings.joined_prior))


def write_weighed(weights, lists):
    """Lines of held-out lists in both readings with their weights, which
    the reader must weigh alike."""
    texts = set()
    for items in lists.values():
        for data, _ in items[:40]:
            for line in data.replace(b"\r\n", b"\n").replace(b"\r", b"\n").split(b"\n"):
                for text in (utf8_text(line), cp932_text(line)):
                    if text and not any(ord(c) < 0x20 for c in text) and any(ord(c) > 0x7F for c in text):
                        texts.add(text)
    chosen = sorted(texts, key=lambda t: hashlib.sha1(t.encode()).digest())[:600]
    with open(WEIGHED, "w", encoding="utf-8") as out:
        out.write("# Lines of lists tools/list-encoding/build.py made of held-out sources, read both\n"
                  "# ways, each with its weight as the drawer weighs it: the weight, a tab, the line.\n")
        for text in sorted(chosen):
            out.write(f"{weights.weigh(text)}\t{text}\n")


def held_out_key(text):
    return hashlib.sha1(text.encode()).digest()


def write_held_out(read):
    """A sample of every held-out source's entries: source, language, kind,
    text and, for Japanese, the reading."""
    with open(HELD_OUT, "w", encoding="utf-8") as out:
        out.write("# Entries of the sources tools/list-encoding/build.py holds out of the weights it\n"
                  "# draws: source, language, kind, text and, for Japanese, the reading in katakana.\n")
        for name in list(TUNE) + list(REPORT) + JAPANESE_HELD_OUT:
            chosen = {}
            for entry in read[name]:
                lang, kind, text, reading = entry
                if name in JAPANESE_HELD_OUT and (not reading or not encodes(text + reading)):
                    continue
                chosen.setdefault((lang, kind), set()).add(entry)
            picked = []
            per_kind = 1500 if name in JAPANESE_HELD_OUT else max(40, 4000 // len(chosen))
            for key in sorted(chosen):
                entries = sorted(chosen[key], key=lambda e: held_out_key(e[2]))
                picked += entries[:per_kind]
            for lang, kind, text, reading in sorted(picked):
                out.write(f"{name}\t{lang}\t{kind}\t{text}\t{reading}\n")


def encodes(text):
    try:
        text.encode("cp932")
        return True
    except UnicodeEncodeError:
        return False


def main():
    if "--classes" in sys.argv:
        for first, cls in model.class_ranges():
            print("%X %s" % (first, model.CLASSES[cls]))
        return
    cache = sys.argv[sys.argv.index("--cache") + 1] if "--cache" in sys.argv else None
    if not (cache and os.path.exists(cache)):
        debian_python()
    read = read_sources(cache)
    rng = random.Random(932)
    # Chinese is written in thousands of characters: a tenth of the rows of
    # other languages are Chinese, for each to be seen.
    drawn = rowsmod.Rows(rng, japanese(read, ["ipadic"]), others(read, [n for n in TRAIN if n != "ipadic"]), {"zh": 0.1})
    training = [drawn.ja_row() for _ in range(300000)] + [drawn.other_row() for _ in range(500000)]
    weights = model.Weights.draw(training)

    build_dir = sys.argv[sys.argv.index("--build-dir") + 1] if "--build-dir" in sys.argv else os.path.join(ROOT, "build", "test")
    # The weights are written first, under the settings they had, so that
    # the reader's own judgement, built with them, judges the lists.
    drawn_with = drawn_settings()
    write_weights(weights, drawn_with)
    tool = build_tool(build_dir)

    made = {}

    def lists_of(source, japanese_sources):
        r = rowsmod.Rows(random.Random(source), japanese(read, japanese_sources), others(read, [source], True))
        made[source] = shapes(r, sorted(r.others), 2000, random.Random(source + "-lists"))
        return made[source]

    tuned = {source: lists_of(source, japanese_sources) for source, japanese_sources in TUNE.items()}
    pooled = {}
    for lists in tuned.values():
        for shape, items in lists.items():
            pooled.setdefault(shape, []).extend(items)
    settings = set_settings(tool, pooled, drawn_with, (two_character_lean(weights) // 500 + 2) * 500)
    print("settings: ask %d, sure %d, UTF-8 prior %d, joined prior %d, part %d"
          % (settings.ask, settings.sure, settings.utf8_prior, settings.joined_prior, settings.part))
    for source, lists in tuned.items():
        print(report(f"{source} with {', '.join(TUNE[source])} (the settings set here)", tally(tool, lists, settings)))
    for source, japanese_sources in REPORT.items():
        print(report(f"{source} with {', '.join(japanese_sources)}", tally(tool, lists_of(source, japanese_sources), settings)))
    write_weights(weights, settings)
    write_held_out(read)
    write_weighed(weights, {f"{source} {shape}": items for source, lists in made.items() for shape, items in lists.items()})


if __name__ == "__main__":
    main()
