#!/usr/bin/env python3
"""Draws the weights by which a list's lines are judged code page 932 or
UTF-8 from real text of both kinds, and the held-out sample the reader's
tests measure it on.

The Japanese text is mecab-ipadic's names, places and organisations with
their readings; the other languages' are the hunspell dictionaries' words
(their capitalised entries being names and places) and the hand-written
names of names.py. Every entry falls by a hash of its text into the part
the weights are drawn from or into the held-out part; the sample is taken
from the held-out part alone.

    tools/list-encoding/build.py   (needs mecab-ipadic and the hunspell-*
                                    packages of HUNSPELL; writes the two
                                    files named below)
"""
import hashlib
import math
import os
import random
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(__file__))
import names  # noqa: E402


ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WEIGHTS = os.path.join(ROOT, "common", "ListEncodingWeights.inc")
SAMPLE = os.path.join(ROOT, "common", "tests", "data", "list-encoding-sample.txt")
IPADIC = "/usr/share/mecab/dic/ipadic"
HUNSPELL = {"ro": "ro_RO", "tr": "tr_TR", "de": "de_DE", "fr": "fr_FR", "pl": "pl_PL", "cs": "cs_CZ",
            "sv": "sv_SE", "da": "da_DK", "nb": "nb_NO", "is": "is_IS", "hu": "hu_HU", "el": "el_GR",
            "ru": "ru_RU", "vi": "vi_VN", "ko": "ko_KR"}
HAND = {"ha": names.HAUSA, "az": names.AZERBAIJANI, "vi-name": names.VIETNAMESE, "zh": names.CHINESE,
        "ko-name": names.KOREAN, "sh": names.SERBO_CROATIAN, "ee": names.EWE_AKAN}

# Character classes; the reader's characterClass gives the same.
CLASSES = ["Edge", "Digit", "Upper", "Lower", "Space", "Punct", "HalfKana", "Hiragana", "Katakana",
           "Ideograph", "FullWidth", "CjkSymbol", "LatinLetter", "LatinSign", "Greek", "Cyrillic", "Hangul",
           "Other"]
C = {name: n for n, name in enumerate(CLASSES)}
# How many characters each class holds, for the share of those never seen.
CLASS_SIZE = {"Edge": 1, "Digit": 10, "Upper": 26, "Lower": 26, "Space": 1, "Punct": 33, "HalfKana": 63,
              "Hiragana": 93, "Katakana": 112, "Ideograph": 28000, "FullWidth": 110, "CjkSymbol": 4000,
              "LatinLetter": 700, "LatinSign": 34, "Greek": 400, "Cyrillic": 300, "Hangul": 11172,
              "Other": 100000}


def char_class(c):
    u = ord(c)
    if u < 0x80:
        if 0x30 <= u <= 0x39: return C["Digit"]
        if 0x41 <= u <= 0x5A: return C["Upper"]
        if 0x61 <= u <= 0x7A: return C["Lower"]
        if u == 0x20: return C["Space"]
        if 0x21 <= u <= 0x7E: return C["Punct"]
        return C["Other"]
    if 0xFF61 <= u <= 0xFF9F: return C["HalfKana"]
    if 0x3041 <= u <= 0x309F: return C["Hiragana"]
    if 0x30A0 <= u <= 0x30FF or 0x31F0 <= u <= 0x31FF: return C["Katakana"]
    if (0x3400 <= u <= 0x4DBF or 0x4E00 <= u <= 0x9FFF or 0xF900 <= u <= 0xFAFF or 0x20000 <= u <= 0x3FFFF
            or u == 0x3005):
        return C["Ideograph"]
    if 0xFF01 <= u <= 0xFF60 or 0xFFE0 <= u <= 0xFFEF: return C["FullWidth"]
    if 0x3000 <= u <= 0x303F or 0x2000 <= u <= 0x2BFF or 0x3200 <= u <= 0x33FF: return C["CjkSymbol"]
    if (0xC0 <= u <= 0x24F and u not in (0xD7, 0xF7)) or 0x250 <= u <= 0x2AF or 0x1E00 <= u <= 0x1EFF:
        return C["LatinLetter"]
    if 0xA0 <= u <= 0xBF or u in (0xD7, 0xF7): return C["LatinSign"]
    if 0x370 <= u <= 0x3FF or 0x1F00 <= u <= 0x1FFF: return C["Greek"]
    if 0x400 <= u <= 0x52F: return C["Cyrillic"]
    if 0xAC00 <= u <= 0xD7AF or 0x1100 <= u <= 0x11FF or 0x3130 <= u <= 0x318F: return C["Hangul"]
    return C["Other"]


def held_out(text):
    return hashlib.sha1(text.encode()).digest()[0] % 5 == 0


# Katakana as half-width katakana: what NFKC makes full-width, taken back;
# voiced and half-voiced ones as their kana and mark.
HALF = {}
for u in range(0xFF61, 0xFFA0):
    HALF[unicodedata.normalize("NFKC", chr(u))] = chr(u)
HALF["\u3099"], HALF["\u309A"] = "\uFF9E", "\uFF9F"


def half_width(katakana):
    out = []
    for c in unicodedata.normalize("NFD", katakana):
        if c not in HALF:
            return None
        out.append(HALF[c])
    return "".join(out)


ROMAJI = {}
for row, kana in [("a i u e o", "アイウエオ"), ("ka ki ku ke ko", "カキクケコ"), ("sa shi su se so", "サシスセソ"),
                  ("ta chi tsu te to", "タチツテト"), ("na ni nu ne no", "ナニヌネノ"), ("ha hi fu he ho", "ハヒフヘホ"),
                  ("ma mi mu me mo", "マミムメモ"), ("ya yu yo", "ヤユヨ"), ("ra ri ru re ro", "ラリルレロ"),
                  ("wa wo n", "ワヲン"), ("ga gi gu ge go", "ガギグゲゴ"), ("za ji zu ze zo", "ザジズゼゾ"),
                  ("da ji zu de do", "ダヂヅデド"), ("ba bi bu be bo", "バビブベボ"), ("pa pi pu pe po", "パピプペポ"),
                  ("vu", "ヴ")]:
    for r, k in zip(row.split(), kana):
        ROMAJI[k] = r
SMALL = {"ャ": "ya", "ュ": "yu", "ョ": "yo", "ァ": "a", "ィ": "i", "ゥ": "u", "ェ": "e", "ォ": "o"}


def romaji(katakana):
    out = ""
    double = False
    for c in katakana:
        if c == "ッ":
            double = True
            continue
        if c == "ー":
            continue
        if c in SMALL:
            if not out:
                return None
            base = out[:-1] if out[-2:] not in ("sh", "ch") or SMALL[c] in "aeiou" else out[:-1]
            if out.endswith(("shi", "chi", "ji")) and SMALL[c].startswith("y"):
                out = out[:-1] + SMALL[c][1]
            else:
                out = base + SMALL[c]
            continue
        if c not in ROMAJI:
            return None
        syllable = ROMAJI[c]
        if double:
            syllable = syllable[0] + syllable
            double = False
        out += syllable
    return out.capitalize() if out else None


def ipadic():
    """(kind, surface, reading) of the dictionary's names, places and
    organisations: kinds sei, mei, place, org."""
    entries = []
    for file, kind_of in [("Noun.name.csv", lambda f: {"姓": "sei", "名": "mei"}.get(f[7])),
                          ("Noun.place.csv", lambda f: "place"), ("Noun.org.csv", lambda f: "org")]:
        with open(os.path.join(IPADIC, file), encoding="euc-jp", errors="replace") as lines:
            for line in lines:
                f = line.rstrip("\n").split(",")
                kind = kind_of(f)
                if kind and len(f) > 11 and "\ufffd" not in line:
                    entries.append((kind, f[0], f[11]))
    return entries


def hunspell(code):
    base = "/usr/share/hunspell/" + HUNSPELL[code]
    encoding = "utf-8"
    with open(base + ".aff", "rb") as aff:
        for line in aff:
            if line.startswith(b"SET "):
                encoding = line.split()[1].decode()
    words = []
    with open(base + ".dic", encoding=encoding, errors="replace") as dic:
        next(dic)
        for line in dic:
            word = line.split("/")[0].split("\t")[0].strip()
            if word and all(c.isalpha() or c in "-'" for c in word) and "\ufffd" not in word:
                words.append(unicodedata.normalize("NFC", word))
    return words


def encodes_cp932(text):
    try:
        text.encode("cp932")
        return True
    except UnicodeEncodeError:
        return False


class Rows:
    """Rows of entry lists in the shapes organisers write."""

    def __init__(self, rng, japanese, others):
        self.r = rng
        self.ja = japanese
        self.clubs = japanese["place"] + japanese["org"]
        self.people = japanese["mei"] + japanese["sei"]
        self.others = others

    def ja_row(self):
        r, ja = self.r, self.ja
        sei, mei = r.choice(ja["sei"]), r.choice(ja["mei"])
        club = r.choice(self.clubs)
        club = (club[0], club[1] + r.choice(["", "", "", "OLC", "OC", "OL部", "クラブ"]), club[2])
        n = r.randrange(1, 2000)
        cls = r.choice(["M21A", "W21A", "M35", "W20", "ME", "WE", "M12", "Open", "N", "B"])
        shape = r.randrange(7)
        if shape == 0:
            return f"{n},{cls},{sei[1]} {mei[1]},{sei[2]} {mei[2]},{club[1]}"
        if shape == 1:
            rs, rm = romaji(sei[2]), romaji(mei[2])
            if rs and rm:
                return f"{n},{cls},{rm} {rs},{club[1]}" if r.randrange(2) else f"{n},{cls},{rs} {rm},{club[1]}"
            return f"{n},{cls},{sei[1]}{mei[1]},{club[1]}"
        if shape == 2:
            return f"{n},{cls},{mei[1]},{club[1]}"
        if shape == 3:
            hs, hm = half_width(sei[2]), half_width(mei[2])
            if hs and hm:
                return f"{n},{cls},{hs} {hm},{half_width(club[2]) or club[1]}"
            return f"{n},{cls},{sei[1]},{mei[1]}"
        if shape == 4:
            kana = half_width(r.choice(self.people)[2]) or "ｱ"
            return r.choice([f"{kana[:1]}組,{n}", f"{kana[:r.randrange(1, 4)]}組", f"{cls},{kana}{r.randrange(10)}",
                             f"{cls}{kana[:2]},{n}"])
        if shape == 5:
            return f"{n},{cls},{sei[1]}{mei[1]},{sei[2]}{mei[2]},{club[1]},{r.randrange(10, 80)}"
        return f"{n},{sei[1]},{cls},{r.randrange(100000, 999999)},{club[1]}"

    def other_row(self):
        r = self.r
        lang = r.choice(list(self.others))
        names_, words = self.others[lang]
        person = " ".join(r.choice(names_) for _ in range(r.randrange(1, 4)))
        club = " ".join(r.choice(r.choice((words, names_))) for _ in range(r.randrange(1, 4)))
        n = r.randrange(1, 2000)
        cls = r.choice(["M21A", "W21A", "M35", "W20", "ME", "WE", "H21", "D21", "Open"])
        return f"{n},{cls},{person},{club}" if r.randrange(3) else f"{n},{person},{cls},{club},{r.randrange(100000, 999999)}"


def weights(rows):
    k = len(CLASSES)
    bigram = [[0] * k for _ in range(k)]
    chars = {}
    kana = [[0.2] * 63 for _ in range(63)]
    for row in rows:
        prev = None
        pc = C["Edge"]
        for c in row:
            cc = char_class(c)
            bigram[pc][cc] += 1
            chars[c] = chars.get(c, 0) + 1
            if cc == C["HalfKana"] and prev is not None and char_class(prev) == C["HalfKana"]:
                kana[ord(prev) - 0xFF61][ord(c) - 0xFF61] += 1
            prev, pc = c, cc
        bigram[pc][C["Edge"]] += 1
    per_class = [0] * k
    singles = [0] * k
    seen = [0] * k
    for c, n in chars.items():
        per_class[char_class(c)] += n
        singles[char_class(c)] += n == 1
        seen[char_class(c)] += 1
    cn = lambda p: int(round(100 * math.log(p)))  # centinats
    # A change of class the rows drawn from never make keeps a share of its
    # own: the shapes of real lists are more than those drawn.
    # A class seldom seen (the signs of Latin-1) tells little of what
    # follows it: fifty imagined characters spread evenly over the classes.
    table = [[cn(0.98 * (v + 50 / k) / (sum(line) + 50) + 0.02 / k) for v in line] for line in bigram]
    kept = {}
    floor = []
    for cls, name in enumerate(CLASSES):
        unseen_mass = max(singles[cls], 1)
        total = per_class[cls] + unseen_mass
        floor.append(cn(unseen_mass / total / max(CLASS_SIZE[name] - seen[cls], 1)))
        for c, n in chars.items():
            if char_class(c) == cls and n >= 2:
                kept[c] = cn(n / total)
    kana_table = [[cn(v / sum(line)) for v in line] for line in kana]
    return table, floor, kept, kana_table, letter_pairs(rows)


def pair_side(c):
    """A side of a letter pair: the letter, or 0 for anything but a letter."""
    return c if char_class(c) in (C["Upper"], C["Lower"], C["LatinLetter"]) else "\0"


def letter_pairs(rows):
    """How much likelier than by chance each pair of a Latin letter beyond
    ASCII and its neighbour (a letter, or 0 for a word's edge) is, and how
    often each side is seen, to weigh a pair never seen."""
    pairs, left, right = {}, {}, {}
    total = 0
    for row in rows:
        for a, b in zip("\0" + row, row + "\0"):
            if C["LatinLetter"] not in (char_class(a), char_class(b)):
                continue
            a, b = pair_side(a), pair_side(b)
            pairs[(a, b)] = pairs.get((a, b), 0) + 1
            left[a] = left.get(a, 0) + 1
            right[b] = right.get(b, 0) + 1
            total += 1
    cn = lambda p: int(round(100 * math.log(p)))
    kept = {k: max(-400, min(400, cn(n * total / (left[k[0]] * right[k[1]])))) for k, n in pairs.items() if n >= 3}
    sides = {c: (cn(left.get(c, 0.5) / total), cn(right.get(c, 0.5) / total)) for c in set(left) | set(right)
             if left.get(c, 0) + right.get(c, 0) >= 20}
    return kept, sides, cn(1 / total)


def main():
    rng = random.Random(932)
    ja_all = ipadic()
    ja = {"sei": [], "mei": [], "place": [], "org": []}
    sample = []
    for kind, surface, reading in ja_all:
        if not encodes_cp932(surface + reading):
            continue
        if held_out(surface + reading):
            sample.append((kind, surface, reading))
        else:
            ja[kind].append((kind, surface, reading))
    others = {}
    other_sample = []
    for lang in HUNSPELL:
        words = hunspell(lang)
        caps = [w for w in words if w[:1].isupper()]
        train_names = [w for w in caps if not held_out(w)] or [w for w in words if not held_out(w)]
        train_words = [w for w in words if not held_out(w)]
        others[lang] = (train_names, train_words)
        beyond = lambda w: held_out(w) and any(ord(c) > 0x7F for c in w)
        test_names = sorted(set(w for w in caps if beyond(w)))
        test_words = sorted(set(w for w in words if beyond(w) and not w[:1].isupper()))
        rng.shuffle(test_names)
        rng.shuffle(test_words)
        other_sample += [(lang, w) for w in test_names[:250] + test_words[:150]]
    for lang, entries in HAND.items():
        train = [w for w in entries if not held_out(w)]
        others[lang] = (train, train)
        other_sample += [(lang, w) for w in entries if held_out(w)]
    rows = Rows(rng, ja, others)
    training = [rows.ja_row() for _ in range(300000)] + [rows.other_row() for _ in range(300000)]
    bigram, floor, kept, kana, (pairs, sides, once) = weights(training)

    with open(WEIGHTS, "w", encoding="utf-8") as out:
        out.write("// Generated by tools/list-encoding/build.py from mecab-ipadic's names, places and\n"
                  "// organisations, the hunspell dictionaries of %s and the names of\n"
                  "// tools/list-encoding/names.py, held-out entries left aside. Weights are natural\n"
                  "// logarithms of probabilities in hundredths. Do not edit.\n" % ", ".join(HUNSPELL))
        out.write("constexpr int ClassCount = %d;\n" % len(CLASSES))
        out.write("enum CharClass { %s };\n" % ", ".join(CLASSES))
        out.write("// log P(class of a character | class of the one before it); Edge is a line's edge.\n")
        out.write("constexpr short ClassWeights[ClassCount][ClassCount] = {\n")
        for line in bigram:
            out.write("    {%s},\n" % ", ".join(map(str, line)))
        out.write("};\n// log P(character | its class) for a character never seen in the text drawn from.\n")
        out.write("constexpr short UnseenWeights[ClassCount] = {%s};\n" % ", ".join(map(str, floor)))
        out.write("// log P(half-width katakana | the one before it), from FF61.\n")
        out.write("constexpr short KanaWeights[63][63] = {\n")
        for line in kana:
            out.write("    {%s},\n" % ",".join(map(str, line)))
        out.write("};\n// log P(character | its class), by code point.\n")
        out.write("struct CharWeight {\n    char32_t code;\n    short weight;\n};\n")
        out.write("constexpr CharWeight CharWeights[] = {\n")
        items = sorted(kept.items(), key=lambda kv: ord(kv[0]))
        for i in range(0, len(items), 8):
            out.write("    %s\n" % " ".join("{0x%X, %d}," % (ord(c), w) for c, w in items[i:i + 8]))
        out.write("};\n")
        out.write("// log(P(pair) / (P(first) P(second))) of a Latin letter beyond ASCII and its\n"
                  "// neighbour (0: anything but a letter), seen three times or more, by first then second.\n")
        out.write("struct PairWeight {\n    char32_t first;\n    char32_t second;\n    short weight;\n};\n")
        out.write("constexpr PairWeight PairWeights[] = {\n")
        items = sorted(pairs.items(), key=lambda kv: (ord(kv[0][0]), ord(kv[0][1])))
        for i in range(0, len(items), 6):
            out.write("    %s\n" % " ".join("{0x%X, 0x%X, %d}," % (ord(a), ord(b), w) for (a, b), w in items[i:i + 6]))
        out.write("};\n// log P of one pair among all those counted.\nconstexpr short PairOnce = %d;\n" % once)
        out.write("// log P(first) and log P(second) of each side of such pairs seen often enough.\n")
        out.write("struct SideWeight {\n    char32_t code;\n    short first;\n    short second;\n};\n")
        out.write("constexpr SideWeight SideWeights[] = {\n")
        items = sorted(sides.items(), key=lambda kv: ord(kv[0]))
        for i in range(0, len(items), 6):
            out.write("    %s\n" % " ".join("{0x%X, %d, %d}," % (ord(c), a, b) for c, (a, b) in items[i:i + 6]))
        out.write("};\n")
    os.makedirs(os.path.dirname(SAMPLE), exist_ok=True)
    rng.shuffle(sample)
    taken = {"sei": 1500, "mei": 1500, "place": 1500, "org": 800}
    with open(SAMPLE, "w", encoding="utf-8") as out:
        out.write("# Held-out entries of the dictionaries tools/list-encoding/build.py draws the list\n"
                  "# encoding weights from: kind, text and, for Japanese, the reading and its romaji.\n")
        for kind, surface, reading in sample:
            if taken[kind] > 0:
                taken[kind] -= 1
                out.write("%s\t%s\t%s\t%s\n" % (kind, surface, reading, romaji(reading) or ""))
        for lang, word in other_sample:
            out.write("%s\t%s\n" % (lang, word))
    print("weights: %d characters; sample: %d Japanese, %d other" % (len(kept), 5300, len(other_sample)))


if __name__ == "__main__":
    main()
