#!/usr/bin/python3
"""How a received letter's texts in a labelled charset should read, told by Python's codecs: the
reference the mail tests and fuzzers compare the mail module's reader with.

A label means the codec Python's email package and codecs give it, and its bytes read as that
codec decodes them with errors="replace" (every character it reads, and one U+FFFD for each run
of bytes it replaces), with the departures of one table, READINGS: a label reads in the Windows
code page its writers use where that holds more (GB2312 as code page 936), and where that does not
convert, in the supersets after it, tried at that place as an error handler of Python's tries them
(a superset's character of a user-defined area is not taken). The few supersets Python's codecs
lack are read here from Python's own tables:
  cp936_80   GBK's single byte 0x80, the euro sign (code page 936)
  cp932_euc  EUC-JP's two-byte codes as code page 932 reads their JIS codes (code page 51932)
  cp932_jis  in ISO-2022-JP, a pair of JIS X 0208 as code page 932 reads it (code page 50221)
and GB18030 reads the characters the standard assigns since 2005 where Python's table still holds
private-use ones (MODERN). Bytes labelled UTF-8 that are not UTF-8 but read whole as GB18030 are
GB18030 (a Chinese program that labels its own bytes so), unless they are UTF-8 cut at their end
or spoiled here and there among Chinese characters, or their stray bytes stand alone (a Latin-1
word in a European text: STRAY_ALONE). Bytes under a Chinese, Japanese or Korean label are UTF-8 (a
program that labels its UTF-8 with the user's code page) where their characters above ASCII are all
of three bytes or more, or where the label's reading (its Windows code page and supersets) does not
read them whole and they are UTF-8, whole or with a flaw (one character cut at the end, a few stray
bytes). US-ASCII, labels nobody knows and codecs that
name no charset (idna, punycode ...) are 8-bit text without a label: guessed, no reference here
(GUESSED).

Encoded words of one charset that follow each other read as Python's incremental decoder reads
pieces, but for one rule: a word with bytes that do not convert ends where they left it (what it
ends inside is replaced), so that it costs characters of its own only; the words of UTF-7, -8, -16
and -32, whose characters a spoiled byte never shifts, are read as one run of bytes.
"""
import codecs
import email.charset
import encodings

READINGS = {
    "gb2312": ["gbk", "gb18030", "cp936_80"],
    "gbk": ["gbk", "gb18030", "cp936_80"],
    "gb18030": ["gb18030", "cp936_80"],
    "big5": ["cp950", "big5hkscs"],
    "cp950": ["cp950", "big5hkscs"],
    "big5hkscs": ["big5hkscs", "cp950"],
    "shift_jis": ["cp932"],
    "shift_jis_2004": ["shift_jis_2004", "cp932"],
    "shift_jisx0213": ["shift_jisx0213", "cp932"],
    "euc_jp": ["euc_jp", "cp932_euc"],
    "euc_jis_2004": ["euc_jis_2004", "cp932_euc"],
    "euc_jisx0213": ["euc_jisx0213", "cp932_euc"],
    "iso2022_jp": ["iso2022_jp", "cp932_jis"],
    "iso2022_jp_1": ["iso2022_jp_1", "cp932_jis"],
    "iso2022_jp_2": ["iso2022_jp_2", "cp932_jis"],
    "iso2022_jp_2004": ["iso2022_jp_2004", "cp932_jis"],
    "iso2022_jp_3": ["iso2022_jp_3", "cp932_jis"],
    "iso2022_jp_ext": ["iso2022_jp_ext", "cp932_jis"],
    "euc_kr": ["euc_kr", "cp949"],
    "iso8859_1": ["cp1252", "iso8859_1"],
    "charmap": ["cp1252", "iso8859_1"],
    "iso8859_9": ["cp1254", "iso8859_9"],
    "iso8859_11": ["cp874", "iso8859_11"],
    "tis_620": ["cp874", "tis_620"],
}

# Labels real programs write that Python does not know, and the codec each means.
OTHER_LABELS = {
    "cn-big5": "big5", "csgb2312": "gb2312", "gb_2312": "gb2312", "gb_2312-80": "gb2312",
    "iso-8859-6-e": "iso8859_6", "iso-8859-6-i": "iso8859_6", "iso-8859-8-e": "iso8859_8",
    "iso-8859-8-i": "iso8859_8", "windows-31j": "cp932", "windows-874": "cp874", "windows-936": "gbk",
    "windows-949": "cp949", "x-euc-cn": "gb2312", "x-euc-jp": "euc_jp", "x-gbk": "gbk", "x-sjis": "shift_jis",
    "x-x-big5": "big5",
}

# Codecs whose labels name no charset the module reads: their bytes are guessed.
GUESSED = {"ascii", "idna", "punycode", "undefined", "unicode_escape", "raw_unicode_escape"}

# GB18030 as it stands since 2005: the characters of codes Python's table still reads as private-use.
MODERN = {chr(a): chr(b) for a, b in [
    (0xE78D, 0xFE10), (0xE78E, 0xFE12), (0xE78F, 0xFE11), (0xE790, 0xFE13), (0xE791, 0xFE14), (0xE792, 0xFE15),
    (0xE793, 0xFE16), (0xE794, 0xFE17), (0xE795, 0xFE18), (0xE796, 0xFE19), (0xE7C7, 0x1E3F), (0xE816, 0x20087),
    (0xE817, 0x20089), (0xE818, 0x200CC), (0xE81E, 0x9FB4), (0xE826, 0x9FB5), (0xE82B, 0x9FB6), (0xE82C, 0x9FB7),
    (0xE831, 0x215D7), (0xE832, 0x9FB8), (0xE83B, 0x2298F), (0xE843, 0x9FB9), (0xE854, 0x9FBA), (0xE855, 0x241FE),
    (0xE864, 0x9FBB)]}

STATELESS = {"gb2312", "gbk", "gb18030", "cp950", "big5hkscs", "cp932", "shift_jis_2004", "shift_jisx0213", "euc_jp",
             "euc_jis_2004", "euc_jisx0213", "euc_kr", "cp949", "johab"}


CJK = {"big5", "big5hkscs", "cp932", "cp949", "cp950", "euc_jis_2004", "euc_jisx0213", "euc_jp", "euc_kr", "gb18030",
       "gb2312", "gbk", "hz", "iso2022_jp", "iso2022_jp_1", "iso2022_jp_2", "iso2022_jp_2004", "iso2022_jp_3",
       "iso2022_jp_ext", "iso2022_kr", "johab", "shift_jis", "shift_jis_2004", "shift_jisx0213"}
OWN_CODEC = {"big5": "cp950", "shift_jis": "cp932"}


def _utf8_reading(data):
    """The UTF-8 reading of bytes as Python replaces them, and what tells UTF-8 with a flaw: the
    number of U+FFFD, of places they stand at, of characters of three bytes or more and of two, the
    bytes of the longest run replaced, whether the one replaced is a character cut at the end, and
    whether the first character above ASCII is a replaced one."""
    text = ""
    replaced = places = longest = run = 0
    cut_at_end = spoiled_first = False
    at = 0
    while at < len(data):
        try:
            good = data[at:].decode("utf-8")
            end = len(data)
        except UnicodeDecodeError as error:
            good = data[at:at + error.start].decode("utf-8")
            end = at + error.end
            cut_at_end = error.reason == "unexpected end of data" and replaced == 0
        if good:
            run = 0
        if not any(ord(c) >= 0x80 for c in text + good) and end <= len(data) and \
                at + len(good.encode("utf-8")) < len(data):
            spoiled_first = True
        text += good
        if end == len(data) and at + len(good.encode("utf-8")) == len(data):
            break
        places += 0 if text.endswith("\ufffd") else 1
        text += "\ufffd"
        replaced += 1
        run += end - (at + len(good.encode("utf-8")))
        longest = max(longest, run)
        at = end
    return {"text": text, "replaced": replaced, "places": places, "longest": longest,
            "long": sum(1 for c in text if ord(c) >= 0x800 and c != "\ufffd"), "two": sum(1 for c in text if 0x80 <= ord(c) < 0x800),
            "cut": cut_at_end and replaced == 1, "spoiled_first": spoiled_first}


def _utf8_with_a_flaw(r):
    """UTF-8 with a flaw, not a text of a CJK code page: more characters of three bytes than of two,
    its first character above ASCII read, and one character cut at the end replaced, or a few
    stray bytes (runs of three at most, one for every two characters of three bytes)."""
    if r["spoiled_first"] or r["two"] >= r["long"]:
        return False
    return r["cut"] or (r["long"] >= 2 and r["places"] * 2 <= r["long"] and r["longest"] <= 3)


def _utf8_under_cjk_label(data, codec):
    """The UTF-8 reading of bytes under a CJK label that read as UTF-8, else None: UTF-8 whose
    characters above ASCII are all of three bytes or more, or bytes the label's reading (its Windows
    code page and supersets) does not read whole that are UTF-8, whole or with a flaw."""
    if codec not in CJK or not any(b >= 0x80 for b in data):
        return None
    first = next(at for at, b in enumerate(data) if b >= 0x80)
    try:
        data[first:first + 4].decode("utf-8", "strict")
        first_ok = True
    except UnicodeDecodeError as error:
        first_ok = error.start > 0
    if not first_ok:
        return None
    r = _utf8_reading(data)
    if r["replaced"] == 0 and r["two"] == 0:
        return r["text"]
    codec_name = _reading(codec)
    _Handler.replaced = 0
    _Handler.iso2022 = (codec_name, codecs.getincrementaldecoder(codec_name)().getstate()[1]) \
        if codec_name.startswith("iso2022") else None
    try:
        data.decode(codec_name, "mail-superset")
    except Exception:
        return None
    if _Handler.replaced == 0:
        return None
    return r["text"] if r["replaced"] == 0 or _utf8_with_a_flaw(r) else None


def _stray_alone(data):
    """STRAY_ALONE: of the runs of bytes above 0x7F that are no UTF-8 of their own, those of one byte
    and those of two between ASCII letters stand alone; a text whose runs that stand alone are not
    fewer than those that pair (as GBK characters do) is UTF-8 with a Latin-1 word or two."""
    import re
    alone = paired = ending = 0
    elsewhere = False
    for run in re.finditer(rb"[\x80-\xff]+", data):
        try:
            run.group().decode("utf-8")
            elsewhere = True
            continue
        except UnicodeDecodeError:
            pass
        letter = lambda at: 0 <= at < len(data) and chr(data[at]).isascii() and chr(data[at]).isalpha()
        word_end = lambda at: at >= len(data) or not (letter(at) or chr(data[at]).isdigit())
        if len(run.group()) == 1 or (len(run.group()) == 2 and letter(run.start() - 1) and letter(run.end())):
            alone += 1
        else:
            paired += 1
            ending += 1 if len(run.group()) == 2 and letter(run.start() - 1) and word_end(run.end()) else 0
    if elsewhere:
        alone, paired = alone + ending, paired - ending
    return alone >= paired


def codec_of(label):
    """The codec a label names (its module's name: "gbk", "iso8859_2", "utf_8"), or None."""
    if label is None:
        return None
    label = label.split("*")[0].strip()
    if label.lower() in OTHER_LABELS:
        return OTHER_LABELS[label.lower()]
    try:
        codec = email.charset.Charset(label).input_codec or "ascii"
        info = codecs.lookup(codec)
    except (LookupError, UnicodeError, email.errors.CharsetError):
        return None
    if not getattr(info, "_is_text_encoding", True):
        return None
    return encodings.normalize_encoding(info.name).replace("-", "_").lower()


def guessed(label):
    """Whether the bytes of a label are guessed (no reference here)."""
    codec = codec_of(label)
    return codec is None or codec in GUESSED


def _modern(text):
    return "".join(MODERN.get(c, c) for c in text)


def _sjis(row, cell):
    first = (row + 1) // 2 + (0x70 if row <= 0x5E else 0xB0)
    second = cell + ((0x20 if cell >= 0x60 else 0x1F) if row & 1 else 0x7E)
    return bytes([first, second])


def _cp932_jis(row, cell):
    if not (0x21 <= row <= 0x7E and 0x21 <= cell <= 0x7E):
        return None
    try:
        return _sjis(row, cell).decode("cp932")
    except UnicodeDecodeError:
        return None


def _python_superset(codec):
    def read(data, start, error):
        for length in range(1, 5):
            chunk = data[start:start + length]
            if len(chunk) < length:
                break
            try:
                text = chunk.decode(codec)
            except UnicodeDecodeError:
                continue
            if codec == "gb18030":
                text = _modern(text)
            if text:
                return text, length
        return None
    return read


def _cp936_80(data, start, error):
    return ("\u20ac", 1) if data[start] == 0x80 else None


def _cp932_euc(data, start, error):
    if start + 2 <= len(data) and 0xA1 <= data[start] <= 0xFE and 0xA1 <= data[start + 1] <= 0xFE:
        text = _cp932_jis(data[start] & 0x7F, data[start + 1] & 0x7F)
        if text:
            return text, 2
    return None


def _cp932_in_iso2022(data, start, error):
    """A pair of JIS X 0208 (the set G0 holds there, as Python's decoder tells its state) that Python
    does not read, as code page 932 reads it."""
    if error.end - start != 2 or _Handler.iso2022 is None:
        return None
    codec, state = _Handler.iso2022
    decoder = codecs.getincrementaldecoder(codec)("replace")
    decoder.setstate((b"", state))
    decoder.decode(data[:start], True)
    if decoder.getstate()[1] & 0xFF not in (ord("B") | 0x80, ord("@") | 0x80):
        return None
    text = _cp932_jis(data[start], data[start + 1])
    return (text, 2) if text else None


OWN = {"cp936_80": _cp936_80, "cp932_euc": _cp932_euc, "cp932_jis": _cp932_in_iso2022}


class _Handler:
    """Python's error handler "mail-superset": the supersets of the reading at the place its codec
    stops, else U+FFFD for the bytes the codec replaces; counts the U+FFFD."""
    supersets = []
    replaced = 0
    iso2022 = None  # an ISO-2022 codec's name and its decoder's state where its bytes begin

    @classmethod
    def handle(cls, error):
        for superset in cls.supersets:
            read = superset(error.object, error.start, error)
            if read and not (0xE000 <= ord(read[0][0]) <= 0xF8FF or ord(read[0][0]) >= 0xF0000):
                return read[0], error.start + read[1]
        cls.replaced += 1
        return "\ufffd", error.end


codecs.register_error("mail-superset", _Handler.handle)


def _reading(codec):
    names = READINGS.get(codec, [codec])
    _Handler.supersets = [OWN[n] if n in OWN else _python_superset(n) for n in names[1:]]
    return names[0]


def _utf8_or_gb18030(data, codec):
    """UTF-8, but GB18030 (with code page 936's euro sign) for bytes that are not UTF-8 and read
    whole so, unless they are UTF-8 cut at their end or spoiled at fewer places than they hold
    characters of three bytes or more (a Chinese program that labels its own bytes UTF-8)."""
    if codec == "utf_8_sig" and data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    text = ""
    replaced = places = long_characters = 0
    cut_at_end = False
    at = 0
    while at < len(data):
        try:
            good = data[at:].decode("utf-8")
            end = len(data)
        except UnicodeDecodeError as error:
            good = data[at:at + error.start].decode("utf-8")
            end = at + error.end
            cut_at_end = error.reason == "unexpected end of data"
        text += good
        long_characters += sum(1 for c in good if ord(c) >= 0x800)
        if end == len(data) and at + len(good.encode("utf-8")) == len(data):
            break
        places += 0 if text.endswith("\ufffd") else 1
        text += "\ufffd"
        replaced += 1
        at = end
    if replaced == 0 or (cut_at_end and replaced == 1) or long_characters >= places or _stray_alone(data):
        return text, replaced
    gb = decode(data, "gb18030")
    return gb if gb[1] == 0 else (text, replaced)


def decode(data, label):
    """The text of bytes under the label, and how many U+FFFD replace bytes in it; None for bytes
    that are guessed."""
    codec = codec_of(label)
    if codec is None or codec in GUESSED:
        return None
    if codec in ("utf_8", "utf_8_sig"):
        return _utf8_or_gb18030(data, codec)
    utf8 = _utf8_under_cjk_label(data, codec)
    if utf8 is not None:
        return utf8, utf8.count("\ufffd")
    codec_name = _reading(codec)
    _Handler.replaced = 0
    _Handler.iso2022 = (codec_name, codecs.getincrementaldecoder(codec_name)().getstate()[1]) \
        if codec_name.startswith("iso2022") else None
    text = data.decode(codec_name, "mail-superset")
    if codec_name == "gb18030":
        text = _modern(text)
    return text, _Handler.replaced


def decode_words(pieces, label):
    """The text of encoded words of one charset, in their order, read as one run; None for bytes that
    are guessed, or that Python's incremental decoder cannot read in these pieces (an ISO-2022 piece
    that ends inside a long escape sequence)."""
    codec = codec_of(label)
    if codec is None or codec in GUESSED:
        return None
    if codec.startswith("utf_") or len(pieces) == 1 or \
            _utf8_under_cjk_label(b"".join(pieces), codec) is not None:
        # (a spoiled byte shifts no character of theirs)
        return decode(b"".join(pieces), label)[0]
    try:
        return _decode_pieces(pieces, codec)
    except UnicodeError:
        return None


def _decode_pieces(pieces, codec):
    base = _reading(codec)
    decoder = codecs.getincrementaldecoder(base)("mail-superset")
    text = ""
    for n, piece in enumerate(pieces):
        last = n == len(pieces) - 1
        _Handler.replaced = 0
        _Handler.iso2022 = (base, decoder.getstate()[1]) if base.startswith("iso2022") else None
        if last and base in STATELESS:
            # (Python's incremental decoder drops what follows a cut character its handler reads)
            text += (decoder.getstate()[0] + piece).decode(base, "mail-superset")
            break
        text += decoder.decode(piece, last)
        if _Handler.replaced and not last and base in STATELESS and decoder.getstate()[0]:
            text += (decoder.getstate()[0]).decode(base, "mail-superset")
            decoder.reset()
        elif _Handler.replaced and not last and base not in STATELESS:
            _Handler.iso2022 = (base, decoder.getstate()[1]) if base.startswith("iso2022") else None
            text += decoder.decode(b"", True)
    return _modern(text) if base == "gb18030" else text


def every_label():
    """Every label Python's codecs know, as a program would write it, and the labels of
    OTHER_LABELS: one of each codec's names in each of its spellings Python lists."""
    import encodings.aliases
    import pkgutil
    labels = set(encodings.aliases.aliases) | set(email.charset.ALIASES) | set(OTHER_LABELS)
    labels |= {m.name for m in pkgutil.iter_modules(encodings.__path__)}
    return sorted(label for label in labels if codec_of(label) is not None)


def reference(label, pieces):
    """For the fuzzers: the reading of the pieces as encoded words of one run, and of their bytes as
    a text part; None where the bytes are guessed or Python breaks on them."""
    whole = decode(b"".join(pieces), label)
    return decode_words(pieces, label), whole[0] if whole else None


def encoded(text, label):
    """For the fuzzers: the text in the charset the label names, what that holds of it."""
    codec = codec_of(label)
    if codec is None or codec in GUESSED:
        return b""
    try:
        return text.encode(READINGS.get(codec, [codec])[0], "ignore")
    except (UnicodeError, LookupError):
        return b""
