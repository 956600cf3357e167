"""The name sources of a Debian machine, each read into entries: (language,
kind, text, reading), the kind one of given, family, place, org or word, the
reading a Japanese entry's in katakana (else empty).

Every source is a package made apart from the others, so that the weights
drawn from some can be measured on the rest."""
import glob
import hashlib
import importlib
import os
import pkgutil
import re
import subprocess
import unicodedata
import xml.etree.ElementTree as ElementTree


def _nfc(text):
    return unicodedata.normalize("NFC", text.strip())


def _good(text):
    return bool(text) and "\ufffd" not in text and not any(unicodedata.category(c) == "Cc" for c in text) \
        and not any(c in ",;|\"" for c in text)


def _entries(lang, kind, texts, reading=""):
    out = []
    for text in texts:
        text = _nfc(text)
        if _good(text):
            out.append((lang, kind, text, reading))
    return out


def _kind_of_attribute(name):
    name = name.lower()
    if "first_name" in name or "firstname" in name or name in ("first_names", "male_first_name", "female_first_name"):
        return "given"
    if "last_name" in name or "lastname" in name or "surname" in name:
        return "family"
    if "city" in name or "street_name" in name or "state" in name or "province" in name or "region" in name \
            or "district" in name or "town" in name or "village" in name or "country" in name:
        return "place"
    if "company" in name:
        return "org"
    return None


def python_faker():
    """The person and address providers of python3-fake-factory."""
    import faker.providers.address as addresses
    import faker.providers.person as persons
    out = []
    for package, kind_default in ((persons, None), (addresses, "place")):
        for info in sorted(pkgutil.iter_modules(package.__path__), key=lambda m: m.name):
            module = importlib.import_module(package.__name__ + "." + info.name)
            provider = getattr(module, "Provider", None)
            if provider is None:
                continue
            lang = info.name.split("_")[0]
            for attribute in sorted(vars(provider)):
                kind = _kind_of_attribute(attribute)
                if kind is None or (kind_default == "place" and kind != "place"):
                    continue
                value = getattr(provider, attribute)
                if isinstance(value, dict):
                    value = list(value)
                if not isinstance(value, (list, tuple)) or not all(isinstance(v, str) for v in value):
                    continue
                out += _entries(lang, kind, [v for v in value if "{" not in v and "#" not in v])
    return out


_PHP_ARRAY = re.compile(r"\$(\w+)\s*=\s*(?:array\(|\[)(.*?)(?:\)|\]);", re.S)
_PHP_STRING = re.compile(r"'((?:[^'\\]|\\.)*)'")


def php_faker():
    """The person and address providers of php-faker."""
    out = []
    for path in sorted(glob.glob("/usr/share/php/Faker/Provider/*/Person.php")
                       + glob.glob("/usr/share/php/Faker/Provider/*/Address.php")):
        lang = os.path.basename(os.path.dirname(path)).split("_")[0]
        with open(path, encoding="utf-8") as source:
            text = source.read()
        for name, body in _PHP_ARRAY.findall(text):
            kind = _kind_of_attribute(re.sub(r"([a-z])([A-Z])", r"\1_\2", name))
            if kind is None:
                continue
            values = [v.replace("\\'", "'") for v in _PHP_STRING.findall(body)]
            out += _entries(lang, kind, [v for v in values if "{" not in v and "#" not in v])
    return out


def ruby_faker():
    """The name and address lists of ruby-faker's locales."""
    import yaml
    out = []
    for path in sorted(glob.glob("/usr/share/rubygems-integration/all/gems/faker-*/lib/locales/*.yml")):
        lang = os.path.basename(path)[:-4].split("-")[0]
        with open(path, encoding="utf-8") as source:
            data = yaml.safe_load(source)
        root = next(iter(data.values()), {}).get("faker", {}) if isinstance(data, dict) else {}
        for section, kinds in (("name", None), ("address", "place")):
            for key, value in sorted((root.get(section) or {}).items()):
                kind = _kind_of_attribute(key)
                if kind is None or (kinds == "place" and kind != "place"):
                    continue
                if isinstance(value, list):
                    flat = [v for v in value if isinstance(v, str) and "#" not in v and "{" not in v]
                    out += _entries(lang, kind, flat)
    return out


def ffaker():
    """The name and address lists of ruby-ffaker."""
    out = []
    base = glob.glob("/usr/share/rubygems-integration/all/gems/ffaker-*/lib/ffaker/data")
    for folder in sorted(glob.glob(base[0] + "/name_*") + glob.glob(base[0] + "/address_*")) if base else []:
        lang = os.path.basename(folder).split("_", 1)[1]
        for path in sorted(glob.glob(folder + "/*")):
            kind = _kind_of_attribute(os.path.basename(path))
            if kind is None:
                continue
            with open(path, encoding="utf-8", errors="replace") as source:
                out += _entries(lang, kind, [line for line in source if "#" not in line])
    return out


def _to_katakana(hiragana):
    return "".join(chr(ord(c) + 0x60) if 0x3041 <= ord(c) <= 0x3096 else c for c in hiragana)


def skk(name, kind):
    """An SKK dictionary of names or places: each word with its reading."""
    out = []
    with open("/usr/share/skk/SKK-JISYO." + name, encoding="euc-jp", errors="replace") as source:
        for line in source:
            if line.startswith(";") or " /" not in line:
                continue
            reading, words = line.rstrip("\n").split(" /", 1)
            if not re.fullmatch(r"[\u3041-\u309f\u30fc]+", reading):
                continue
            for word in words.strip("/").split("/"):
                word = word.split(";")[0]
                entry_kind = kind
                if kind == "name":
                    entry_kind = "family" if "姓" in words else "given"
                out += _entries("ja", entry_kind, [word], _to_katakana(reading))
    return out


def ipadic():
    """mecab-ipadic's names, places and organisations with their readings."""
    out = []
    folder = "/usr/share/mecab/dic/ipadic"
    for file, kind_of in [("Noun.name.csv", lambda f: {"姓": "family", "名": "given"}.get(f[7])),
                          ("Noun.place.csv", lambda f: "place"), ("Noun.org.csv", lambda f: "org")]:
        with open(os.path.join(folder, file), encoding="euc-jp", errors="replace") as lines:
            for line in lines:
                f = line.rstrip("\n").split(",")
                kind = kind_of(f)
                if kind and len(f) > 11:
                    out += _entries("ja", kind, [f[0]], f[11])
    return out


def unidic():
    """unidic-mecab's person and place names with their readings."""
    out = []
    with open("/usr/share/mecab/dic/unidic/lex_3_1.csv", encoding="utf-8", errors="replace") as lines:
        for line in lines:
            f = line.rstrip("\n").split(",")
            if len(f) < 12 or f[5] != "固有名詞":
                continue
            kind = {"姓": "family", "名": "given"}.get(f[7]) if f[6] == "人名" else "place" if f[6] == "地名" else None
            if kind:
                out += _entries("ja", kind, [f[0]], f[10])
    return out


def _sample(texts, most):
    """At most so many of the texts, the same ones at every run."""
    texts = sorted(set(texts))
    if len(texts) <= most:
        return texts
    return sorted(texts, key=lambda t: hashlib.sha1(t.encode()).digest())[:most]


def jieba():
    """The person, place and organisation names of python3-jieba's
    dictionary, said often enough to be names, and its other words said
    most."""
    out = []
    words = []
    with open("/usr/lib/python3/dist-packages/jieba/dict.txt", encoding="utf-8") as lines:
        for line in lines:
            word, count, tag = (line.split() + ["", ""])[:3]
            kind = {"nr": "name", "ns": "place", "nt": "org"}.get(tag)
            if kind and count.isdigit() and int(count) >= 5:
                out += _entries("zh", kind, [word])
            elif count.isdigit():
                words.append((int(count), word))
    # The words said most, as names and clubs are made of them.
    words.sort(key=lambda counted: (-counted[0], counted[1]))
    return out + _entries("zh", "word", [word for _, word in words[:60000]])


def friso():
    """The Chinese surnames, given names, places and organisations of
    friso-dict."""
    out = []
    for file, kind in (("lex-lname.lex", "family"), ("lex-dname-1.lex", "given"), ("lex-dname-2.lex", "given"),
                       ("lex-cn-place.lex", "place"), ("lex-company.lex", "org"), ("lex-org.lex", "org")):
        path = "/usr/share/friso/dict/UTF-8/" + file
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as lines:
            out += _entries("zh", kind, [line.split("/")[0] for line in lines if not line.startswith("#")])
    return out


def _dic_stems(path, encoding):
    """The stems of a hunspell dictionary with their affix flags."""
    stems = []
    with open(path, encoding=encoding, errors="replace") as dic:
        next(dic, None)
        for line in dic:
            line = line.split("\t")[0].strip()
            word = line.split("/")[0]
            if word and all(c.isalpha() or c in "-'" for c in word):
                stems.append(line)
    return stems


def _forms(aff, stems, encoding):
    """The words of the stems with their affixes, as unmunch (hunspell-tools)
    writes them out: names and words are written inflected."""
    import tempfile
    with tempfile.NamedTemporaryFile("w", suffix=".dic", encoding=encoding, errors="replace", delete=False) as dic:
        dic.write(f"{len(stems)}\n" + "\n".join(stems) + "\n")
    try:
        done = subprocess.run(["unmunch", dic.name, aff], capture_output=True, timeout=60)
        words = done.stdout.decode(encoding, errors="replace").split("\n")
    except (subprocess.TimeoutExpired, OSError):
        words = []
    finally:
        os.unlink(dic.name)
    return [w.strip() for w in words if w.strip() and all(c.isalpha() or c in "-'" for c in w.strip())]


def hunspell():
    """The words of every hunspell dictionary in the forms its affixes make;
    a word written with a capital is a name or a place."""
    out = []
    seen = set()
    for aff in sorted(glob.glob("/usr/share/hunspell/*.aff")):
        real = os.path.realpath(aff)
        if real in seen or not os.path.exists(real[:-4] + ".dic"):
            continue
        seen.add(real)
        encoding = "utf-8"
        with open(real, "rb") as source:
            for line in source:
                if line.startswith(b"SET "):
                    encoding = line.split()[1].decode().lower().replace("microsoft-cp1251", "cp1251")
        try:
            "".encode(encoding)
        except LookupError:
            continue
        lang = os.path.basename(real)[:-4].split("_")[0].split("-")[0]
        stems = _dic_stems(real[:-4] + ".dic", encoding)
        words = [stem.split("/")[0] for stem in _sample(stems, 30000)] + _forms(real, _sample(stems, 3000), encoding)
        out += _entries(lang, "place", _sample([w for w in words if w[:1].isupper()], 20000))
        out += _entries(lang, "word", _sample([w for w in words if not w[:1].isupper()], 30000))
    return out


def aspell():
    """The words of every aspell dictionary, as aspell lists them."""
    out = []
    seen = set()
    listed = subprocess.run(["aspell", "dicts"], capture_output=True, text=True).stdout.split()
    for name in sorted(listed):
        lang = name.split("_")[0].split("-")[0]
        if lang in seen or "-" in name or "_" in name:
            continue
        seen.add(lang)
        dump = subprocess.run(["aspell", "-d", name, "dump", "master"], capture_output=True, text=True,
                              errors="replace").stdout
        words = [w.split("/")[0] for w in dump.split("\n")]
        out += _entries(lang, "word", _sample([w for w in words if w.isalpha()], 30000))
    return out


def cldr():
    """The names of territories, languages and cities of each CLDR locale,
    in its own script."""
    out = []
    for path in sorted(glob.glob("/usr/share/unicode/cldr/common/main/*.xml")):
        lang = os.path.basename(path)[:-4].split("_")[0]
        try:
            tree = ElementTree.parse(path)
        except ElementTree.ParseError:
            continue
        for tag, kind in (("territory", "place"), ("exemplarCity", "place"), ("language", "word")):
            out += _entries(lang, kind, [e.text for e in tree.iter(tag) if e.text and not e.get("alt")])
    return out


# Each source by name: the function that reads it and whether it is
# Japanese with readings.
SOURCES = {
    "ipadic": ipadic,
    "python-faker": python_faker,
    "hunspell": hunspell,
    "jieba": jieba,
    "php-faker": php_faker,
    "ruby-faker": ruby_faker,
    "ffaker": ffaker,
    "skk-jinmei": lambda: skk("jinmei", "name"),
    "skk-geo": lambda: skk("geo", "place"),
    "unidic": unidic,
    "friso": friso,
    "cldr": cldr,
    "aspell": aspell,
}
