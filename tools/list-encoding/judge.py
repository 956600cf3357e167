"""The judgement of a list's encoding as the list reader makes it
(common/ListEncoding.cpp), for build.py to set the judgement's settings on
lists of sources the weights were not drawn from and to report them."""
import model

MARK = b"\xef\xbb\xbf"
NONE = None  # a reading the bytes lack


def text_lines(data):
    """The lines of a list's bytes where the reader cuts them: a file's
    line ends are decided at the end of its first line."""
    text = data.decode("latin-1")
    kind = "crlf"
    for i, ch in enumerate(text):
        if ch == "\n":
            kind = "lf"
            break
        if ch != "\r":
            continue
        j = i + 1
        while j < len(text) and text[j] == "\r":
            j += 1
        if j < len(text) and text[j] == "\n":
            kind = "crlf"
        else:
            kind = "crlf" if "\n" in text[j:] else "cr"
        break
    if kind == "lf":
        lines = text.replace("\r\r\n", "\n").replace("\r\n", "\n").split("\n")
    elif kind == "cr":
        lines = text.split("\r")
    else:
        text = text.replace("\r\r\n", "\r\n")
        tail = text.rfind("\r\n")
        tail = tail + 2 if tail >= 0 else 0
        lines = (text[:tail - 2].split("\r\n") if tail > 0 else []) + text[tail:].split("\n")
    return [line.encode("latin-1") for line in lines]


def cp932_text(data):
    try:
        text = data.decode("cp932")
    except UnicodeDecodeError:
        return NONE
    for ch in text:
        u = ord(ch)
        if 0x80 <= u <= 0xA0 or 0xE000 <= u <= 0xF8FF:
            return NONE
    return text


def utf8_text(data):
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return NONE


class Settings:
    def __init__(self, ask, sure, utf8_prior, joined_prior, part=0):
        self.ask = ask                  # a line this much likelier UTF-8 keeps the list from being read
        self.sure = sure                # the winning reading must lead every other by this
        self.utf8_prior = utf8_prior    # a list written in UTF-8 against code page 932
        self.joined_prior = joined_prior  # a list joined of two encodings against one written whole
        self.part = part                # lines that read both ways decide a part alone only leaning this far


class Judgement:
    def __init__(self, verdict, readings=(), leans=()):
        self.verdict = verdict      # "cp932", "utf8", "joined", "unsure", "mixed"
        self.readings = list(readings)  # [(kind, second_from, utf8_first)], likelier first
        self.leans = list(leans)


INF = float("inf")


class Lean:
    """A line's lean towards UTF-8: how much likelier its UTF-8 reading is
    than its code page 932 one (infinite where it has one reading alone),
    whether its UTF-8 reading holds a sign no name holds (which the weights
    cannot tell), and whether each character of it beyond ASCII is a letter
    of a word of three letters or of five bytes or more (which no field of
    two code page 932 characters reads as)."""

    def __init__(self, number, lean, unseen=False, worded=False):
        self.number, self.lean, self.unseen, self.worded = number, lean, unseen, worded

    def __getitem__(self, i):
        return (self.number, self.lean)[i]


WORD_CLASSES = model.LETTER_CLASSES | {model.C[n] for n in ("Hiragana", "Katakana", "Ideograph", "Hanzi", "Hangul",
                                                              "Thai", "Georgian", "Indic")}


# The letters of two letters in one (Ǆ ... ǌ, Ǳ, ǲ, ǳ), kept for old
# encodings: no keyboard writes them, names write the two letters.
DIGRAPHS = {chr(u) for u in range(0x1C4, 0x1CD)} | {chr(u) for u in range(0x1F1, 0x1F4)}


def unseen_sign(text):
    """Whether the text holds what no name or class holds where it stands:
    the weights, drawn from names, cannot tell its line. Lists hold the
    ordinal indicators and the degree sign written for one after a number
    (1ª, 2º, 3°) and the middle dot of Catalan between letters (Col·legi),
    never another sign of Latin-1 or a letter of two letters in one."""
    padded = "\0" + text + "\0"
    for i in range(1, len(padded) - 1):
        c = padded[i]
        if c in DIGRAPHS:
            return True
        if model.char_class(c) != model.C["LatinSign"]:
            continue
        before, after = model.char_class(padded[i - 1]), model.char_class(padded[i + 1])
        if c in "\u00aa\u00ba\u00b0" and before == model.C["Digit"]:
            continue
        if c == "\u00b7" and before in model.LETTER_CLASSES and after in model.LETTER_CLASSES:
            continue
        return True
    return False


# Signs written inside a word: hyphens and dashes, apostrophes, the middle
# dot of Catalan.
INNER = {chr(u) for u in range(0x2010, 0x2016)} | {"\u2018", "\u2019", "\u00b7"}


def worded(text):
    """Whether every character of the text beyond ASCII is a letter of a word
    of three letters or of five UTF-8 bytes or more, or a sign inside such a
    word."""
    letters = size = 0
    beyond = False  # the word so far holds a character beyond ASCII
    padded = "\0" + text + "\0"
    for i in range(1, len(padded)):
        c = padded[i]
        inner = (c in INNER and model.char_class(padded[i - 1]) in WORD_CLASSES
                 and model.char_class(padded[i + 1] if i + 1 < len(padded) else "\0") in WORD_CLASSES)
        if model.char_class(c) in WORD_CLASSES or inner:
            letters += 0 if inner else 1
            size += len(c.encode())
            beyond = beyond or ord(c) > 0x7F
            continue
        if ord(c) > 0x7F or (beyond and letters < 3 and size < 5):
            return False
        letters, size, beyond = 0, 0, False
    return True


def leans_of(weights, data):
    """The lean of each line with bytes beyond ASCII that reads in either
    encoding."""
    out = []
    for n, line in enumerate(text_lines(data), 1):
        if all(b < 0x80 for b in line):
            continue
        if line.startswith(MARK):
            out.append(Lean(n, INF))
            continue
        u, c = utf8_text(line), cp932_text(line)
        if u is NONE and c is NONE:
            continue
        if u is NONE:
            out.append(Lean(n, -INF))
        elif c is NONE:
            out.append(Lean(n, INF))
        else:
            out.append(Lean(n, weights.weigh(u) - weights.weigh(c), unseen_sign(u), worded(u)))
    return out


def judge(weights, settings, data):
    if data.startswith(b"\xff\xfe"):
        return Judgement("cp932")
    return decide(leans_of(weights, data), settings)


def decisive(leans, reading, sure, part):
    """Whether each part of the reading is sure of its encoding: it holds a
    line that leans its way further than any two characters of code page 932
    do (a line only its encoding reads among them), a line of words that
    leans its way by the sure margin, or two lines that each lean its way by
    the sure margin. A list is never refused as UTF-8 on the few characters
    of one field, nor cut in two."""
    kind, second_from, utf8_first = reading[:3]
    if kind == "utf8":
        utf8, cp932 = list(leans), None
    else:
        first = [lean for lean in leans if lean.number < second_from]
        second = [lean for lean in leans if lean.number >= second_from]
        utf8, cp932 = (first, second) if utf8_first else (second, first)

    def sure_of(part_leans, sign):
        if sum(1 for lean in part_leans if sign * lean.lean >= sure) >= 2:
            return True
        return any(sign * lean.lean >= part or (sign > 0 and lean.worded and lean.lean >= sure) for lean in part_leans)

    return sure_of(utf8, 1) and (cp932 is None or sure_of(cp932, -1))


def decide(leans, settings, every=False):
    """The list read as code page 932 without a word where no line of it is
    likelier UTF-8 by the ask margin and none holds a sign the weights
    cannot tell; else the likeliest reading of the list (code page 932,
    UTF-8, or two parts joined at a line, each in its own encoding) where it
    leads every other by the sure margin and each of its parts is sure of
    its encoding, and where not, the readings likely enough for the
    operator to choose from."""
    if not every and all(lean.lean < settings.ask and not lean.unseen for lean in leans):
        return Judgement("cp932", leans=leans)
    # A line one encoding cannot read goes with the other in every reading
    # that can be, so only the lines that read both ways tell readings apart.
    finite_total = sum(lean.lean for lean in leans if abs(lean.lean) != INF)
    candidates = []
    if all(lean.lean != INF for lean in leans):
        candidates.append(("cp932", 0, False, 0))
    if all(lean.lean != -INF for lean in leans):
        candidates.append(("utf8", 0, False, finite_total - settings.utf8_prior))
    suffix = [None] * len(leans)
    utf8_after = cp932_after = True
    for k in range(len(leans) - 1, -1, -1):
        utf8_after = utf8_after and leans[k].lean != -INF
        cp932_after = cp932_after and leans[k].lean != INF
        suffix[k] = (utf8_after, cp932_after)
    utf8_before = cp932_before = True
    before = 0
    for k in range(1, len(leans)):
        lean = leans[k - 1].lean
        utf8_before = utf8_before and lean != -INF
        cp932_before = cp932_before and lean != INF
        if abs(lean) != INF:
            before += lean
        second_from = leans[k].number
        if utf8_before and suffix[k][1]:
            candidates.append(("joined", second_from, True, before - settings.joined_prior))
        if cp932_before and suffix[k][0]:
            candidates.append(("joined", second_from, False, finite_total - before - settings.joined_prior))
    if every:
        return candidates
    if not candidates:
        return Judgement("mixed", leans=leans)
    candidates.sort(key=lambda c: -c[3])
    best = candidates[0]
    lead = best[3] - candidates[1][3] if len(candidates) > 1 else INF
    if best[0] != "cp932" and lead >= settings.sure and decisive(leans, best, settings.sure, settings.part):
        return Judgement(best[0], [best[:3]], leans)
    offered = [c for c in candidates if c[0] != "joined" or c[3] > best[3] - settings.sure][:3]
    if not any(c[0] == "cp932" for c in offered):
        offered += [c for c in candidates if c[0] == "cp932"]
    return Judgement("unsure", [c[:3] for c in offered], leans)
