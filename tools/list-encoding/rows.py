"""Rows of entry lists as organisers write them, made of the entries of
name sources (sources.py): the names in the forms lists use (as written,
SURNAME in capitals, all capitals, initials), classes, clubs, readings."""
import unicodedata

# Katakana as half-width katakana: what NFKC makes full-width, taken back;
# voiced and half-voiced ones as their kana and mark.
HALF = {}
for _u in range(0xFF61, 0xFFA0):
    HALF[unicodedata.normalize("NFKC", chr(_u))] = chr(_u)
HALF["\u3099"], HALF["\u309A"] = "\uFF9E", "\uFF9F"


def half_width(katakana):
    out = []
    for c in unicodedata.normalize("NFD", katakana):
        if c not in HALF:
            return None
        out.append(HALF[c])
    return "".join(out)


def hiragana(katakana):
    return "".join(chr(ord(c) - 0x60) if 0x30A1 <= ord(c) <= 0x30F6 else c for c in katakana)


ROMAJI = {}
for _row, _kana in [("a i u e o", "アイウエオ"), ("ka ki ku ke ko", "カキクケコ"), ("sa shi su se so", "サシスセソ"),
                    ("ta chi tsu te to", "タチツテト"), ("na ni nu ne no", "ナニヌネノ"), ("ha hi fu he ho", "ハヒフヘホ"),
                    ("ma mi mu me mo", "マミムメモ"), ("ya yu yo", "ヤユヨ"), ("ra ri ru re ro", "ラリルレロ"),
                    ("wa wo n", "ワヲン"), ("ga gi gu ge go", "ガギグゲゴ"), ("za ji zu ze zo", "ザジズゼゾ"),
                    ("da ji zu de do", "ダヂヅデド"), ("ba bi bu be bo", "バビブベボ"), ("pa pi pu pe po", "パピプペポ"),
                    ("vu", "ヴ")]:
    for _r, _k in zip(_row.split(), _kana):
        ROMAJI[_k] = _r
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
            if out.endswith(("shi", "chi", "ji")) and SMALL[c].startswith("y"):
                out = out[:-1] + SMALL[c][1]
            else:
                out = out[:-1] + SMALL[c]
            continue
        if c not in ROMAJI:
            return None
        syllable = ROMAJI[c]
        if double:
            syllable = syllable[0] + syllable
            double = False
        out += syllable
    return out.capitalize() if out else None


def cased(text):
    """Whether the text's letters have capitals of their own."""
    return text.upper() != text.lower()


def initial(text):
    return text[:1].upper() + "."


def typographic(text):
    """The text with its apostrophes as a word processor writes them."""
    return text.replace("'", "\u2019")


def name_forms(given, family, family_first):
    """A name in the forms entry lists write it: as written (in the order of
    its language), SURNAME in capitals, all capitals, or an initial."""
    first, second = (family, given) if family_first else (given, family)
    forms = [f"{first} {second}"]
    if cased(given + family):
        forms += [f"{family.upper()} {given}", f"{given} {family.upper()}", f"{first.upper()} {second.upper()}",
                  f"{initial(given)} {family}", f"{family.upper()} {initial(given)}", f"{family} {given}"]
    else:
        forms += [f"{second} {first}", f"{first}{second}"]
    return forms


CLASSES = ["M21A", "W21A", "M21E", "W21E", "M35", "W35", "M20", "W20", "ME", "WE", "M12", "W12", "H21", "D21",
           "H45", "D45", "Open", "OPEN", "N", "B", "A", "MA", "WA", "MB", "WB", "Short", "Long", "Beginner"]
# Classes as lists of Romance languages number them: 1ª, 2º, 3°.
ORDINALS = ["ª", "º", "°"]
JA_CLASSES = ["男子A", "女子A", "男子B", "女子B", "一般", "初級", "中級", "上級", "ファミリー", "ﾌｧﾐﾘｰ", "ｼﾆｱ", "ｼﾞｭﾆｱ",
              "Ａクラス", "Ｂクラス", "ＭＥ", "ＷＥ", "Ｍ２１Ａ", "Ｗ２１Ａ", "小学生", "中学生", "高校生", "大学生", "一般男子",
              "一般女子", "ｵｰﾌﾟﾝ", "初心者", "体験", "ロング", "ミドル", "ｽﾌﾟﾘﾝﾄ"]
JA_CLUB_SUFFIXES = ["", "", "", "OLC", "OC", "OL部", "ＯＬＣ", "クラブ", "大学", "大学OLC", "高校", "オリエンテーリングクラブ",
                    "OLクラブ", "走友会", "山岳部"]
CLUB_SUFFIXES = ["", "", "", " OK", " OL", " IF", " SK", " OC", " Orienteering", " Orienteering Club", " SC", " TSV",
                 " ASK", " Club", " OLC", " KOS"]
HEADERS = ["ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属", "ID,Class,Name,Club",
           "ＩＤ,クラス,名前,所属", "クラス名,ポスト数,コース番号,表彰人数", "ID,Name,Club,Class,Card",
           "ＩＤ,クラス,スタート時間,Ｅカード番号,名前,所属,性別", "No,Name,Club,Class,Start"]


class Rows:
    """Rows of entry lists from entries: Japanese ones (with readings) and
    those of other languages, by language."""

    def __init__(self, rng, japanese, others, shares=None):
        self.r = rng
        self.ja = japanese      # kind -> [(text, reading)]
        self.others = others    # language -> kind -> [text]
        self.languages = sorted(others)
        # Languages drawn more often than the rest: those of many
        # characters need more text for each to be seen.
        self.shares = shares or {}

    def pick(self, pool):
        return pool[self.r.randrange(len(pool))]

    def start(self):
        return f"{self.r.randrange(9, 14)}:{self.r.randrange(60):02}:{self.r.randrange(0, 60, 15):02}"

    def number(self):
        return str(self.r.randrange(1, 3000))

    def ja_class(self):
        r = self.r
        shape = r.randrange(6)
        if shape == 0:
            return self.pick(JA_CLASSES)
        if shape == 1:
            kana = half_width(self.pick(self.ja["given"])[1]) or "ｱ"
            return self.pick([kana[:1] + "組", kana[:2] + str(r.randrange(1, 9)), "ﾁｰﾑ" + self.pick("ABCDE"),
                              self.pick("ABCDE") + "ｸﾗｽ", str(r.randrange(1, 9)) + "ｸﾞﾐ"])
        if shape == 2:
            return self.pick("一二三四五六") + "組"
        return self.pick(CLASSES)

    def ja_club(self):
        kind = "place" if self.r.randrange(3) else "org"
        club = self.pick(self.ja[kind])
        return club[0] + self.pick(JA_CLUB_SUFFIXES), club[1]

    def ja_name(self):
        """A Japanese name in one of the forms a list writes it, with its
        reading in the form the list writes that."""
        r = self.r
        family, given = self.pick(self.ja["family"]), self.pick(self.ja["given"])
        shape = r.randrange(8)
        if shape <= 2:
            name = family[0] + self.pick([" ", "", "　"]) + given[0]
            reading_form = self.pick([lambda t: t, hiragana, half_width])
            reading = [reading_form(family[1]), reading_form(given[1])]
            return name, " ".join(x for x in reading if x)
        if shape == 3:
            rf, rg = romaji(family[1]), romaji(given[1])
            if rf and rg:
                return self.pick(name_forms(rg, rf, r.randrange(2) == 0)), ""
            return family[0] + given[0], ""
        if shape == 4:
            hf, hg = half_width(family[1]), half_width(given[1])
            if hf and hg:
                return self.pick([f"{hf} {hg}", hg, f"{hf}{hg}"]), ""
            return given[0], ""
        if shape == 5:
            return given[0], ""
        if shape == 6:
            return self.pick([given[1], hiragana(given[1]), half_width(given[1]) or given[0]]), ""
        return family[0], self.pick([family[1], half_width(family[1]) or ""])

    def ja_row(self):
        r = self.r
        name, reading = self.ja_name()
        club, club_reading = self.ja_club()
        shape = r.randrange(8)
        if shape == 0:
            return ",".join([self.number(), self.ja_class(), self.start(), self.number(), name, reading,
                             str(r.randrange(8, 80)), club])
        if shape == 1:
            return ",".join([self.number(), self.ja_class(), name, club])
        if shape == 2:
            return ",".join([self.number(), name, reading, club, self.ja_class()])
        if shape == 3:
            return ",".join([self.ja_class(), str(r.randrange(3, 30)), str(r.randrange(1, 20)), str(r.randrange(0, 8))])
        if shape == 4:
            return ",".join([self.number(), self.ja_class(), self.start(), self.number(), name, club,
                             self.pick(["男", "女", "M", "F"])])
        if shape == 5:
            return ",".join([self.number(), name, self.pick([club, half_width(club_reading) or club]), self.ja_class()])
        if shape == 6:
            return self.pick(HEADERS)
        return ",".join([self.number(), self.ja_class(), name])

    @staticmethod
    def pool(kinds, *order):
        return next(kinds[kind] for kind in order if kinds.get(kind))

    def name_part(self, kinds, kind):
        """A given name or a surname of the language: from its names where a
        source lists enough, else a word of it written as a name."""
        if len(kinds.get(kind, ())) >= 50:
            return self.pick(kinds[kind])
        if len(kinds.get("place", ())) >= 300:
            return self.pick(kinds["place"])
        word = self.pick(self.pool(kinds, "word", "place", "org", "given", "family", "name"))
        return word[:1].upper() + word[1:]

    def other_name(self, lang):
        kinds = self.others[lang]
        if kinds.get("name") and (self.r.randrange(2) or not kinds.get("given")):
            return self.pick(kinds["name"])
        given = self.name_part(kinds, "given")
        family = self.name_part(kinds, "family")
        name = self.pick(name_forms(given, family, lang in ("hu", "zh", "ko", "ja", "vi") or self.r.randrange(4) == 0))
        return typographic(name) if self.r.randrange(3) == 0 else name

    def other_club(self, lang):
        kinds = self.others[lang]
        # A club is named after its place, or in words of its language.
        first = ("word", "place") if kinds.get("word") and self.r.randrange(3) == 0 else ("place", "org", "word")
        words = self.pool(kinds, *first, "family", "given", "name")
        club = " ".join(self.pick(words) for _ in range(self.r.randrange(1, 3)))
        if self.r.randrange(2):
            club = club[:1].upper() + club[1:]
        if self.r.randrange(4) == 0:
            club = club.upper()
        return club + self.pick(CLUB_SUFFIXES)

    def other_class(self, ordinals=True):
        if not ordinals or self.r.randrange(20):
            return self.pick(CLASSES)
        ordinal = f"{self.r.randrange(1, 6)}{self.pick(ORDINALS)}"
        return self.pick([ordinal, f"{self.pick(CLASSES)} {ordinal}", f"{ordinal} {self.pick(['Cat', 'Categoría', 'Div'])}"])

    def language(self):
        draw = self.r.random()
        for lang, share in sorted(self.shares.items()):
            if draw < share:
                return lang
            draw -= share
        return self.pick(self.languages)

    def other_row(self, lang=None, ordinals=True):
        r = self.r
        lang = lang or self.language()
        name = self.other_name(lang)
        club = self.other_club(lang)
        shape = r.randrange(5)
        if shape == 0:
            return ",".join([self.number(), self.other_class(ordinals), self.start(), self.number(), name, "",
                             str(r.randrange(8, 80)), club])
        if shape == 1:
            return ",".join([self.number(), self.other_class(ordinals), name, club])
        if shape == 2:
            return ",".join([self.number(), name, club, self.other_class(ordinals), self.number()])
        if shape == 3:
            return ",".join([self.number(), name, self.other_class(ordinals)])
        return ",".join([self.number(), self.other_class(ordinals), name, club, self.pick(["M", "F", "H", "D"])])
