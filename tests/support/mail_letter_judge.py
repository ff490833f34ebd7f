#!/usr/bin/python3
"""Python's email package as the judge of our reading of a letter: for each letter, what our
reader made of it (the page's text, our parts, the files we list or place, the subject, sender and
date) beside what Python reads. A letter passes when every word Python reads of a text it reads
whole is on our page or in a text we list, every file it reads whole is one of ours byte for byte
(called 不完整 only where Python's runs to the letter's end, listed under the name Python reads),
every letter it forwards whole is listed as one, the subject, the sender's address and the date
are Python's; or when our reader showed the letter raw, listed it whole as it came, and Python
finds a defect in it or leaves words in a multipart's preamble or epilogue.

Records arrive on standard input, one after another:

    J <letter bytes> <summary bytes> <data bytes>\\n<letter><summary><data>

the summary being the JSON our side wrote (tests/messaging/LetterReading.h) and the data the bytes
of our parts one after another. For each record one JSON line goes to standard output:
{"ok": true} or {"ok": false, "kinds": [...], "detail": "..."}, plus "raw" and "clean" (Python
read the letter without a defect) for the figures, and "departure" where a named departure
explains our reading.

    mail_letter_judge.py [--finds FOLDER] [--keep N] [--departures-apart]

With --finds, each failing letter is written to FOLDER/<kind>/<sha1>.eml (the first N of a kind,
50 by default) with what failed beside it (.txt), and the counts to FOLDER/judge-<pid>.json.

Python reads a letter as it is: email's feed parser, its header fields, boundary, charset and file
names as its default policy reads them (from the unfolded value), each label in its Windows superset
(browsers' reading: mail_charsets.py). Nothing of our reader's rules bends that reading. Where our
reading parts from it, the judge tries the named departures of our reader (RULES: a blank before a
field's colon, a BOM before the first field, a stray line kept in the header, the one line before a
base64 content's blank line, multiparts that share a boundary, an unquoted value run to its ";",
UTF-8 under a CJK label), applied one at a time to Python's reading, then the fewest of them
together; the letter passes on them only where the summary's "departure" (the letter's record,
tests/messaging/readings/departures.tsv, by the SHA-256 of its bytes) names the very same ones. A
departure the record does not name fails ("departure-not-recorded"), and so does one the record
names where Python reads the letter as ours ("departure-recorded-not-taken"). While the record is
rewritten (scripts/record-mail-readings), PELTO_DEPARTURES_OUT names a file each departure found is
written to: the letter's key, the departures, the letter's name.

The letter fuzzer's letters have no record: with --departures-apart (scripts/fuzz-mail-letter), a
letter our reading departs from Python's in by named departures passes with "departure" and
"recorded": false in its verdict, never silently: it is counted under "departure <rules>" in the
counts and kept in the finds folder of that name, as failures are.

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
import datetime
import email
import email.errors
import email.header
import email.utils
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
import mail_charsets  # noqa: E402
import mail_header_shapes  # noqa: E402

try:
    import html5lib
except ImportError:  # the judge reads HTML with Python's own parser then
    html5lib = None

NLCRE = email.feedparser.NLCRE
PYTHON_HEADER_RE = email.feedparser.headerRE
BASE64_DEFECTS = (email.errors.InvalidBase64PaddingDefect, email.errors.InvalidBase64CharactersDefect,
                  email.errors.InvalidBase64LengthDefect)


# ---- Python's reading, and our reader's named departures from it ----

# The departures from Python's reading our reader makes by design, each by its name. Python reads a
# letter as it is (none of them); a letter our reading parts from it passes only where one of them,
# applied to Python's reading, explains the difference, and the letter's record names it.
RULES = (
    # a blank before a field's colon, among the header's fields (RFC 5322's obsolete syntax)
    "blank-before-colon",
    # a BOM, or blank lines, before the letter's first field
    "bom-first",
    # a line that is no field kept in the header, where the line after it is a field or a
    # continuation and the run reaches a field of a name mail programs write (the registered message
    # header fields and X-...; in a part's header Content-*): two lines of text in a row are text
    "stray-line",
    # the previous build's wider look-ahead: every line that is no field before a field mail
    # programs write, up to the header's blank line (or a line beginning "--"), across lines of text
    "stray-line-run",
    # the one line before the blank line of a base64 content that cannot begin it, when it is not
    # the content's only line
    "stray-base64-line",
    # multiparts that share a boundary read inside one another
    "shared-boundary",
    # an unquoted parameter value runs to ";", "=" and all (Python's default policy ends it at "=")
    "unquoted-value",
    # UTF-8 bytes under a CJK label read as UTF-8 where the label's own codec cannot read them
    "utf8-under-cjk-label",
)

BASE64_LINE = re.compile(r"^[A-Za-z0-9+/=]+$")
BASE64_ENCODING = re.compile(r"^content-transfer-encoding[ \t]*:[ \t]*base64[ \t]*$", re.I | re.M)
# a field, its name followed by blanks before its colon as RFC 5322's obsolete syntax writes it too
FIELD = re.compile(r"^[\041-\071\073-\176]*[ \t]*:")
OBSOLETE_FIELD = re.compile(r"^([\041-\071\073-\176]+)[ \t]+:")
# the fields mail programs write in a letter's header, and in a part's
MAIL_FIELD = re.compile(r"^(from|to|cc|subject|date|received|message-id|mime-version|return-path|reply-to"
                        r"|x-[\041-\071\073-\176]+|content-[\041-\071\073-\176]+)[ \t]*:", re.I)
PART_FIELD = re.compile(r"^content-[\041-\071\073-\176]+[ \t]*:", re.I)
# the registered message header fields (RFC 4021's and the permanent ones mail programs write), X-...
REGISTERED_FIELD = re.compile(
    r"^(from|sender|reply-to|to|cc|bcc|subject|date|received|message-id|in-reply-to|references|comments"
    r"|keywords|return-path|mime-version|resent-[a-z]+|content-[\041-\071\073-\176]+|x-[\041-\071\073-\176]+"
    r"|delivered-to|thread-topic|thread-index|dkim-signature|domainkey-signature|authentication-results"
    r"|arc-[a-z-]+|received-spf|list-[a-z-]+|precedence|priority|importance|organization|user-agent"
    r"|disposition-notification-to|errors-to|auto-submitted|accept-language|content-language"
    r"|original-recipient|approved|archived-at|autoforwarded|autosubmitted|encrypted|expires"
    r"|in-reply-to|newsgroups|obsoletes|sensitivity|supersedes|mail-followup-to|mail-reply-to"
    r"|openpgp|autocrypt|feedback-id|require-recipient-valid-since|tls-required"
    r"|mmhs-[a-z-]+|alternate-recipient|conversion|conversion-with-loss|deferred-delivery|delivery-date"
    r"|discarded-x400-[a-z-]+|dl-expansion-history|generate-delivery-report|incomplete-copy|language"
    r"|latest-delivery-time|message-context|message-type|original-encoded-information-types"
    r"|original-from|original-message-id|original-subject|prevent-nondelivery-report|reply-by)"
    r"[ \t]*:", re.I)
STRICT_FIELD = re.compile(r"^[\041-\071\073-\176]+:")
BOM = b"\xef\xbb\xbf"


class _Reading:
    parser = None   # the parser reading now
    rules = frozenset()  # the departures applied to Python's reading
    stray = []      # the lines kept as stray lines of a header
    header = []     # the lines of the header being read, so far
    suspended = []  # of each multipart inside one of its boundary: its pattern, the matchers it suspends


def _in_part(parser):
    """Whether the parser reads the header of a multipart's part (not of a letter)."""
    stack = parser._msgstack
    return len(stack) > 1 and stack[-2].get_content_maintype() == "multipart"


class _HeaderRE:
    """Python's header pattern; with "blank-before-colon", a field whose name blanks follow before its
    colon is that field; with "stray-line", a line that is no field (with a colon or without, nor
    beginning "--") before which a field mail programs write in such a header (a part's: Content-*)
    comes before the empty line that ends the header, among fields, their continuations (never after
    a line that is no field) and lines that are no field, stays in the header as a stray line; with
    "stray-base64-line", the one line before the empty line of a base64 content, which cannot begin
    it and is not its only line. A line that begins with "--" ends the run of lines looked at."""

    def match(self, line):
        rules = _Reading.rules
        found = PYTHON_HEADER_RE.match(line) or ("blank-before-colon" in rules and OBSOLETE_FIELD.match(line))
        parser = _Reading.parser
        if found or parser is None or NLCRE.match(line) or line.startswith("--") or \
                not rules & {"stray-line", "stray-line-run", "stray-base64-line"}:
            if found:
                _Reading.header.append(line)
            return found
        source = parser._input
        following = list(source._lines)
        if source._partial.getvalue():
            following.append(source._partial.getvalue())
        if "stray-line" in rules and self._stray(following, source, _in_part(parser)):
            _Reading.stray.append(line)
            return True
        known = MAIL_FIELD if not _in_part(parser) else PART_FIELD
        field = False
        mail_field = False
        stray = "stray-line-run" in rules
        for index, after in enumerate(following):
            if any(ends(after) for ends in source._eofstack) or after.startswith("--"):
                if not mail_field or not stray:
                    return None
                _Reading.stray.append(line)
                return True
            if NLCRE.match(after):
                if index == 0 and "stray-base64-line" in rules:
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
                if not mail_field or not stray:
                    return None
                _Reading.stray.append(line)
                return True
            if after.startswith("From ") or not stray:
                return None
            if after[0] in " \t":
                if not field:
                    return None
                continue
            field = bool(FIELD.match(after))
            mail_field = mail_field or bool(field and known.match(after))
        return None

    @staticmethod
    def _stray(following, source, in_part):
        """Whether a line that is no field stays in the header: the line after it is a field or a
        continuation, no two lines that are no field follow each other, and the run reaches a
        registered field (in a part's header Content-*) before the header's end."""
        known = PART_FIELD if in_part else REGISTERED_FIELD
        text = True  # the line before was no field
        for after in following:
            if any(ends(after) for ends in source._eofstack) or after.startswith("--") or NLCRE.match(after) \
                    or after.startswith("From "):
                return False
            if after[0] in " \t":
                text = False
                continue
            if STRICT_FIELD.match(after):
                if known.match(after):
                    return True
                text = False
                continue
            if text:
                return False
            text = True
        return False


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
    """With "shared-boundary", multiparts that share a boundary are read inside one another, as our
    reader reads them: a boundary line marks the innermost multipart open with that boundary, and
    after its closing line the one around it."""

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


def default_reading(headers):
    """The header fields as Python's default policy reads them (a message of those fields alone)."""
    message = email.message.EmailMessage(policy=email.policy.default)
    for name, value in headers:
        if isinstance(value, str):
            message._headers.append((name, value))
    return message


class _Message(email.message.Message):
    """A part as the parser builds it, its boundary and charset as Python's default policy reads them
    (from the unfolded value, a quoted value ending at its closing quote; with "unquoted-value", as
    compat32 reads an unquoted one, to its ";")."""

    def _default_reading(self):
        value = next((value for name, value in self._headers if name.lower() == "content-type"), None)
        return default_reading([("Content-Type", value)]) if isinstance(value, str) else None

    def get_boundary(self, failobj=None):
        if "unquoted-value" not in _Reading.rules:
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


class _Parser(email.feedparser.BytesFeedParser):
    def __init__(self, *args, **kwargs):
        super().__init__(_Message, *args, **kwargs)
        if "shared-boundary" in _Reading.rules:
            self._input.__class__ = _NestingInput

    def _parse_headers(self, lines):
        lines = [line for line in lines if not any(line is s for s in _Reading.stray)]
        if "blank-before-colon" in _Reading.rules:
            lines = [OBSOLETE_FIELD.sub(r"\1:", line) for line in lines]
        super()._parse_headers(lines)
        _Reading.header = []
        if "shared-boundary" not in _Reading.rules:
            return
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


email.feedparser.headerRE = _HeaderRE()


def leading_blank_lines(letter):
    """With "bom-first": the BOM and blank lines before the letter's first line with a character,
    where that line is a field or a mailbox line: our reader reads the header from there."""
    if "bom-first" not in _Reading.rules:
        return 0
    at = len(BOM) if letter.startswith(BOM) else 0
    for line in letter[at:].splitlines(keepends=True):
        if line.strip(b" \t\r\n"):
            first = line.decode("ascii", "surrogateescape")
            return at if (PYTHON_HEADER_RE.match(first) or FIELD.match(first)) and first[0] not in " \t" else 0
        at += len(line)
    return 0


def python_reads(letter):
    """Python's reading of the letter, with the departures in _Reading.rules applied; and how many
    stray lines they kept in headers."""
    parser = _Parser(policy=email.policy.compat32)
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
    wanted.files.append(("%s %s" % (label, ctype), data, at_end, part))
    return wanted


# ---- our reading ----

class Ours:
    def __init__(self, summary, data):
        self.raw = summary.get("raw", False)
        self.raw_whole = summary.get("rawWhole", False)
        shown = [summary.get("page", "")]
        read = []
        self.files = []       # (type, bytes, cut, name)
        self.forwarded = collections.Counter()
        for part in summary.get("parts", []):
            kind = part["kind"]
            body = data[part["at"]:part["at"] + part["size"]]
            if kind != "file":
                # a text shown whole, or listed: what Python takes for a file of an odd type
                # ("text/html\n\tboundary=…") is there too
                self.files.append((part["type"], body, part.get("cut", False), None))
            if kind == "file":
                if part["listed"] or part["placed"]:
                    self.files.append((part["type"], body, part.get("cut", False), part.get("name", "")))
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
        self.subject = summary.get("subject")
        self.sender = summary.get("from")
        self.date = summary.get("date")


# ---- the subject, sender and date, and the files' names ----

def header_raw(message, name):
    """The first field of the name as the letter holds it (its bytes above 0x7F as surrogates), or None."""
    return next((value for key, value in message._headers if key.lower() == name and isinstance(value, str)), None)


def _plain_cjk_labels():
    """Reads CJK labels in their own supersets only, UTF-8 bytes under them not read as UTF-8."""
    saved = mail_charsets._utf8_under_cjk_label
    mail_charsets._utf8_under_cjk_label = lambda data, codec: None

    class Restore:
        def __enter__(self):
            return self

        def __exit__(self, *args):
            mail_charsets._utf8_under_cjk_label = saved
    return Restore()


ENCODED_WORD = re.compile(r"=\?[^?\s]+\?[bBqQ]\?[^?\s]*\?=")


def python_subject(raw, rules):
    """The subject as Python reads its encoded words, each label in its Windows superset (with
    "utf8-under-cjk-label", UTF-8 bytes under a CJK label as UTF-8); None where Python's reading is no
    judge of ours: bytes above 0x7F outside encoded words (a guess of their charset), a label that
    says nothing of its bytes, words Python's decoder breaks on."""
    if re.search("[\\udc80-\\udcff]", ENCODED_WORD.sub("", raw)):
        return None
    field = b"Subject:" + raw.encode("ascii", "surrogateescape")
    if "utf8-under-cjk-label" in rules:
        text, exact = mail_header_shapes.subject_reading(field)
    else:
        with _plain_cjk_labels():
            text, exact = mail_header_shapes.subject_reading(field)
    return text if exact is True else None


def same_text(a, b):
    return " ".join(a.split()) == " ".join(b.split())


def python_date(raw):
    try:
        return email.utils.parsedate_to_datetime(" ".join(raw.split()))
    except (TypeError, ValueError, IndexError, OverflowError):
        return None


def header_losses(message, ours, rules):
    """What our reading of the subject, sender and date parts from Python's."""
    lost = []
    if ours.subject is None:  # (a record of an older writer)
        return lost
    raw = header_raw(message, "subject")
    python = python_subject(raw, rules) if raw is not None else ""
    if python is not None and not same_text(python, ours.subject):
        lost.append(("subject-differs", "subject-differs: Python %r, ours %r" % (python[:120], ours.subject[:120])))
    raw = header_raw(message, "from")
    if raw is not None:
        try:
            addresses = [address.addr_spec for address in
                         email.policy.default.header_factory("from", " ".join(raw.split())).addresses
                         if "@" in address.addr_spec]
        except Exception:  # a value the default policy cannot read: no judge of ours
            addresses = []
        if addresses and not re.search("[\\udc80-\\udcff]", addresses[0]) and \
                addresses[0].lower() not in (ours.sender or "").lower():
            lost.append(("sender-lost", "sender-lost: Python %r, ours %r" % (addresses[0][:120], (ours.sender or "")[:120])))
    raw = header_raw(message, "date")
    when = python_date(raw) if raw is not None else None
    if when is not None:
        if not ours.date:
            lost.append(("date-lost", "date-lost: Python %s" % when.isoformat()))
        else:
            try:
                mine = datetime.datetime.fromisoformat(ours.date)
            except ValueError:
                mine = None
            same = mine is not None and (
                mine == when if (mine.tzinfo is None) == (when.tzinfo is None)
                else mine.replace(tzinfo=None) == when.replace(tzinfo=None))
            if not same:
                lost.append(("date-differs", "date-differs: Python %s, ours %s" % (when.isoformat(), ours.date)))
    return lost


def python_file_name(part, rules):
    """The file name Python's default policy reads of a part (with "unquoted-value", compat32's reading
    of an unquoted value, to its ";"), its encoded words in their labels' Windows supersets; None for
    none, or a name Python cannot read whole."""
    try:
        if "unquoted-value" in rules:
            name = part.get_filename()
            if name is not None:
                name = "".join(chunk.decode(SUPERSETS.get(charset, charset) if known_charset(charset) else "utf-8",
                                            "replace") if isinstance(chunk, bytes) else chunk
                               for chunk, charset in email.header.decode_header(name))
        else:
            name = default_reading(part._headers).get_filename()
    except Exception:  # a value the policy cannot read: no judge of ours
        return None
    if name is None or re.search("[\\ufffd\\udc80-\\udcff\\x00-\\x1f]", str(name)):
        return None
    return str(name).strip()


# ---- the verdict ----

def losses(letter, ours, rules):
    """Python's reading of the letter with the departures `rules` applied, beside ours: the kinds of
    what our reading loses, the details, and whether Python read the letter without a defect."""
    _Reading.rules = frozenset(rules)
    try:
        message, strays = python_reads(letter)
        clean = not any(part.defects for part in message.walk()) and strays == 0
        lost = []
        if ours.raw:
            if not ours.raw_whole:
                lost.append(("raw-not-listed-whole", "raw-not-listed-whole"))
            # (words Python leaves in a multipart's preamble or epilogue it shows nowhere: ours shows them raw)
            outside = any(isinstance(text, str) and WORD.search(text) for part in message.walk()
                          if part.is_multipart() for text in (part.preamble, part.epilogue))
            if clean and not outside:
                lost.append(("raw-but-python-reads-whole", "raw-but-python-reads-whole"))
            return lost, clean
        wanted = wanted_of(message, True, "1")
        for tree in wanted.words:
            if met(tree, ours.shown_words):
                continue
            where = "page" if met(tree, ours.read_words) else "reading"
            for label, missing in unmet(tree, ours.shown_words):
                kind = "words-lost-in-%s-%s" % (where, "html" if label.endswith("html") else "plain")
                lost.append((kind, "%s: %s lost: %s" % (kind, label, " ".join(sorted(missing)[:40]))))
        ours_files = [(lf(body), cut, name) for _, body, cut, name in ours.files]
        for label, body, at_end, part in wanted.files:
            body = lf(body)
            same = [(cut, name) for mine, cut, name in ours_files if mine == body]
            if same:
                if not at_end and all(cut for cut, _ in same):
                    lost.append(("whole-file-called-cut", "whole-file-called-cut: %s of %d bytes" % (label, len(body))))
                python = python_file_name(part, rules)
                names = [name for _, name in same if name is not None]
                if python and names and python not in [name.strip() for name in names]:
                    lost.append(("file-renamed", "file-renamed: %s: Python %r, ours %r" % (label, python, names[0])))
                continue
            if at_end and any(
                    mine.rstrip(b"\n") in (body.rstrip(b"\n"), without_cut_boundary(body).rstrip(b"\n"))
                    or (cut and (body.startswith(mine) or mine.startswith(body))) for mine, cut, _ in ours_files):
                continue
            kind = "file-lost-at-end" if at_end else "file-lost"
            lost.append((kind, "%s: %s of %d bytes: %r" % (kind, label, len(body), body[:60])))
        for ctype, count in wanted.forwarded.items():
            if ours.forwarded[ctype] < count:
                lost.append(("forwarded-lost", "forwarded-lost: %d %s, %d listed" % (count, ctype, ours.forwarded[ctype])))
        lost += header_losses(message, ours, rules)
        return lost, clean
    finally:
        _Reading.rules = frozenset()


def departure_of(letter, ours):
    """The named departures that explain our reading where Python's as it is loses something: one
    rule, else the fewest of them all, "+"-joined in RULES' order; None when none do."""
    for rule in RULES:
        if not losses(letter, ours, [rule])[0]:
            return rule
    rules = list(RULES)
    if losses(letter, ours, rules)[0]:
        return None
    for rule in RULES:
        fewer = [kept for kept in rules if kept != rule]
        if not losses(letter, ours, fewer)[0]:
            rules = fewer
    return "+".join(rules)


def judge(letter, summary, data, apart=False):
    """The verdict on our reading of a letter. Python reads it as it is; where that reading and ours
    part, a named departure (RULES) that explains it passes the letter only where the letter's record
    names it (summary "departure"). With `apart` (the fuzzer, whose letters have no record) a
    departure is reported as one, counted apart, and the letter passes on it. While the record is
    rewritten (PELTO_DEPARTURES_OUT names a file) each departure found is written there."""
    ours = Ours(summary, data)
    recorded = summary.get("departure") or ""
    writing = os.environ.get("PELTO_DEPARTURES_OUT")
    lost, clean = losses(letter, ours, ())
    base = {"raw": True} if ours.raw else {"clean": clean}
    if not lost:
        if recorded and not writing:
            return dict(base, ok=False, kinds=["departure-recorded-not-taken"],
                        detail="the record names the departure %s, but Python reads the letter as ours" % recorded)
        return dict(base, ok=True)
    departure = departure_of(letter, ours)
    kinds = sorted({kind for kind, _ in lost})
    detail = "\n".join(text for _, text in lost)
    if departure is None:
        return dict(base, ok=False, kinds=kinds, detail=detail)
    if writing:
        with open(writing, "a", encoding="utf-8") as out:
            out.write("%s\t%s\t%s\n" % (summary.get("key", hashlib.sha256(letter).hexdigest()[:16]), departure,
                                        " ".join(str(summary.get("name") or "-").split())))
        return dict(base, ok=True, departure=departure)
    if departure == recorded:
        return dict(base, ok=True, departure=departure)
    if apart:
        return dict(base, ok=True, departure=departure, recorded=False, detail=detail)
    return dict(base, ok=False, kinds=["departure-not-recorded"], departure=departure,
                detail="departs from Python by %s, which the letter's record %s (Python as it is: %s)" % (
                    departure, "names not (it names %s)" % recorded if recorded else "does not name", detail))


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
        # a departure the letter has no record of (the fuzzer's letters): counted apart, kept
        apart = ["departure %s" % verdict["departure"]] if verdict.get("recorded") is False else []
        for kind in verdict.get("kinds", []) + (["judge-error"] if verdict.get("error") else []) + apart:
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
    apart = False
    arguments = sys.argv[1:]
    while arguments:
        option = arguments.pop(0)
        if option == "--finds":
            folder = arguments.pop(0)
        elif option == "--keep":
            keep = int(arguments.pop(0))
        elif option == "--departures-apart":
            apart = True
        else:
            raise SystemExit(__doc__)
    finds = Finds(folder, keep)
    out = sys.stdout
    for letter, summary, data in records(sys.stdin.buffer):
        try:
            verdict = judge(letter, summary, data, apart)
        except Exception as error:  # the judge's own fault: counted and kept, never taken for ours
            verdict = {"ok": True, "error": "%s: %s" % (type(error).__name__, error),
                       "detail": traceback.format_exc()}
        finds.add(letter, verdict)
        out.write(json.dumps(verdict, ensure_ascii=False) + "\n")
        out.flush()
    finds.save()


if __name__ == "__main__":
    main()
