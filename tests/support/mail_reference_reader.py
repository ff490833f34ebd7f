#!/usr/bin/python3
"""The reference reader of the mail tests: Python's email package reads each letter named on the
command line and prints one JSON line per letter: its parts in the letter's order, each a text
(an HTML or plain text not sent as an attachment, with the words a browser shows of it and the
rendering of an alternative it belongs to), a file (with its bytes in hex), the beginning of an
alternative, or a header the package ended at a line a program spoiled among its fields; and
whether it lies inside a forwarded letter (message/rfc822, or any other message but a delivery
report).

    mail_reference_reader.py letter.eml...

With --sweep FILE it reads a sweep of letters in one process: FILE holds records, each a kind
letter ("B" a letter, "C" the last letter cut short, any other a letter read whole: "H" the last
letter with a header's blank line changed, "W" a letter as it is), the length in decimal and a
line end, then the letter's bytes. For each record but "B" it prints one JSON line: the words of
the texts it reads whole outside alternatives, the words of the renderings of each alternative, the
SHA-1 of the files it reads whole (outside forwarded letters, line ends as "\n"; but a file of
nothing but blanks, such as it makes of a multipart whose boundary never comes), and whether it
ended a header at a line a program spoiled among its fields; or the error the package met. A part
of a letter cut short is read whole when it is the same as the part at its place in the letter, a
last line that begins a boundary line taken for that line, cut; any other letter is read whole.
"""
import email
import email.errors
import email.policy
import hashlib
import html.parser
import json
import re
import sys

# the words of a text: runs of ASCII letters and digits, and each Chinese character
WORD = re.compile(r"[A-Za-z0-9]+|[\u3400-\u9fff\uf900-\ufaff]")
UNSEEN = {"style", "script", "title", "template", "iframe", "noembed", "noframes"}


class Visible(html.parser.HTMLParser):
    """The text of an HTML document that a browser shows."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.hidden = 0
        self.text = []

    def handle_starttag(self, tag, attrs):
        if tag in UNSEEN:
            self.hidden += 1

    def handle_endtag(self, tag):
        if tag in UNSEEN and self.hidden > 0:
            self.hidden -= 1

    def handle_data(self, data):
        if self.hidden == 0:
            self.text.append(data)


def visible_text(markup):
    parser = Visible()
    parser.feed(markup)
    parser.close()
    return " ".join(parser.text)


def decode(payload, charset):
    for name in (charset, "gb18030" if charset and charset.lower() in ("gb2312", "gbk") else None, "utf-8"):
        if not name:
            continue
        try:
            return payload.decode(name, errors="replace")
        except LookupError:
            continue
    return payload.decode("utf-8", errors="replace")


FIELD = re.compile(r"^[\041-\071\073-\176]*[ \t]*:")
OBSOLETE_FIELD = re.compile(r"^[\041-\071\073-\176]+[ \t]+:")
MAIL_FIELD = re.compile(r"^(from|to|cc|subject|date|received|message-id|mime-version|return-path|reply-to"
                        r"|x-[\041-\071\073-\176]+|content-[\041-\071\073-\176]+)[ \t]*:", re.I)
PART_FIELD = re.compile(r"^content-[\041-\071\073-\176]+[ \t]*:", re.I)
BASE64_LINE = re.compile(r"^(?:[A-Za-z0-9+/=]{4})+$")


def spoiled_line_first(part, in_part):
    """Whether the package ended the part's header (`in_part`: a multipart's part's, else a
    letter's) at a line our reader reads otherwise: a field whose name blanks follow before its
    colon, a BOM before a letter's first field, a line that is no field before which a field mail
    programs write in such a header (a part's: Content-*) comes before the blank line (or a line
    that begins with "--"), or the one line before the blank line of a base64 content that cannot
    begin it and is not its only line (a line a program spoiled among the fields, which our reader
    skips)."""
    if not any(isinstance(defect, email.errors.MissingHeaderBodySeparatorDefect) for defect in part.defects):
        return False
    text = part.preamble if part.is_multipart() else part.get_payload()
    if not isinstance(text, str):
        return False
    lines = re.split(r"\r\n|\r|\n", text)
    if not lines or lines[0].startswith("--"):
        return False
    # (the package reads a letter's bytes as ASCII, other bytes as surrogates)
    if OBSOLETE_FIELD.match(lines[0]) or (not in_part and lines[0].startswith("\udcef\udcbb\udcbf")):
        return True
    # the one line before the blank line of a base64 content, which cannot begin it
    if len(lines) > 1 and lines[1] == "" and str(part.get("content-transfer-encoding", "")).strip().lower() == \
            "base64" and not BASE64_LINE.match(lines[0].strip()):
        return any(line.strip(" \t") for line in lines[2:])
    known = PART_FIELD if in_part else MAIL_FIELD
    field = False
    mail_field = False
    for line in lines[1:]:
        # a line that begins with "--" ends the header as its blank line does
        if line == "" or line.startswith("--"):
            return mail_field
        if line.startswith("From "):
            return False
        if line[0] in " \t":
            if not field:
                return False
            continue
        field = bool(FIELD.match(line))
        mail_field = mail_field or bool(field and known.match(line))
    # the text ends at a boundary line: a part's, or a multipart's preamble
    return mail_field and (in_part or part.is_multipart())


def read(part, forwarded, out, rendering=None, in_part=False):
    """Appends the parts of `part` to `out`; `rendering` is the rendering of an alternative they
    belong to (the alternative's number in the letter and the rendering's in the alternative);
    `in_part`: it is a multipart's part."""
    ctype = part.get_content_type()
    payload = part.get_payload()
    if not forwarded and spoiled_line_first(part, in_part):
        out.append({"kind": "spoiled", "forwarded": forwarded})
    # a letter inside the letter (forwarded, or any other message but a delivery report, which it
    # reads as blocks of header fields): its own parts are no parts of the letter's
    if part.get_content_maintype() == "message" and ctype != "message/delivery-status" and \
            isinstance(payload, list):
        out.append({"kind": "forwarded", "forwarded": forwarded})
        for inner in payload:
            read(inner, True, out)
        return
    if part.is_multipart():
        alternative = ctype == "multipart/alternative"
        number = sum(1 for seen in out if seen["kind"] == "alternative")
        if alternative:
            out.append({"kind": "alternative", "forwarded": forwarded})
        for index, sub in enumerate(payload if isinstance(payload, list) else []):
            read(sub, forwarded, out, [number, index] if alternative else rendering, True)
        return
    # a header value's folds and blanks around it are no part of it (a blank line made of blanks
    # reads as a fold of the header before)
    encoding = part.get("content-transfer-encoding")
    if encoding is not None and str(encoding).strip() != str(encoding):
        part.replace_header("content-transfer-encoding", str(encoding).strip())
    data = part.get_payload(decode=True) or b""
    disposition = part.get_content_disposition()
    name = part.get_filename()
    if ctype in ("text/plain", "text/html") and disposition != "attachment":
        text = decode(data, part.get_content_charset())
        if ctype == "text/html":
            text = visible_text(text)
        out.append({"kind": "text", "type": ctype, "name": name or "", "forwarded": forwarded,
                    "words": WORD.findall(text), "rendering": rendering})
    else:
        out.append({"kind": "file", "type": ctype, "name": name or "", "forwarded": forwarded,
                    "data": data.hex()})


def parts_of(data):
    message = email.message_from_bytes(data, policy=email.policy.compat32)
    parts = []
    read(message, False, parts)
    kept = []
    for part in parts:
        if part["kind"] == "spoiled":
            kept.append(("spoiled",))
        if part["kind"] in ("alternative", "spoiled"):
            continue
        if part["forwarded"] or part["kind"] == "forwarded":
            kept.append(None)
        elif part["kind"] == "text":
            rendering = tuple(part["rendering"]) if part["rendering"] else None
            kept.append(("text", part["type"], tuple(part["words"]), rendering))
        else:
            data = bytes.fromhex(part["data"]).replace(b"\r\n", b"\n")
            kept.append(("file", part["type"], hashlib.sha1(data).hexdigest(), not data.strip()))
    return kept


BOUNDARY = re.compile(rb'boundary\s*=\s*"?([^";\r\n]+)', re.IGNORECASE)


def without_cut_boundary_line(data):
    """A letter cut short without its last line when that line begins a boundary line of the letter
    (down to a line of nothing but its dashes): what the cut left of that line, no content."""
    end = len(data)
    for ending in (b"\n", b"\r"):
        if data[:end].endswith(ending):
            end -= 1
    start = max(data.rfind(b"\n", 0, end), data.rfind(b"\r", 0, end)) + 1
    line = data[start:end]
    for match in BOUNDARY.finditer(data):
        boundary = match.group(1).rstrip()
        if line.startswith(b"-") and (b"--" + boundary + b"--").startswith(line):
            return data[:start]
    return data


def sweep(path):
    with open(path, "rb") as stream:
        records = stream.read()
    at = 0
    base = []
    while at < len(records):
        kind = records[at:at + 1]
        end = records.index(b"\n", at)
        size = int(records[at + 1:end])
        data = records[end + 1:end + 1 + size]
        at = end + 1 + size
        try:
            parts = parts_of(without_cut_boundary_line(data) if kind == b"C" else data)
        except Exception as error:  # a letter the package itself cannot read: no judge of it
            parts = None
            failure = type(error).__name__
        if kind == b"B":
            base = [part for part in parts or [] if part != ("spoiled",)]
            continue
        if parts is None:
            print(json.dumps({"error": failure}))
            continue
        words = set()
        files = []
        alternatives = {}  # the words of each rendering of each alternative
        spoiled = ("spoiled",) in parts
        parts = [part for part in parts if part != ("spoiled",)]
        for index, part in enumerate(parts):
            if part is None or (kind == b"C" and (index >= len(base) or base[index] != part)):
                continue
            if part[0] == "text" and part[3] is not None:
                alternatives.setdefault(part[3][0], {}).setdefault(part[3][1], set()).update(part[2])
            elif part[0] == "text":
                words.update(part[2])
            elif not part[3]:  # a file of nothing but blanks holds nothing
                files.append(part[2])
        print(json.dumps({"words": sorted(words), "files": files, "spoiled": spoiled,
                          "alternatives": [[sorted(rendering) for rendering in renderings.values()]
                                           for renderings in alternatives.values()]},
                         ensure_ascii=False))


def main():
    if sys.argv[1:2] == ["--sweep"]:
        sweep(sys.argv[2])
        return
    for path in sys.argv[1:]:
        with open(path, "rb") as letter:
            message = email.message_from_binary_file(letter, policy=email.policy.compat32)
        parts = []
        read(message, False, parts)
        print(json.dumps({"file": path, "parts": parts}, ensure_ascii=False))


if __name__ == "__main__":
    main()
