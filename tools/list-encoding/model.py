"""The model by which a list's line is weighed as the text of an entry list,
drawn by build.py and read by the list reader (common/ListEncoding.cpp),
which must weigh a line exactly as weigh() here does: the character classes,
the case folding of letter pairs and every table come from this file.

A line's weight is the natural logarithm of its likelihood, in hundredths:
each character weighed by its class after the class before it, by how often
it is written among its class (a half-width katakana after another by how
often it follows that one in Japanese readings), and a letter of a script
beyond ASCII by how much likelier than by chance it stands beside its
neighbours."""
import math
import unicodedata

CLASSES = ["Edge", "Digit", "Upper", "Lower", "Space", "Punct", "HalfKana", "Hiragana", "Katakana",
           "Ideograph", "Hanzi", "FullWidth", "CjkSymbol", "LatinUpper", "LatinLower", "LatinSign", "Mark",
           "GreekUpper", "GreekLower", "CyrillicUpper", "CyrillicLower", "ArmenianUpper", "ArmenianLower",
           "Hebrew", "Arabic", "OtherTwoByte", "Indic", "Thai", "Georgian", "Hangul", "Other"]
C = {name: n for n, name in enumerate(CLASSES)}

# How many characters each class holds, for the share of those never seen.
CLASS_SIZE = {"Edge": 1, "Digit": 10, "Upper": 26, "Lower": 26, "Space": 1, "Punct": 33, "HalfKana": 63,
              "Hiragana": 93, "Katakana": 112, "Ideograph": 12000, "Hanzi": 80000, "FullWidth": 110, "CjkSymbol": 4000,
              "LatinUpper": 700, "LatinLower": 900, "LatinSign": 34, "Mark": 200, "GreekUpper": 150,
              "GreekLower": 250, "CyrillicUpper": 150, "CyrillicLower": 150, "ArmenianUpper": 38,
              "ArmenianLower": 40, "Hebrew": 90, "Arabic": 600, "OtherTwoByte": 300, "Indic": 1200,
              "Thai": 90, "Georgian": 130, "Hangul": 11172, "Other": 100000}

# Letters of the scripts whose two-byte UTF-8 forms read as code page 932
# too: each is weighed with its neighbours as a pair.
PAIR_CLASSES = {C[n] for n in ("LatinUpper", "LatinLower", "Mark", "GreekUpper", "GreekLower", "CyrillicUpper",
                               "CyrillicLower", "ArmenianUpper", "ArmenianLower", "Hebrew", "Arabic",
                               "OtherTwoByte")}
LETTER_CLASSES = PAIR_CLASSES | {C["Upper"], C["Lower"]}


def _in_cp932(u):
    try:
        chr(u).encode("cp932")
        return True
    except UnicodeEncodeError:
        return False


def _cased(u, upper, lower):
    return C[upper] if unicodedata.category(chr(u)) in ("Lu", "Lt") else C[lower]


def _class_of(u):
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
        # A Chinese character that code page 932 lacks is written in
        # Chinese alone, never in a code page 932 list.
        return C["Ideograph"] if _in_cp932(u) else C["Hanzi"]
    if 0xFF01 <= u <= 0xFF60 or 0xFFE0 <= u <= 0xFFEF: return C["FullWidth"]
    if 0x3000 <= u <= 0x303F or 0x2000 <= u <= 0x2BFF or 0x3200 <= u <= 0x33FF: return C["CjkSymbol"]
    if 0xA0 <= u <= 0xBF or u in (0xD7, 0xF7): return C["LatinSign"]
    if (0xC0 <= u <= 0x2AF or 0x1E00 <= u <= 0x1EFF or 0x2C60 <= u <= 0x2C7F or 0xA720 <= u <= 0xA7FF
            or 0xAB30 <= u <= 0xAB6F):
        return _cased(u, "LatinUpper", "LatinLower")
    if 0x2B0 <= u <= 0x36F or 0x1AB0 <= u <= 0x1AFF or 0x1DC0 <= u <= 0x1DFF: return C["Mark"]
    if 0x370 <= u <= 0x3FF or 0x1F00 <= u <= 0x1FFF: return _cased(u, "GreekUpper", "GreekLower")
    if 0x400 <= u <= 0x52F or 0x1C80 <= u <= 0x1C8F or 0x2DE0 <= u <= 0x2DFF or 0xA640 <= u <= 0xA69F:
        return _cased(u, "CyrillicUpper", "CyrillicLower")
    if 0x530 <= u <= 0x58F or 0xFB13 <= u <= 0xFB17: return _cased(u, "ArmenianUpper", "ArmenianLower")
    if 0x590 <= u <= 0x5FF or 0xFB1D <= u <= 0xFB4F: return C["Hebrew"]
    if (0x600 <= u <= 0x6FF or 0x750 <= u <= 0x77F or 0x870 <= u <= 0x8FF or 0xFB50 <= u <= 0xFDFF
            or 0xFE70 <= u <= 0xFEFF):
        return C["Arabic"]
    if 0x700 <= u <= 0x86F: return C["OtherTwoByte"]
    if 0x900 <= u <= 0xDFF: return C["Indic"]
    if 0xE00 <= u <= 0xE7F: return C["Thai"]
    if 0x10A0 <= u <= 0x10FF or 0x1C90 <= u <= 0x1CBF or 0x2D00 <= u <= 0x2D2F: return C["Georgian"]
    if 0xAC00 <= u <= 0xD7AF or 0x1100 <= u <= 0x11FF or 0x3130 <= u <= 0x318F or 0xA960 <= u <= 0xA97F:
        return C["Hangul"]
    return C["Other"]


def class_ranges():
    """The classes of every code point as runs: (first code point, class)."""
    runs = []
    for u in range(0x110000):
        cls = _class_of(u)
        if not runs or runs[-1][1] != cls:
            runs.append((u, cls))
    return runs


_ASCII = [_class_of(u) for u in range(0x80)]
_CACHE = {}


def char_class(c):
    u = ord(c)
    if u < 0x80:
        return _ASCII[u]
    cls = _CACHE.get(u)
    if cls is None:
        cls = _CACHE[u] = _class_of(u)
    return cls


def fold_table():
    """The letters of the pair scripts whose lower case is another single
    character: a letter pair is counted and weighed in lower case, so that a
    name in capitals is weighed by the pairs of its written form."""
    table = {}
    for u in range(0x80, 0x10000):
        if _class_of(u) not in PAIR_CLASSES:
            continue
        lower = chr(u).lower()
        if len(lower) == 1 and lower != chr(u) and _class_of(ord(lower)) in PAIR_CLASSES:
            table[u] = ord(lower)
    return table


_FOLD = None


def fold(c):
    global _FOLD
    if _FOLD is None:
        _FOLD = fold_table()
    u = ord(c)
    if 0x41 <= u <= 0x5A:
        return chr(u + 0x20)
    return chr(_FOLD.get(u, u))


def pair_side(c):
    """A side of a letter pair: the letter in lower case, or NUL for
    anything but a letter."""
    return fold(c) if char_class(c) in LETTER_CLASSES else "\0"


def cn(p):
    """A probability as a weight: its natural logarithm in hundredths."""
    return int(round(100 * math.log(p)))


class Weights:
    """The tables a line is weighed by."""

    def __init__(self, classes, unseen, chars, kana, pairs, sides, pair_once, lone):
        self.classes = classes      # [the class two before][the class before][class]
        self.unseen = unseen        # [class]
        self.chars = chars          # {char: weight}
        self.kana = kana            # [before - FF61][kana - FF61]
        self.pairs = pairs          # {(first, second): weight}, folded
        self.sides = sides          # {char: (as first, as second)}, folded
        self.pair_once = pair_once
        self.lone = lone            # [class]

    @staticmethod
    def draw(rows):
        k = len(CLASSES)
        bigram = [[0] * k for _ in range(k)]
        trigram = [[[0] * k for _ in range(k)] for _ in range(k)]
        chars = {}
        kana = [[0.2] * 63 for _ in range(63)]
        for row in rows:
            prev = None
            p2 = pc = C["Edge"]
            for c in row + "\n":
                cc = char_class(c) if c != "\n" else C["Edge"]
                bigram[pc][cc] += 1
                trigram[p2][pc][cc] += 1
                if c == "\n":
                    break
                chars[c] = chars.get(c, 0) + 1
                if cc == C["HalfKana"] and pc == C["HalfKana"]:
                    kana[ord(prev) - 0xFF61][ord(c) - 0xFF61] += 1
                prev, p2, pc = c, pc, cc
        per_class = [0] * k
        singles = [0] * k
        seen = [0] * k
        for c, n in chars.items():
            per_class[char_class(c)] += n
            singles[char_class(c)] += n == 1
            seen[char_class(c)] += 1
        # A change of class the rows drawn from never make keeps a small
        # share of its own, and a class seldom seen tells little of what
        # follows it: fifty imagined characters spread evenly over the
        # classes. A class after the two before it is weighed by how often
        # it follows them, leaning on how often it follows the one before
        # where the two were seldom seen together.
        pair_share = [[0.995 * (v + 50 / k) / (sum(line) + 50) + 0.005 / k for v in line] for line in bigram]
        lean = 20
        table = [[[cn((trigram[a][b][c] + lean * pair_share[b][c]) / (sum(trigram[a][b]) + lean)) for c in range(k)]
                  for b in range(k)] for a in range(k)]
        kept = {}
        unseen = []
        for cls, name in enumerate(CLASSES):
            unseen_mass = max(singles[cls], 1)
            total = per_class[cls] + unseen_mass
            unseen.append(cn(unseen_mass / total / max(CLASS_SIZE[name] - seen[cls], 1)))
            for c, n in chars.items():
                if char_class(c) == cls and n >= 2:
                    kept[c] = cn(n / total)
        kana_table = [[cn(v / sum(line)) for v in line] for line in kana]
        pairs, sides, once = Weights._letter_pairs(rows)
        return Weights(table, unseen, kept, kana_table, pairs, sides, once, Weights._lone_letters(rows))

    @staticmethod
    def _lone_letters(rows):
        """How much likelier than its pairs say a letter of a pair script is
        a word of its own: seldom, but for initials. A pair weighs a letter
        at a word's start and at its end apart, as if the two were
        independent."""
        k = len(CLASSES)
        letters, initial, final, lone = [0] * k, [0] * k, [0] * k, [0] * k
        for row in rows:
            classes = [char_class(c) for c in row]
            for i, cls in enumerate(classes):
                if cls not in PAIR_CLASSES:
                    continue
                starts = i == 0 or classes[i - 1] not in LETTER_CLASSES
                ends = i == len(classes) - 1 or classes[i + 1] not in LETTER_CLASSES
                letters[cls] += 1
                initial[cls] += starts
                final[cls] += ends
                lone[cls] += starts and ends
        return [cn((lone[c] + 0.5) * (letters[c] + 1) / ((initial[c] + 0.5) * (final[c] + 0.5)))
                if c in PAIR_CLASSES else 0 for c in range(k)]

    @staticmethod
    def _letter_pairs(rows):
        """How much likelier than by chance each pair of a letter of the pair
        scripts and its neighbour (a letter, or NUL for a word's edge) is, and
        how often each side is seen, to weigh a pair never seen."""
        pairs, left, right = {}, {}, {}
        total = 0
        for row in rows:
            for a, b in zip("\0" + row, row + "\0"):
                if char_class(a) not in PAIR_CLASSES and char_class(b) not in PAIR_CLASSES:
                    continue
                a, b = pair_side(a), pair_side(b)
                pairs[(a, b)] = pairs.get((a, b), 0) + 1
                left[a] = left.get(a, 0) + 1
                right[b] = right.get(b, 0) + 1
                total += 1
        kept = {p: max(-400, min(400, cn(n * total / (left[p[0]] * right[p[1]])))) for p, n in pairs.items() if n >= 3}
        sides = {c: (cn(left.get(c, 0.5) / total), cn(right.get(c, 0.5) / total)) for c in set(left) | set(right)
                 if left.get(c, 0) + right.get(c, 0) >= 20}
        return kept, sides, cn(1 / total)

    def pair(self, a, b):
        found = self.pairs.get((a, b))
        if found is not None:
            return found
        sa, sb = self.sides.get(a), self.sides.get(b)
        if sa is None or sb is None:
            return 0
        # Half a count of a pair never seen, against chance.
        return max(-400, min(0, -69 + self.pair_once - sa[0] - sb[1]))

    def weigh(self, text):
        weight = 0
        before2 = before = C["Edge"]
        last = "\0"
        run = 0  # letters in the word so far
        for c in text:
            cls = char_class(c)
            if cls not in LETTER_CLASSES and run == 1 and before in PAIR_CLASSES:
                weight += self.lone[before]
            run = run + 1 if cls in LETTER_CLASSES else 0
            weight += self.classes[before2][before][cls]
            if cls == C["HalfKana"] and before == C["HalfKana"]:
                weight += self.kana[ord(last) - 0xFF61][ord(c) - 0xFF61]
            else:
                weight += self.chars.get(c, self.unseen[cls])
            if cls in PAIR_CLASSES or before in PAIR_CLASSES:
                weight += self.pair(pair_side(last), pair_side(c))
            before2, before = before, cls
            last = c
        if before in PAIR_CLASSES:
            weight += self.pair(pair_side(last), "\0") + (self.lone[before] if run == 1 else 0)
        return weight + self.classes[before2][before][C["Edge"]]
