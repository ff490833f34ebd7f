#!/usr/bin/python3
"""Letters whose subject, sender and file names are written in the shapes real mail programs
write them (Python's own email package, an office program's GB2312 words, webmail, RFC 2231
names), each read back by Python's email package (policy.default), the reference reader.

    mail_header_shapes.py <folder>
Writes <folder>/<n>.eml for each letter and <folder>/reference.json: a list of
{"shape", "file", "subject", "from", "files"} as Python reads them. A blank inside a subject (a
tab a fold left, a line end) is given as one space, as a subject shows on one line. Stops with
an error when Python does not read a letter as the text it was written from: such a shape is
no reference.

    mail_header_shapes.py --sweep <folder> [letter.eml...]
The header-words sweep: the encoded words and RFC 2231 values of the subjects and file names of
the letters named, and subjects and names written in every label Python's codecs know (words B
and Q, RFC 2231 whole and in pieces), each with one byte set to 0xFF in turn and with its last
word (value) cut inside its last character, each in a letter of its own, beside their reading by
Python's codecs as the mail module should read them (mail_charsets.py). Writes <folder>/s<n>.eml
and <folder>/sweep.json (see sweep()).

    mail_header_shapes.py --bodies <folder>
Text parts in every label, whole, with a spoiled byte, cut or holding a NUL, and every sequence of
each codec's bytes, beside their reading (mail_charsets.py). Writes <folder>/b<n>.eml and
<folder>/bodies.json (see bodies()).
"""
import base64
import json
import os
import re
import sys
from email import policy
from email.header import Header, decode_header, make_header
from email.message import EmailMessage
from email.parser import BytesParser

LONG_SUBJECTS = [
    "[A32] 回访计划（请各位查收）",
    "关于二零二四年第一季度客户回访工作的安排与说明请大家务必按时完成并提交回访记录表格",
    "会议通知：下周一上午九点在三楼会议室召开全体销售人员工作总结会议，请准时参加",
    "Re: 回复：【报价单】华东区2024年度框架采购合同（第三版）修改意见汇总",
    "转发: 关于调整员工差旅费报销标准的通知（财务部 2024-03-01）",
    "【重要】系统升级维护公告：本周六晚22:00至次日凌晨6:00暂停服务",
    "客户张三丰的订单（单号：XS20240301-0001）已发货，请注意查收物流信息并及时确认",
    "请审批：市场部2024年第二季度推广活动预算申请（金额：￥128,000.00）",
    "周报-销售二组-第9周：新增客户12家，回款合计35.6万元，重点跟进项目3个",
]

NAMES = [
    "报价单.xlsx",
    "华东区2024年度框架采购合同（第三版）修改意见汇总表-最终确认版本.docx",
    "客户回访记录 2024年第一季度（含附表）.pdf",
]


def b_word(data, charset):
    return "=?%s?B?%s?=" % (charset, base64.b64encode(data).decode())


def q_word(data, charset):
    out = ""
    for byte in data:
        c = chr(byte)
        if c.isalnum() and byte < 128:
            out += c
        elif c == " ":
            out += "_"
        else:
            out += "=%02X" % byte
    return "=?%s?Q?%s?=" % (charset, out)


def split_words(text, charset, sizes, encode=b_word, fold="\r\n "):
    """The text's bytes in the charset cut at the given byte counts (inside a character too), one
    encoded word each, joined by folds."""
    data = text.encode(charset)
    words = []
    at = 0
    for size in sizes:
        words.append(encode(data[at:at + size], charset))
        at += size
    if at < len(data):
        words.append(encode(data[at:], charset))
    return fold.join(words)


def letter(subject_line="Subject: x", from_line="From: someone@pelto.test", extra=b"", body=None):
    head = (from_line + "\r\nTo: box@pelto.test\r\n" + subject_line +
            "\r\nDate: Fri, 01 Mar 2024 09:30:00 +0800\r\nMIME-Version: 1.0\r\n").encode("utf-8")
    if body is None:
        body = b"Content-Type: text/plain; charset=utf-8\r\n\r\nw1\r\n"
    return head + extra + body


def with_parts(*headers):
    """A multipart/mixed body: a text, then one part with each of the given header lines."""
    out = b"Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\n" \
          b"Content-Type: text/plain; charset=utf-8\r\n\r\nw1\r\n"
    for lines in headers:
        out += b"--B\r\n" + lines.encode("utf-8") + b"\r\nContent-Transfer-Encoding: base64\r\n\r\nZGF0YQ==\r\n"
    return out + b"--B--\r\n"


def python_written(subject, sender="someone@pelto.test", names=()):
    message = EmailMessage(policy=policy.default)
    message["From"] = sender
    message["To"] = "box@pelto.test"
    message["Subject"] = subject
    message.set_content("w1")
    for name in names:
        message.add_attachment(b"data", maintype="application", subtype="octet-stream", filename=name)
    return message.as_bytes(policy=policy.SMTP)


def shapes():
    # Python's email package, as scripts and web programs send: each long subject folded by
    # policy.default, and by the older Header class
    for n, subject in enumerate(LONG_SUBJECTS):
        yield "python-policy-%d" % n, python_written(subject), subject
        yield "python-header-utf8-%d" % n, letter("Subject: " + Header(subject, "utf-8").encode()), subject
        yield "python-header-gb2312-%d" % n, letter("Subject: " + Header(subject, "gb2312").encode()), subject
    # an office program: two GB2312 words of whole characters, each padded
    s = LONG_SUBJECTS[0]
    yield "office-gb2312-two-words", letter("Subject: " + split_words(s, "gb2312", [14])), s
    yield "office-gb2312-three-words", letter("Subject: " + split_words(s, "gb2312", [6, 8], fold="\r\n\t")), s
    # base64 cut inside a character, as long lines are cut by byte count
    s = LONG_SUBJECTS[1]
    yield "utf8-cut-inside-characters", letter("Subject: " + split_words(s, "utf-8", [10, 20, 31])), s
    yield "gbk-cut-inside-characters", letter("Subject: " + split_words(s, "gbk", [7, 13])), s, JOINED
    yield "utf8-words-run-together", letter("Subject: " + split_words(s, "utf-8", [10, 20], fold="")), s
    # Q encoding, whole and cut inside a character
    s = LONG_SUBJECTS[3]
    yield "q-utf8", letter("Subject: " + split_words(s, "utf-8", [], encode=q_word)), s
    yield "q-utf8-cut", letter("Subject: " + split_words(s, "utf-8", [11, 23], encode=q_word)), s
    yield "q-and-b-one-charset", letter("Subject: " + q_word(s.encode()[:11], "utf-8") + "\r\n " +
                                        b_word(s.encode()[11:], "utf-8")), s
    # text and words in several charsets on one line
    yield "mixed-charsets", letter("Subject: Re: " + b_word("回访计划".encode("gb2312"), "gb2312") + " " +
                                   b_word("（请各位查收）".encode("utf-8"), "UTF-8") + " " +
                                   b_word("報價單".encode("big5"), "big5") + " (2)"), \
        "Re: 回访计划（请各位查收）報價單 (2)"
    yield "text-between-words", letter("Subject: [A32] " + b_word("回访".encode(), "utf-8") + " and " +
                                       b_word("计划".encode(), "utf-8")), "[A32] 回访 and 计划"
    yield "iso-2022-jp", letter("Subject: " + b_word("会議の案内".encode("iso-2022-jp"), "ISO-2022-JP")), \
        "会議の案内"
    yield "language-tag", letter("Subject: " + b_word("回访计划".encode(), "utf-8*zh-CN")), "回访计划"
    yield "case-of-labels", letter("Subject: " + b_word("回访".encode(), "UTF-8").replace("?B?", "?b?") + " " +
                                   b_word("计划".encode("gbk"), "GBK")), "回访计划"
    # folds without encoded words
    yield "tab-fold", letter("Subject: header\r\n\tfolded"), "header folded"
    yield "space-fold", letter("Subject: a long subject that a program\r\n folded once"), \
        "a long subject that a program folded once"
    yield "raw-utf8", letter("Subject: 原始的主题 raw"), "原始的主题 raw"
    # the sender
    yield "sender-python", python_written("x", sender="张三丰 <zhang@pelto.test>"), "x"
    yield "sender-office", letter(from_line="From: \"" + b_word("张三".encode("gb2312"), "gb2312") +
                                  "\" <zhang@pelto.test>"), "x"
    yield "sender-long-name", letter(from_line="From: " + split_words("华东区销售部客户服务中心", "utf-8", [9, 18]) +
                                     " <kefu@pelto.test>"), "x"
    # file names
    yield "names-python", python_written("x", names=NAMES), "x"
    parts = []
    for name in NAMES:
        gb = "\r\n\t".join(b_word(name[at:at + 14].encode("gb2312"), "gb2312") for at in range(0, len(name), 14))
        parts.append("Content-Type: application/octet-stream;\r\n\tname=\"%s\"\r\n"
                     "Content-Disposition: attachment;\r\n\tfilename=\"%s\"" % (gb, gb))
    yield "names-office-gb2312", letter(body=with_parts(*parts)), "x"
    parts = []
    for name in NAMES:
        utf8 = split_words(name, "utf-8", [10, 25])
        parts.append("Content-Type: application/octet-stream; name=\"%s\"\r\n"
                     "Content-Disposition: attachment; filename=\"%s\"" % (utf8, utf8))
    yield "names-webmail-utf8-cut", letter(body=with_parts(*parts)), "x"
    parts = []
    for name in NAMES:
        data = name.encode("utf-8")
        pieces = ["filename*%d*=%s%s" % (n, "UTF-8''" if n == 0 else "",
                                         "".join("%%%02X" % b for b in data[at:at + 20]))
                  for n, at in enumerate(range(0, len(data), 20))]
        parts.append("Content-Type: application/octet-stream\r\nContent-Disposition: attachment;\r\n " +
                     ";\r\n ".join(pieces))
    yield "names-rfc2231-pieces", letter(body=with_parts(*parts)), "x"
    parts = ["Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename*=gbk''" +
             "".join("%%%02X" % b for b in NAMES[0].encode("gbk")),
             "Content-Type: application/octet-stream; name=\"" + b_word(NAMES[1].encode(), "utf-8") + "\"",
             "Content-Type: application/octet-stream; name=\"" + q_word(NAMES[2].encode(), "utf-8") + "\""]
    yield "names-other-shapes", letter(body=with_parts(*parts)), "x"


# policy.default reads each encoded word alone: a character of a two-byte charset split between
# two words is lost. The older decode_header joins the words' bytes first; it reads such shapes.
JOINED = "joined"


def read_back(raw, reader=None):
    message = BytesParser(policy=policy.default).parsebytes(raw)
    subject = str(message["Subject"] or "")
    if reader == JOINED:
        legacy = BytesParser(policy=policy.compat32).parsebytes(raw)
        subject = str(make_header(decode_header(legacy["Subject"].replace("\r\n", ""))))
    for blank in "\t\r\n":
        subject = subject.replace(blank, " ")
    sender = ""
    if message["From"] is not None and message["From"].addresses:
        sender = message["From"].addresses[0].addr_spec
    return subject.strip(" "), sender, file_names(message)


def file_names(part):
    """The names of the parts of a letter, but for those of the letters it forwards: a forwarded
    letter is one file."""
    names = [part.get_filename()] if part.get_filename() else []
    if part.is_multipart() and part.get_content_type() != "message/rfc822":
        for inner in part.get_payload():
            names += file_names(inner)
    return names




# ---- the sweeps ----

import mail_charsets  # noqa: E402 (beside this script)

# Texts of many scripts: each charset's sample is what of them it holds.
SAMPLE_TEXTS = [
    "关于下周客户回访计划的通知 报价单（第三版）€ 朱镕基 堃 𠀀",
    "報價單與會議通知 香港特區 啱嘢 㗎",
    "会議①のお知らせ 東京本社 ㈱ カタカナ ｶﾀｶﾅ",
    "회의 안내 서울 본사",
    "Отчёт о продажах за март Ґґ Її",
    "Große Café déjà vu – „Zitat“ ‘quote’ œ Œ Ÿ ž Š",
    "Ελληνικά κείμενα ΆΈΉ",
    "שלום עולם עִבְרִית ₪",
    "مرحبا بالعالم ١٢٣",
    "สวัสดีครับ ภาษาไทย",
    "Báo giá Tiếng Việt ạ ả ố",
    "Çalışma ğüşıö İ",
    "Žluťoučký kůň ąęłńśźż őű",
    "plain ASCII text, 100% = ok",
]


def sample(codec, length=24):
    """Characters of the sample texts the codec holds, up to `length` of them, many scripts first."""
    chars = []
    for text in SAMPLE_TEXTS:
        for c in text:
            try:
                c.encode(codec)
            except (UnicodeError, LookupError):
                continue
            chars.append(c)
    text = "".join(chars)
    if len(text) > length:  # a share of each script: every n-th character
        step = len(text) / length
        text = "".join(text[int(n * step)] for n in range(length))
    return text.strip() or "plain"


def b_words(data, label, size):
    return "\r\n ".join(b_word(data[at:at + size], label) for at in range(0, max(len(data), 1), size))


def percent(data):
    return "".join("%%%02X" % b for b in data)


def spoiled_variants(data, codec, every=1):
    """The bytes with one byte set to 0xFF in turn (each `every`-th), and cut inside their last
    character."""
    for at in range(0, len(data), every):
        yield "byte %d" % at, data[:at] + b"\xff" + data[at + 1:]
    cut = cut_inside_last(data, codec)
    if cut is not None:
        yield "cut", cut


def cut_inside_last(data, codec):
    """The bytes without the last byte of their last character, when it takes more than one."""
    try:
        last = data.decode(codec)[-1:].encode(codec)
    except (LookupError, UnicodeError):
        return None
    return data[:-1] if len(last) > 1 and data.endswith(last) else None


ENCODED_WORD = re.compile(rb"=\?([^?\s]+)\?([bBqQ])\?([^?\s]*)\?=")
EXTENDED_VALUE = re.compile(rb"((?:file)?name\*(?:[0-9]+\*)?=)([^;\s\"]+)")
READ_FIELD = re.compile(rb"^(?:Subject|Content-Type|Content-Disposition):.*(?:\r?\n[ \t].*)*",
                        re.IGNORECASE | re.MULTILINE)


def word_bytes(match):
    data = match.group(3)
    if match.group(2) in b"bB":
        return base64.b64decode(data + b"=" * (-len(data) % 4))
    return re.sub(rb"=([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]), data.replace(b"_", b" "))


def as_word(data, label, encoding):
    label = label.decode("ascii")
    return (b_word(data, label) if encoding in b"bB" else q_word(data, label)).encode("ascii")


def spoiled_fields(field):
    """The field with one byte of one of its encoded words or RFC 2231 values set to 0xFF, and with
    the last word (the last value) cut inside its last character."""
    words = list(ENCODED_WORD.finditer(field))
    for n, match in enumerate(words):
        label, encoding = match.group(1), match.group(2)
        codec = mail_charsets.codec_of(label.decode("ascii", "replace")) or "ascii"
        for what, spoiled in spoiled_variants(word_bytes(match), codec):
            if what == "cut" and n != len(words) - 1:
                continue
            yield "%s of word %d" % (what, n), field[:match.start()] + as_word(spoiled, label, encoding) + \
                field[match.end():]
    values = list(EXTENDED_VALUE.finditer(field))
    charset = b""
    for n, match in enumerate(values):
        value = match.group(2)
        head = b""
        if b"'" in value:
            charset, _, rest = value.partition(b"'")
            language, _, value = rest.partition(b"'")
            head = charset + b"'" + language + b"'"
        data = re.sub(rb"%([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]), value)
        codec = mail_charsets.codec_of(charset.decode("ascii", "replace")) or "ascii"
        for what, spoiled in spoiled_variants(data, codec):
            if what == "cut" and n != len(values) - 1:
                continue
            yield "%s of value %d" % (what, n), field[:match.start(2)] + head + percent(spoiled).encode("ascii") + \
                field[match.end(2):]


def unfolded(value):
    return re.sub(rb"\r?\n(?=[ \t])", b"", value)


def words_reading(value):
    """The text of a header value: encoded words of one label that follow each other (blanks
    between them dropped) read as one run (mail_charsets.decode_words), the rest as it is; and
    whether the reading is exact (no run of a guessed label: there each U+FFFD is Python's
    reading of a byte it cannot read, which ours may read; None where Python's reading breaks)."""
    text = ""
    exact = True
    at = 0
    run = []
    label = None

    def end_run():
        nonlocal text, exact, run
        if not run:
            return
        read = mail_charsets.decode_words(run, label)
        if read is None:
            # a guessed label (Python's U+FFFD stand for what ours guesses), or words Python's
            # incremental decoder breaks on
            exact = None if exact is None or not mail_charsets.guessed(label) else False
            read = b"".join(run).decode("ascii", "replace")
        text += read
        run = []

    for match in ENCODED_WORD.finditer(value):
        between = value[at:match.start()]
        this = match.group(1).decode("ascii")
        same = run and not between.strip(b" \t") and \
            mail_charsets.codec_of(this) == mail_charsets.codec_of(label) and \
            (mail_charsets.codec_of(this) is not None or this.lower() == label.lower())
        if not same:
            end_run()
            text += between.decode("utf-8", "replace")
            label = this
        run.append(word_bytes(match))
        at = match.end()
    end_run()
    return text + value[at:].decode("utf-8", "replace"), exact


def subject_reading(field):
    text, exact = words_reading(unfolded(field.split(b":", 1)[1]))
    for blank in "\t\r\n":
        text = text.replace(blank, " ")
    return text.strip(" "), exact


def name_reading(field):
    """The file name a part with this one field is listed under ("filename" of a disposition,
    "name" of a type, RFC 2231's form first), and whether it is exact; None for none."""
    value = unfolded(field.split(b":", 1)[1])
    parameter = b"filename" if field.lower().startswith(b"content-disposition") else b"name"
    pieces = {}
    for match in re.finditer(rb";\s*" + parameter + rb"\*(?:([0-9]+)\*?)?=\"?([^;\"\s]*)", value, re.IGNORECASE):
        pieces.setdefault(int(match.group(1)) if match.group(1) else -1, match.group(2))
    if pieces:
        first = pieces.get(-1, pieces[min(pieces)])
        ordered = [first] if -1 in pieces else [pieces[k] for k in sorted(pieces)]
        charset, _, rest = first.partition(b"'")
        ordered[0] = rest.partition(b"'")[2] if _ else first
        data = [re.sub(rb"%([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]), p) for p in ordered]
        read = mail_charsets.decode_words(data, charset.decode("ascii"))
        if read is None:
            return b"".join(data).decode("ascii", "replace"), \
                False if mail_charsets.guessed(charset.decode("ascii")) else None
        return read, True
    match = re.search(rb";\s*" + parameter + rb"=(\"(?:[^\"\\]|\\.)*\"?|[^;]*)", value, re.IGNORECASE)
    if not match:
        return None
    raw = match.group(1)
    if raw.startswith(b'"'):
        raw = re.sub(rb"\\(.)", rb"\1", raw[1:-1] if raw.endswith(b'"') and len(raw) > 1 else raw[1:])
    else:
        raw = raw.strip(b" \t")
    return words_reading(raw)


def label_fields(label, codec, every):
    """Subjects and file names written in the label's charset: encoded words (B and Q), RFC 2231
    values whole and in pieces."""
    text = sample(codec)
    data = text.encode(codec)
    name = sample(codec, 10) + ".pdf"
    name_data = name.encode(codec)
    yield b"Subject: " + b_words(data, label, 9).encode("ascii")
    yield b"Subject: " + q_word(data, label).encode("ascii")
    yield ("Content-Disposition: attachment; filename=\"%s\"" % b_words(name_data, label, 7)).encode("ascii")
    yield ("Content-Disposition: attachment; filename*=%s''%s" % (label, percent(name_data))).encode("ascii")
    if every == 1:
        yield ("Content-Disposition: attachment;\r\n filename*0*=%s''%s;\r\n filename*1*=%s" %
               (label, percent(name_data[:5]), percent(name_data[5:]))).encode("ascii")


def sweep_fields(letters):
    # the words of the subjects and file names of the letters named, each field of them once
    seen = set()
    for path in letters:
        with open(path, "rb") as f:
            raw = f.read()
        for field in READ_FIELD.finditer(raw):
            field = field.group(0)
            if field in seen or not (ENCODED_WORD.search(field) or EXTENDED_VALUE.search(field)):
                continue
            seen.add(field)
            for what, spoiled in spoiled_fields(field):
                yield "%s: %s: %s" % (os.path.basename(path), field[:40].decode("ascii", "replace"), what), spoiled
    # every label Python's codecs know: one label of each codec swept byte by byte (its subjects only
    # where its characters take more than one byte), the other labels whole and with a few bytes
    # spoiled
    swept = set()
    for label in mail_charsets.every_label():
        codec = mail_charsets.codec_of(label)
        if codec in ("undefined", "idna", "punycode"):
            continue
        every = 1 if codec not in swept else 5
        swept.add(codec)
        try:
            fields = list(label_fields(label, codec, every))
        except (UnicodeError, LookupError):
            continue
        single_byte = len(sample(codec).encode(codec)) == len(sample(codec))
        for field in fields:
            subject = field.startswith(b"Subject:")
            if subject and every > 1 and b"?Q?" in field:
                continue
            yield "%s: %s" % (label, field[:30].decode("ascii")), field
            for what, spoiled in spoiled_fields(field):
                if subject and (every > 1 or (single_byte and not what.startswith("byte 3 "))):
                    continue
                if subject and b"?Q?" in field and not what.startswith("cut"):
                    continue
                if every == 1 or what.startswith("byte 3 ") or what.startswith("cut"):
                    yield "%s: %s: %s" % (label, field[:30].decode("ascii"), what), spoiled


def sweep(folder, letters):
    """Writes <folder>/s<n>.eml: letters of a subject of the sweep, or of parts each named by one of
    its fields (a part of only a disposition is an application/octet-stream); and
    <folder>/sweep.json: a list of {"file", "subject": reading} or {"file", "names": [reading...]},
    each reading {"shape", "text", "exact"} ("exact": false where Python's reading has U+FFFD for
    bytes ours guesses, null where Python's incremental decoder breaks on the words)."""
    table = []
    names = []

    def write(raw, row):
        row["file"] = "s%d.eml" % len(table)
        with open(os.path.join(folder, row["file"]), "wb") as out:
            out.write(raw)
        table.append(row)

    def write_names():
        parts = [field.decode("ascii") if field.lower().startswith(b"content-type:") else
                 "Content-Type: application/octet-stream\r\n" + field.decode("ascii") for field, _ in names]
        write(letter(body=with_parts(*parts)), {"names": [row for _, row in names]})
        names.clear()

    for shape, field in sweep_fields(letters):
        if field.lower().startswith(b"subject:"):
            text, exact = subject_reading(field)
            write(letter().replace(b"Subject: x", field), {"subject": {"shape": shape, "text": text, "exact": exact}})
            continue
        read = name_reading(field)
        text, exact = read if read else ("", True)
        names.append((field, {"shape": shape, "text": text, "exact": exact}))
        if len(names) == 50:
            write_names()
    if names:
        write_names()
    # (escaped: a U+FEFF written as it is would be lost to the reader of the JSON)
    with open(os.path.join(folder, "sweep.json"), "w", encoding="ascii") as out:
        json.dump(table, out, ensure_ascii=True)


def body_parts(every):
    """Texts in each codec's charset: a sample text whole, with one byte spoiled (each `every`-th in
    turn), cut inside its last character, with a NUL in it and after a U+FEFF; and the labels of the
    codec's other names, whole."""
    codecs_seen = {}
    for label in mail_charsets.every_label():
        codecs_seen.setdefault(mail_charsets.codec_of(label), []).append(label)
    for codec, labels in sorted(codecs_seen.items()):
        if codec in ("undefined", "idna", "punycode"):
            continue
        try:
            text = sample(codec, 60)
            data = text.encode(codec)
        except (UnicodeError, LookupError):
            continue
        label = labels[0]
        yield label, "whole", data
        yield label, "nul", data[:len(data) // 2] + b"\x00" + data[len(data) // 2:]
        try:
            yield label, "a byte-order mark first", ("\ufeff" + text).encode(codec)
        except UnicodeError:
            pass
        for what, spoiled in spoiled_variants(data, codec, every):
            yield label, what, spoiled
        for other in labels[1:]:
            yield other, "whole", data


def exhaustive_parts():
    """Every sequence of one and two bytes (the second after a first above 0x7F), each followed by
    'A', in each codec the module reads, and its longer sequences: what each reads is read so, and
    what it does not convert is replaced as Python replaces it."""
    pairs = b"".join(bytes([a, b]) + b"A" for a in range(0x80, 0x100) for b in range(0x100))
    singles = bytes(range(0x100))
    euc = b"".join(bytes([0x8F, a, b]) + b"A" for a in range(0xA1, 0xFF) for b in range(0xA1, 0xFF))
    four = b"".join(bytes([a, b, c, d]) + b"A" for a in range(0x81, 0x85) for b in range(0x30, 0x3A)
                    for c in range(0x81, 0xFF) for d in range(0x30, 0x3A))
    four += b"".join(bytes([a, b, c, d]) for a in range(0x80, 0x100, 3) for b in range(0x2F, 0x3B, 2)
                     for c in range(0x80, 0x100, 5) for d in (0x2F, 0x30, 0x39, 0x3A))
    codecs_seen = set()
    for label in mail_charsets.every_label():
        codec = mail_charsets.codec_of(label)
        if codec in codecs_seen or mail_charsets.guessed(label):
            continue
        codecs_seen.add(codec)
        yield label, "singles", singles
        if len(sample(codec).encode(codec)) != len(sample(codec)):
            yield label, "pairs", pairs
        if codec.startswith("euc_j"):
            yield label, "three bytes", euc
        if codec in ("gb18030", "gbk", "gb2312"):
            yield label, "four bytes", four
        if codec.startswith("iso2022") or codec == "hz":
            for escape in (b"\x1b$B", b"\x1b$@", b"\x1b$A", b"\x1b$(C", b"\x1b$(D", b"\x1b$(O", b"\x1b$(P",
                           b"\x1b$(Q", b"\x1b$)C\x0e", b"\x1b(I", b"\x1b(J", b"~{"):
                yield label, "pairs after %r" % escape, escape + b"".join(
                    bytes([a, b]) for a in range(0x20, 0x80, 1) for b in range(0x20, 0x80, 3))


def bodies(folder):
    """Writes <folder>/b<n>.eml, letters of many text parts (each base64, its label its charset),
    and <folder>/bodies.json: a list of {"file", "parts": [{"shape", "text", "exact"}...]}."""
    table = []
    parts = [(label, what, data) for label, what, data in body_parts(3)]
    parts += list(exhaustive_parts())
    for n in range(0, len(parts), 60):
        batch = parts[n:n + 60]
        body = b"Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n"
        rows = []
        for label, what, data in batch:
            body += b"--B\r\nContent-Type: text/plain; charset=\"" + label.encode("ascii") + \
                b"\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + \
                base64.encodebytes(data).replace(b"\n", b"\r\n")
            read = mail_charsets.decode(data, label)
            rows.append({"shape": "%s: %s" % (label, what),
                         "text": read[0] if read else data.decode("ascii", "replace"), "exact": read is not None})
        body += b"--B--\r\n"
        name = "b%d.eml" % len(table)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(letter(body=body))
        table.append({"file": name, "parts": rows})
    with open(os.path.join(folder, "bodies.json"), "w", encoding="ascii") as out:
        json.dump(table, out, ensure_ascii=True)


def main():
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    if sys.argv[1] == "--sweep":
        sweep(sys.argv[2], sys.argv[3:])
        return
    if sys.argv[1] == "--bodies":
        bodies(sys.argv[2])
        return
    folder = sys.argv[1]
    table = []
    for n, (shape, raw, subject, *reader) in enumerate(shapes()):
        name = "%d.eml" % n
        with open(os.path.join(folder, name), "wb") as out:
            out.write(raw)
        read_subject, sender, files = read_back(raw, *reader)
        if read_subject != subject:
            sys.exit("%s: Python reads %r, written from %r" % (shape, read_subject, subject))
        if shape.startswith("names-") and files != NAMES:
            sys.exit("%s: Python reads the names %r" % (shape, files))
        table.append({"shape": shape, "file": name, "subject": read_subject, "from": sender, "files": files})
    with open(os.path.join(folder, "reference.json"), "w", encoding="utf-8") as out:
        json.dump(table, out, ensure_ascii=False)


if __name__ == "__main__":
    main()
