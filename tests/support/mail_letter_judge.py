#!/usr/bin/python3
"""Python's email package as the judge of our reading of a letter: for each letter, what our
reader made of it (the page's text, our parts, the files we list or place) beside what Python
reads. A letter passes when every word Python reads of a text it reads whole is on our page or in
a text we list, every file it reads whole is one of ours byte for byte, every letter it forwards
whole is listed as one, or when our reader showed the letter raw and listed it whole as it came.

Records arrive on standard input, one after another:

    J <letter bytes> <summary bytes> <data bytes>\\n<letter><summary><data>

the summary being the JSON our side wrote (tests/messaging/LetterReading.h) and the data the bytes
of our parts one after another. For each record one JSON line goes to standard output:
{"ok": true} or {"ok": false, "kinds": [...], "detail": "..."}, plus "raw" and "clean" (Python
read the letter without a defect) for the figures.

    mail_letter_judge.py [--finds FOLDER] [--keep N]

With --finds, each failing letter is written to FOLDER/<kind>/<sha1>.eml (the first N of a kind,
50 by default) with what failed beside it (.txt), and the counts to FOLDER/judge-<pid>.json.

How Python reads a letter is Python's own (email.message_from_bytes, policy compat32; a part's
boundary and charset as its default policy reads them, from the unfolded value), but where
our reader departs from it by design: a field name followed by blanks before its colon is that
field; a header line that is no field (with a colon or without, nor beginning "--"), before which
a field mail programs write in such a header (From, To, Subject, Date, Received, MIME-Version,
Content-*, X-...; in a part's header Content-*) comes before the empty line that ends the header,
stays a stray line of the header (Python would end the header there), as does the one line before
the empty line of a base64 content that cannot begin it and is not its only line; blank lines and
a BOM before a letter's first field end no header; multiparts that share a boundary are read inside one another (Python finds no part
of the inner one). The judge reads the letter as Python would without those lines, and with the
inner multipart's boundary lines its own until its closing line.

What Python reads whole, and so asks for:
- the words of each text/plain and text/html part not sent as an attachment (decoded in its
  charset as mail_reference_reader.py decodes it, in the Windows superset of its label where one
  exists; an HTML text as a browser shows it, a NUL in it
  dropped); of the renderings of one content (multipart/alternative), the words of one of those
  that hold words;
- the words of the body of a multipart whose parts Python does not find (it names no boundary,
  or, ended by a boundary line of a multipart around it, none of its lines is one);
- the bytes of every other part (line ends read as "\n"), but for an empty one, and one whose
  base64 or uuencoding Python gives up decoding (it keeps the encoded text);
- every forwarded letter (message/*, but for delivery reports) that holds something.
Words a text lacks only where the reader reads its characters in another charset than Python
(words of other scripts than Latin, single characters, a word read with a character next to it)
are no loss. A text whose label does not say how its 8-bit bytes read (none, ASCII, a charset Python does not
know) is asked only for the words both its UTF-8 and its GB18030 reading hold: our reader guesses.
A part runs to the letter's end when no boundary line ends it (a letter cut short, a one-part
letter). Of such a part Python's reading may hold what the cut left of a word, a tag or a line
the reader leaves out or names cut: of a text, the words after its last full line and those after
an HTML tag the end leaves open are not asked for; a part inside a multipart whose header the end
cuts holds nothing yet; a forwarded letter is not asked for; a file we name cut may be a beginning
of Python's (or Python's of ours).
"""
import codecs
import collections
import email
import email.errors
import email.feedparser
import email.message
import email.parser
import email.policy
import hashlib
import json
import os
import re
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mail_reference_reader import UNSEEN, WORD, decode, visible_text  # noqa: E402

try:
    import html5lib
except ImportError:  # the judge reads HTML with Python's own parser then
    html5lib = None

NLCRE = email.feedparser.NLCRE
PYTHON_HEADER_RE = email.feedparser.headerRE
BASE64_DEFECTS = (email.errors.InvalidBase64PaddingDefect, email.errors.InvalidBase64CharactersDefect,
                  email.errors.InvalidBase64LengthDefect)


# ---- Python's reading, with our reader's named departures ----

BASE64_LINE = re.compile(r"^[A-Za-z0-9+/=]+$")
BASE64_ENCODING = re.compile(r"^content-transfer-encoding[ \t]*:[ \t]*base64[ \t]*$", re.I | re.M)
# a field, its name followed by blanks before its colon as RFC 5322's obsolete syntax writes it too
FIELD = re.compile(r"^[\041-\071\073-\176]*[ \t]*:")
OBSOLETE_FIELD = re.compile(r"^([\041-\071\073-\176]+)[ \t]+:")
# the fields mail programs write in a letter's header, and in a part's
MAIL_FIELD = re.compile(r"^(from|to|cc|subject|date|received|message-id|mime-version|return-path|reply-to"
                        r"|x-[\041-\071\073-\176]+|content-[\041-\071\073-\176]+)[ \t]*:", re.I)
PART_FIELD = re.compile(r"^content-[\041-\071\073-\176]+[ \t]*:", re.I)
BOM = b"\xef\xbb\xbf"


class _Reading:
    parser = None  # the parser reading now
    stray = []     # the lines kept as stray lines of a header
    header = []    # the lines of the header being read, so far


def _blanks(line):
    return line.strip(" \t\r\n") == "" and line.rstrip("\r\n") != ""


def _in_part(parser):
    """Whether the parser reads the header of a multipart's part (not of a letter)."""
    stack = parser._msgstack
    return len(stack) > 1 and stack[-2].get_content_maintype() == "multipart"


class _DepartingHeaderRE:
    """Python's header pattern, but for a field whose name blanks follow before its colon, which is
    that field; for a line that is no field (with a colon or without, nor beginning "--") before
    which a field mail programs write in such a header (a part's: Content-*) comes before the empty
    line that ends the header, among fields, their continuations (never after a line that is no
    field) and lines that are no field: that line stays in the header, as a stray line; and for the
    one line before the empty line of a base64 content, which cannot begin it (a line of the letters
    of base64 of a length a multiple of 4) and is not its only line. A line that begins with "--"
    ends the header as its empty line does."""

    def match(self, line):
        found = PYTHON_HEADER_RE.match(line) or FIELD.match(line)
        parser = _Reading.parser
        if found or parser is None or NLCRE.match(line) or line.startswith("--"):
            if found:
                _Reading.header.append(line)
            return found
        source = parser._input
        following = list(source._lines)
        if source._partial.getvalue():
            following.append(source._partial.getvalue())
        known = MAIL_FIELD if not _in_part(parser) else PART_FIELD
        field = False
        mail_field = False
        for index, after in enumerate(following):
            if any(ends(after) for ends in source._eofstack) or after.startswith("--"):
                # a line that begins with "--" ends the header as its blank line does
                if not mail_field:
                    return None
                _Reading.stray.append(line)
                return True
            if NLCRE.match(after):
                if index == 0:
                    # the one line before a base64 content's empty line, which cannot begin it
                    text = line.strip(" \t\r\n")
                    base64 = BASE64_ENCODING.search("".join(_Reading.header).replace("\r", ""))
                    if not base64 or (BASE64_LINE.match(text) and len(text) % 4 == 0):
                        return None
                    for content in following[index + 1:]:
                        if any(ends(content) for ends in source._eofstack):
                            return None
                        if content.strip(" \t\r\n"):
                            _Reading.stray.append(line)
                            return True
                    return None
                if not mail_field:
                    return None
                _Reading.stray.append(line)
                return True
            if after.startswith("From "):
                return None
            if after[0] in " \t":
                if not field:
                    return None
                continue
            field = bool(FIELD.match(after))
            mail_field = mail_field or bool(field and known.match(after))
        return None


class _Matcher:
    """A multipart's boundary matcher on the input's stack, which a multipart inside it of the same
    boundary suspends until it has read its own closing line."""

    def __init__(self, match):
        self.match = match
        self.pattern = getattr(match, "__self__", None)
        self.suspended = 0

    def __call__(self, line):
        return not self.suspended and self.match(line)


class _NestingInput(email.feedparser.BufferedSubFile):
    """Multiparts that share a boundary are read inside one another, as our reader reads them:
    a boundary line marks the innermost multipart open with that boundary, and after its closing
    line the one around it."""

    def push_eof_matcher(self, pred):
        super().push_eof_matcher(_Matcher(pred))

    def readline(self):
        line = super().readline()
        if isinstance(line, str) and line and _Reading.suspended:
            boundary, matchers = _Reading.suspended[-1]
            found = boundary.match(line)
            if found and found.group("end"):
                for matcher in matchers:
                    matcher.suspended -= 1
                _Reading.suspended.pop()
        return line


class _Message(email.message.Message):
    """A part as compat32 reads it, but its boundary and charset as Python's default policy reads
    them, as our reader does: from the unfolded value, a quoted value ending at its closing quote."""

    def _default_reading(self):
        value = next((value for name, value in self._headers if name.lower() == "content-type"), None)
        if not isinstance(value, str):
            return None
        message = email.message.EmailMessage(policy=email.policy.default)
        message._headers.append(("Content-Type", value))
        return message

    def get_boundary(self, failobj=None):
        try:
            message = self._default_reading()
            if message is not None:
                return message.get_boundary(failobj)
        except Exception:  # a value the default policy cannot read: compat32's reading stands
            pass
        return super().get_boundary(failobj)

    def get_content_charset(self, failobj=None):
        try:
            message = self._default_reading()
            if message is not None:
                return message.get_content_charset(failobj)
        except Exception:
            pass
        return super().get_content_charset(failobj)


class _DepartingParser(email.feedparser.BytesFeedParser):
    def __init__(self, *args, **kwargs):
        super().__init__(_Message, *args, **kwargs)
        self._input.__class__ = _NestingInput

    def _parse_headers(self, lines):
        super()._parse_headers([OBSOLETE_FIELD.sub(r"\1:", line) for line in lines
                                if not any(line is s for s in _Reading.stray)])
        _Reading.header = []
        current = self._cur
        boundary = current.get_boundary() if current.get_content_maintype() == "multipart" else None
        if boundary is None:
            return
        pattern = re.compile("(?P<sep>" + re.escape("--" + boundary) +
                             r")(?P<end>--)?(?P<ws>[ \t]*)(?P<linesep>\r\n|\r|\n)?$")
        same = [matcher for matcher in self._input._eofstack
                if isinstance(matcher, _Matcher) and matcher.pattern is not None
                and matcher.pattern.pattern == pattern.pattern]
        if same:
            for matcher in same:
                matcher.suspended += 1
            _Reading.suspended.append((pattern, same))


_Reading.suspended = []  # of each multipart inside one of its boundary: its pattern, the matchers it suspends

email.feedparser.headerRE = _DepartingHeaderRE()


def leading_blank_lines(letter):
    """The blank lines before the letter's first line with a character, where that line is a field
    or a mailbox line: our reader reads the header from there."""
    at = len(BOM) if letter.startswith(BOM) else 0
    for line in letter[at:].splitlines(keepends=True):
        if line.strip(b" \t\r\n"):
            first = line.decode("ascii", "surrogateescape")
            return at if (PYTHON_HEADER_RE.match(first) or FIELD.match(first)) and first[0] not in " \t" else 0
        at += len(line)
    return 0


def python_reads(letter):
    parser = _DepartingParser(policy=email.policy.compat32)
    _Reading.parser, _Reading.stray, _Reading.header, _Reading.suspended = parser, [], [], []
    try:
        parser.feed(letter[leading_blank_lines(letter):])
        return parser.close(), len(_Reading.stray)
    finally:
        _Reading.parser, _Reading.stray, _Reading.header, _Reading.suspended = None, [], [], []


# ---- what Python reads whole ----

def html_text(markup):
    """The words a browser shows of an HTML text, read as a browser reads it (html5lib, where
    Python has it: an element or a comment the end leaves open runs to the end): a NUL in its text
    is dropped (HTML's rule), the words either side of it join."""
    markup = markup.replace("\0", "")
    if html5lib is None:
        return visible_text(markup)
    shown = []

    def walk(element):
        if isinstance(element.tag, str) and element.tag not in UNSEEN:
            shown.append(element.text or "")
            for child in element:
                walk(child)
        shown.append(element.tail or "")

    walk(html5lib.parse(markup, namespaceHTMLElements=False))
    return " ".join(shown)


def words_of(text):
    return set(WORD.findall(text))


def without_cut_boundary(body):
    """A part's bytes without a last line the letter's end cuts that begins as a boundary line
    does, or holds nothing but dashes: the reader takes it for that line, cut."""
    if body.endswith(b"\n"):
        return body
    at = body.rfind(b"\n")
    last = body[at + 1:]
    return body[:at + 1] if last.startswith(b"--") or (last and not last.strip(b"-")) else body


def lf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\r", b"\n")


def has_defect(part, kinds):
    return any(isinstance(defect, kinds) for defect in part.defects)


def raw_payload(part):
    """The bytes of a part's body as the letter holds them (get_payload() would decode them)."""
    payload = part._payload
    if isinstance(payload, str):
        return payload.encode("utf-8", "surrogateescape")
    return payload if isinstance(payload, bytes) else b""


class Shown:
    """The words of a text, and the text's words run together: Python's HTML reader parts words at
    every tag, a browser does not ("a<b>b</b>" shows "ab"; tags the bounds leave out join what
    stood either side), so a word is shown where it is a word of the text or a piece of its run."""

    def __init__(self, text):
        found = WORD.findall(text)
        self.words = set(found)
        self.run = "".join(found)

    def missing(self, words):
        """The words not shown, but for characters the reader reads in another charset than Python:
        words of other scripts than Latin, single characters, and words the reader reads with a
        character next to them."""
        return {word for word in words - self.words
                if word not in self.run and word[0] < "\x80" and len(word) > 1
                and word[1:] not in self.words and word[:-1] not in self.words}


class Wanted:
    """What a letter asks of our reading: its words, files and forwarded letters. The words are a
    tree: ("words", label, set), ("all", label, [trees]) met when each is, ("any", label, [trees])
    (the renderings of one content) met when one that holds words is."""

    def __init__(self):
        self.words = []      # the trees, each to be met
        self.files = []      # [(label, bytes, runs to the end)]
        self.forwarded = collections.Counter()

    def add(self, other):
        self.words += other.words
        self.files += other.files
        self.forwarded += other.forwarded


def holds_words(tree):
    kind, _, content = tree
    return bool(content) if kind == "words" else any(holds_words(inner) for inner in content)


def met(tree, shown):
    kind, _, content = tree
    if kind == "words":
        return not shown.missing(content)
    if kind == "all":
        return all(met(inner, shown) for inner in content)
    holding = [inner for inner in content if holds_words(inner)]
    return not holding or any(met(inner, shown) for inner in holding)


def unmet(tree, shown):
    """The labels and words of the texts of a tree not met: of renderings, the nearest one."""
    kind, label, content = tree
    if kind == "words":
        lost = shown.missing(content)
        return [(label, lost)] if lost else []
    if kind == "all":
        return [lost for inner in content for lost in unmet(inner, shown)]
    holding = [inner for inner in content if holds_words(inner)]
    return min((unmet(inner, shown) for inner in holding), key=lambda lost: sum(len(w) for _, w in lost),
               default=[])


TAG_NAME = re.compile(r"[A-Za-z][^\t\n\f />]*")


def open_at_end(html):
    """Where a tag or a comment begins that the end of an HTML text leaves open, as a browser's
    tokenizer reads it (the end drops it, a quoted attribute value and all); the text's length
    when none is."""
    at = 0
    while True:
        at = html.find("<", at)
        if at < 0:
            return len(html)
        if html.startswith("<!--", at):
            end = html.find("-->", at + 4)
            if end < 0:
                return at
            at = end + 3
            continue
        name = TAG_NAME.match(html, at + 2 if html.startswith("</", at) else at + 1)
        if not name:
            at += 1
            continue
        i = name.end()
        while True:
            if i >= len(html):
                return at
            c = html[i]
            if c == ">":
                break
            if c == "=":
                i += 1
                while i < len(html) and html[i] in " \t\n\f\r":
                    i += 1
                if i < len(html) and html[i] in "\"'":
                    close = html.find(html[i], i + 1)
                    if close < 0:
                        return at
                    i = close + 1
                    continue
                continue
            i += 1
        at = i + 1


# Labels read in the Windows superset of their charset, as browsers read them (the Encoding
# Standard) and as our reader does: a byte the label's own table lacks is the superset's character.
SUPERSETS = {
    "gb2312": "gb18030", "gbk": "gb18030", "x-gbk": "gb18030", "euc-cn": "gb18030", "cp936": "gb18030",
    "big5": "big5hkscs", "x-x-big5": "big5hkscs", "cp950": "big5hkscs",
    "shift_jis": "cp932", "sjis": "cp932", "x-sjis": "cp932", "ms_kanji": "cp932",
    "euc-kr": "cp949", "ks_c_5601-1987": "cp949", "iso-8859-1": "cp1252", "latin1": "cp1252",
    "iso-8859-9": "cp1254", "tis-620": "cp874", "iso-8859-11": "cp874",
}


def known_charset(charset):
    if charset in (None, "us-ascii", "ascii"):
        return False
    try:
        codecs.lookup(charset)
        return True
    except (LookupError, ValueError):  # (a NUL in the name)
        return False


def leaf_words(part, ctype, at_end):
    raw = raw_payload(part)
    if at_end and raw and not raw.endswith((b"\n", b"\r")):
        # what the cut left of its last line is read no further (nor decoded)
        part.set_payload(raw[:max(raw.rfind(b"\n"), raw.rfind(b"\r")) + 1].decode("ascii", "surrogateescape"))
    data = part.get_payload(decode=True) or b""
    charset = part.get_content_charset()
    texts = [decode(data, SUPERSETS.get(charset, charset) if known_charset(charset) else None)]
    if SUPERSETS.get(charset) == "gb18030" and any(byte >= 0x80 for byte in data):
        # GBK and GB18030 read the same characters of a text in GB2312 or GBK, and part where its
        # bytes are spoiled: only the words both readings hold are asked for
        texts.append(data.decode("gbk", "replace"))
    if not known_charset(charset) and any(byte >= 0x80 for byte in data):
        # a label that does not say how its 8-bit bytes read (none, ASCII, one Python does not
        # know): our reader's guess (UTF-8, else GB18030) is as good as Python's; only the words
        # both readings hold are asked for
        texts.append(data.decode("gb18030", "replace"))
    found = None
    for text in texts:
        if at_end and ctype == "text/html":
            text = text[:open_at_end(text)]
        words = words_of(html_text(text) if ctype == "text/html" else text)
        found = words if found is None else found & words
    return found


def wanted_of(part, at_end, label):
    wanted = Wanted()
    ctype = part.get_content_type()
    payload = part._payload  # (get_payload() decodes a text, and fails on some charset parameters)
    if isinstance(payload, list) and ctype.startswith("message/"):
        # a forwarded letter that holds something (not one of nothing but its part's header)
        holds = any(inner.keys() or inner._payload for inner in payload)
        if ctype != "message/delivery-status" and not at_end and holds:
            wanted.forwarded["message/*"] += 1
        return wanted
    if ctype.startswith("multipart/") and not isinstance(payload, list):
        # a multipart whose parts Python does not find (it names no boundary, or none of its lines
        # is one): its body is text that no part holds, but for the beginning of a letter cut
        # before its first part
        words = words_of(raw_payload(part).decode("utf-8", "replace"))
        if words and (not at_end or has_defect(part, email.errors.NoBoundaryInMultipartDefect)):
            wanted.words.append(("words", "%s %s body" % (label, ctype), words))
        return wanted
    if isinstance(payload, list):
        closed = not has_defect(part, email.errors.CloseBoundaryNotFoundDefect)
        renderings = []
        for index, sub in enumerate(payload):
            last = index == len(payload) - 1
            inner = wanted_of(sub, at_end and last and not closed, "%s.%d" % (label, index + 1))
            if part.get_content_subtype() == "alternative":
                renderings.append(("all", "%s.%d" % (label, index + 1), inner.words))
                inner.words = []
            wanted.add(inner)
        if renderings:
            wanted.words.append(("any", label, renderings))
        return wanted
    # a header value's blanks around it are no part of it
    encoding = part.get("content-transfer-encoding")
    if encoding is not None and str(encoding).strip() != str(encoding):
        part.replace_header("content-transfer-encoding", str(encoding).strip())
    if str(encoding).strip().lower() == "quoted-printable" and isinstance(payload, str) and \
            re.search("\r(?!\n)", payload):
        # a lone CR ends a line of quoted-printable as it ends every other line of the letter
        # (Python's decoder reads an "=" before one as a soft break that runs on to the next LF)
        part.set_payload(re.sub("\r(?!\n)", "\n", payload))
    if at_end and label != "1" and has_defect(part, email.errors.MissingHeaderBodySeparatorDefect):
        return wanted  # the letter's end cuts a part's header: the part holds nothing yet
    data = part.get_payload(decode=True) or b""
    if has_defect(part, email.errors.InvalidBase64LengthDefect) or (
            str(part.get("content-transfer-encoding", "")).lower() in ("x-uuencode", "uuencode", "uue", "x-uue")
            and data == raw_payload(part)):
        return wanted  # Python gives up decoding and keeps the encoded text: nothing it reads
    if ctype in ("text/plain", "text/html") and part.get_content_disposition() != "attachment":
        words = leaf_words(part, ctype, at_end)
        if words:
            wanted.words.append(("words", "%s %s" % (label, ctype), words))
        return wanted
    if not data:
        return wanted  # nothing to lose
    wanted.files.append(("%s %s" % (label, ctype), data, at_end))
    return wanted


# ---- our reading ----

class Ours:
    def __init__(self, summary, data):
        self.raw = summary.get("raw", False)
        self.raw_whole = summary.get("rawWhole", False)
        shown = [summary.get("page", "")]
        read = []
        self.files = []       # (type, bytes, cut)
        self.forwarded = collections.Counter()
        for part in summary.get("parts", []):
            kind = part["kind"]
            body = data[part["at"]:part["at"] + part["size"]]
            if kind != "file":
                # a text shown whole, or listed: what Python takes for a file of an odd type
                # ("text/html\n\tboundary=…") is there too
                self.files.append((part["type"], body, part.get("cut", False)))
            if kind == "file":
                if part["listed"] or part["placed"]:
                    self.files.append((part["type"], body, part.get("cut", False)))
                    if part["type"].startswith("message/"):
                        # of any subtype: a message/global is listed as the letter it is
                        self.forwarded["message/*"] += 1
                    if part["listed"] and part["type"].startswith("text/"):
                        shown.append(body.decode("utf-8", "replace"))
                continue
            text = html_text(part["text"]) if kind == "html" else part["text"]
            read.append(text)
            if part["listed"]:
                shown.append(text)
        self.shown_words = Shown("\n".join(shown))
        self.read_words = Shown("\n".join(shown + read))


def judge(letter, summary, data):
    ours = Ours(summary, data)
    if ours.raw:
        if ours.raw_whole:
            return {"ok": True, "raw": True}
        return {"ok": False, "raw": True, "kinds": ["raw-not-listed-whole"], "detail": ""}
    message, strays = python_reads(letter)
    kinds = []
    details = []
    wanted = wanted_of(message, True, "1")
    for tree in wanted.words:
        if met(tree, ours.shown_words):
            continue
        where = "page" if met(tree, ours.read_words) else "reading"
        for label, lost in unmet(tree, ours.shown_words):
            kind = "words-lost-in-%s-%s" % (where, "html" if label.endswith("html") else "plain")
            kinds.append(kind)
            details.append("%s: %s lost: %s" % (kind, label, " ".join(sorted(lost)[:40])))
    ours_files = [(lf(body), cut) for _, body, cut in ours.files]
    for label, body, at_end in wanted.files:
        body = lf(body)
        if any(mine == body for mine, _ in ours_files):
            continue
        if at_end and any(
                mine.rstrip(b"\n") in (body.rstrip(b"\n"), without_cut_boundary(body).rstrip(b"\n"))
                or (cut and (body.startswith(mine) or mine.startswith(body))) for mine, cut in ours_files):
            continue
        kind = "file-lost-at-end" if at_end else "file-lost"
        kinds.append(kind)
        details.append("%s: %s of %d bytes: %r" % (kind, label, len(body), body[:60]))
    for ctype, count in wanted.forwarded.items():
        if ours.forwarded[ctype] < count:
            kinds.append("forwarded-lost")
            details.append("forwarded-lost: %d %s, %d listed" % (count, ctype, ours.forwarded[ctype]))
    clean = not any(part.defects for part in message.walk()) and strays == 0
    if not kinds:
        return {"ok": True, "clean": clean}
    return {"ok": False, "clean": clean, "kinds": sorted(set(kinds)), "detail": "\n".join(details)}


# ---- the records ----

def records(stream):
    while True:
        line = stream.readline()
        if not line:
            return
        tag, sizes = line[:1], line[1:].split()
        if tag != b"J" or len(sizes) != 3:
            raise SystemExit("mail_letter_judge: a record begins %r" % line[:40])
        letter_size, summary_size, data_size = (int(size) for size in sizes)
        letter = stream.read(letter_size)
        summary = stream.read(summary_size)
        data = stream.read(data_size)
        yield letter, json.loads(summary.decode("utf-8")), data


class Finds:
    def __init__(self, folder, keep):
        self.folder = folder
        self.keep = keep
        self.counts = collections.Counter()
        self.kept = collections.Counter()
        self.last = time.monotonic()

    def add(self, letter, verdict):
        self.counts["judged"] += 1
        self.counts["failed"] += not verdict.get("ok", True)
        self.counts["raw"] += bool(verdict.get("raw"))
        self.counts["raw, Python reads no defect"] += bool(verdict.get("raw") and verdict.get("clean"))
        if verdict.get("error"):
            self.counts["judge error"] += 1
        for kind in verdict.get("kinds", []) + (["judge-error"] if verdict.get("error") else []):
            self.counts[kind] += kind != "judge-error"
            if self.folder is None or self.kept[kind] >= self.keep:
                continue
            name = hashlib.sha1(letter).hexdigest()
            folder = os.path.join(self.folder, kind)
            os.makedirs(folder, exist_ok=True)
            if not os.path.exists(os.path.join(folder, name + ".eml")):
                self.kept[kind] += 1
                with open(os.path.join(folder, name + ".eml"), "wb") as out:
                    out.write(letter)
                with open(os.path.join(folder, name + ".txt"), "w", encoding="utf-8") as out:
                    out.write(verdict.get("detail", "") + "\n")
        if self.folder is not None and (time.monotonic() - self.last > 30 or self.counts["judged"] == 1):
            self.save()

    def save(self):
        self.last = time.monotonic()
        if self.folder is None:
            return
        os.makedirs(self.folder, exist_ok=True)
        path = os.path.join(self.folder, "judge-%d.json" % os.getpid())
        with open(path + ".new", "w") as out:
            json.dump(dict(self.counts), out, ensure_ascii=False, indent=1)
        os.replace(path + ".new", path)


def main():
    folder = None
    keep = 50
    arguments = sys.argv[1:]
    while arguments:
        option = arguments.pop(0)
        if option == "--finds":
            folder = arguments.pop(0)
        elif option == "--keep":
            keep = int(arguments.pop(0))
        else:
            raise SystemExit(__doc__)
    finds = Finds(folder, keep)
    out = sys.stdout
    for letter, summary, data in records(sys.stdin.buffer):
        try:
            verdict = judge(letter, summary, data)
        except Exception as error:  # the judge's own fault: counted and kept, never taken for ours
            verdict = {"ok": True, "error": "%s: %s" % (type(error).__name__, error),
                       "detail": traceback.format_exc()}
        finds.add(letter, verdict)
        out.write(json.dumps(verdict, ensure_ascii=False) + "\n")
        out.flush()
    finds.save()


if __name__ == "__main__":
    main()
