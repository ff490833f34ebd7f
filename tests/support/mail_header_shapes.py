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
The sweep: the encoded words and RFC 2231 values of the letters named (the subject, the sender
and the file names) and of subjects and names generated in each charset, each with one byte set
to 0xFF in turn, and with the last word of the line (the last piece of the value) cut inside its
last character; each charset's every character, too. Writes <folder>/s<n>.eml for each and
<folder>/sweep.json: a list of {"shape", "charset", "file", "subject", "from", "files"} as Python
reads them ("charset" names the charset of a generated shape, empty for the letters named), or
{"shape", "charset", "file", "unread": true} for one Python's reading breaks on or leaves a
word of unread.
"""
import base64
import json
import os
import re
import sys
import unicodedata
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




# ---- the sweep ----

SWEEP_TEXTS = {
    "gb2312": ["关于下周客户回访计划的通知", "报价单（第三版）.xlsx"],
    "gbk": ["朱镕基总理 堃 喆", "镕铸合同.docx"],
    "gb18030": ["回访𠀀计划 € ㈠", "𠀀报价.pdf"],
    "big5": ["報價單與會議通知", "會議記錄.doc"],
    "big5_tw": ["あいう カタカナ Жж 報價", "報價ヶ.pdf"],
    "big5-hkscs": ["香港特區 啱嘢 㗎", "啱嘢報價.pdf"],
    "shift_jis": ["会議のお知らせ 東京\\本社", "議事録.pdf"],
    "cp932": ["会議①のお知らせ ㈱", "資料①.pdf"],
    "euc-jp": ["会議のお知らせ 東京", "議事録.pdf"],
    "iso-2022-jp": ["会議の案内 東京本社", "議事録.pdf"],
    "euc-kr": ["회의 안내 서울 본사", "회의록.pdf"],
    "koi8-r": ["Отчёт о продажах за март", "Отчёт.pdf"],
    "windows-1251": ["Отчёт о продажах за март", "Отчёт.pdf"],
    "utf-8": ["关于下周的报价单 Отчёт 会議", "\ufeff报价单.pdf"],
}
# the label a program writes over bytes of the charset (Windows writes code page 932 as Shift_JIS)
SWEEP_LABELS = {"cp932": "shift_jis"}
SWEEP_CODECS = {"big5_tw": "big5", "big5-hkscs": "big5hkscs"}


def words_of(text, charset, chars=4, encode=b_word):
    """The text as encoded words of `chars` characters each, each word whole in itself."""
    label = SWEEP_LABELS.get(charset, charset)
    codec = SWEEP_CODECS.get(charset, charset)
    return [encode(text[at:at + chars].encode(codec), label) for at in range(0, len(text), chars)]


ENCODED_WORD = re.compile(rb"=\?([^?\s]+)\?([bBqQ])\?([^?\s]*)\?=")
EXTENDED_VALUE = re.compile(rb"((?:file)?name\*(?:[0-9]+\*)?=)([^;\s\"]+)")
READ_FIELD = re.compile(rb"^(?:Subject|From|Content-Type|Content-Disposition):.*(?:\r?\n[ \t].*)*",
                        re.IGNORECASE | re.MULTILINE)


def word_bytes(match):
    data = match.group(3)
    if match.group(2) in b"bB":
        return base64.b64decode(data + b"=" * (-len(data) % 4))
    return re.sub(rb"=([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]), data.replace(b"_", b" "))


def as_word(data, label, encoding):
    label = label.decode("ascii")
    return (b_word(data, label) if encoding in b"bB" else q_word(data, label)).encode("ascii")


def cut_inside_last(data, codec):
    """The bytes without the last byte of their last character, when it takes more than one."""
    try:
        last = data.decode(codec)[-1:].encode(codec)
    except (LookupError, UnicodeError):
        return None
    return data[:-1] if len(last) > 1 and data.endswith(last) else None


def spoiled_fields(field):
    """The field with one byte of one of its encoded words or RFC 2231 values set to 0xFF, and
    with the last word (the last value) cut inside its last character."""
    words = list(ENCODED_WORD.finditer(field))
    for n, match in enumerate(words):
        data = word_bytes(match)
        label, encoding = match.group(1), match.group(2)
        variants = [("byte %d of word %d" % (at, n), data[:at] + b"\xff" + data[at + 1:]) for at in range(len(data))]
        cut = cut_inside_last(data, label.split(b"*")[0].decode("ascii", "replace"))
        if n == len(words) - 1 and cut is not None:
            variants.append(("word %d cut" % n, cut))
        for what, spoiled in variants:
            yield what, field[:match.start()] + as_word(spoiled, label, encoding) + field[match.end():]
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
        variants = [("byte %d of value %d" % (at, n), data[:at] + b"\xff" + data[at + 1:]) for at in range(len(data))]
        cut = cut_inside_last(data, charset.decode("ascii", "replace"))
        if n == len(values) - 1 and cut is not None:
            variants.append(("value %d cut" % n, cut))
        for what, spoiled in variants:
            encoded = head + b"".join(b"%%%02X" % b for b in spoiled)
            yield what, field[:match.start(2)] + encoded + field[match.end(2):]


def every_character(codec):
    """The characters the charset holds that a subject can show (no blanks, no controls)."""
    chars = set()
    sequences = [bytes([a]) for a in range(256)] + [bytes([a, b]) for a in range(0x80, 256) for b in range(256)]
    for sequence in sequences:
        try:  # (ISO-2022-JP holds what EUC-JP holds in two bytes)
            text = sequence.decode("euc_jp" if codec == "iso-2022-jp" else codec)
        except UnicodeDecodeError:
            continue
        if len(text) == 1:
            chars.add(text)
    if codec == "gb18030":  # and a share of what it holds in four bytes
        chars.update(chr(c) for c in list(range(0x80, 0xFFFF, 37)) + list(range(0x10000, 0x10FFFF, 4099)))
    shown = []
    for c in sorted(chars):
        if c.isspace() or unicodedata.category(c) in ("Cc", "Cs", "Co", "Zl", "Zp") or c in "\"()<>":
            continue
        try:
            c.encode(codec)
        except UnicodeEncodeError:
            continue
        shown.append(c)
    return "".join(shown)


def sweep_shapes(letters):
    # the subject, sender and names of the letters named, each field of them once
    seen = set()
    for path in letters:
        with open(path, "rb") as f:
            raw = f.read()
        for field in READ_FIELD.finditer(raw):
            if field.group(0) in seen:
                continue
            seen.add(field.group(0))
            for what, spoiled in spoiled_fields(field.group(0)):
                yield "%s: %s: %s" % (os.path.basename(path), field.group(0)[:40].decode("ascii", "replace"),
                                      what), "", raw[:field.start()] + spoiled + raw[field.end():]
    # subjects and names in each charset: as words, and as RFC 2231 values whole and in pieces
    for charset, (subject, name) in SWEEP_TEXTS.items():
        label = SWEEP_LABELS.get(charset, charset)
        codec = SWEEP_CODECS.get(charset, charset)
        data = name.encode(codec)
        fields = [
            b"Subject: " + "\r\n ".join(words_of(subject, charset)).encode("ascii"),
            b"Subject: " + "\r\n ".join(words_of(subject, charset, 6, q_word)).encode("ascii"),
            b"Content-Disposition: attachment; filename=\"" +
            "\r\n ".join(words_of(name, charset, 3)).encode("ascii") + b"\"",
            ("Content-Disposition: attachment; filename*=%s''" % label).encode("ascii") +
            b"".join(b"%%%02X" % b for b in data),
            ("Content-Disposition: attachment;\r\n filename*0*=%s''" % label).encode("ascii") +
            b"".join(b"%%%02X" % b for b in data[:6]) + b";\r\n filename*1*=" +
            b"".join(b"%%%02X" % b for b in data[6:]),
        ]
        for field in fields:
            whole = sweep_letter(field)
            yield "%s: %s" % (charset, field[:30].decode("ascii")), charset, whole
            for what, spoiled in spoiled_fields(field):
                yield "%s: %s: %s" % (charset, field[:30].decode("ascii"), what), charset, sweep_letter(spoiled)
        if codec != "utf-8" and charset not in SWEEP_LABELS and (codec == charset or codec not in SWEEP_TEXTS):
            every = every_character(codec)
            yield "%s: every character" % charset, charset, sweep_letter(
                b"Subject: " + "\r\n ".join(words_of(every, charset, 12)).encode("ascii"))


def sweep_letter(field):
    """A letter of the field: a subject, or a part of a file named so."""
    if field.startswith(b"Subject:"):
        return letter().replace(b"Subject: x", field)
    return letter(body=with_parts(field.decode("ascii")))


def sweep(folder, letters):
    table = []
    for n, (shape, charset, raw) in enumerate(sweep_shapes(letters)):
        name = "s%d.eml" % n
        with open(os.path.join(folder, name), "wb") as out:
            out.write(raw)
        try:
            subject, sender, files = read_back(raw)
        except Exception:  # (Python's own reading breaks on a few spoiled ISO-2022 values)
            subject, files = "=?", []
        if "=?" in subject or any("=?" in name for name in files):
            # Python left a word it could not read as it was written: it read nothing there
            table.append({"shape": shape, "charset": charset, "file": name, "unread": True})
            continue
        table.append({"shape": shape, "charset": charset, "file": name, "subject": subject, "from": sender,
                      "files": files})
    # (escaped: a U+FEFF written as it is would be lost to the reader of the JSON)
    with open(os.path.join(folder, "sweep.json"), "w", encoding="ascii") as out:
        json.dump(table, out, ensure_ascii=True)


def main():
    if sys.argv[1] == "--sweep":
        sweep(sys.argv[2], sys.argv[3:])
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
