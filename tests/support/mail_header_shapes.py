#!/usr/bin/python3
"""Letters whose subject, sender and file names are written in the shapes real mail programs
write them (Python's own email package, an office program's GB2312 words, webmail, RFC 2231
names), each read back by Python's email package (policy.default), the reference reader.

Writes <folder>/<n>.eml for each letter and <folder>/reference.json: a list of
{"shape", "file", "subject", "from", "files"} as Python reads them. A blank inside a subject (a
tab a fold left, a line end) is given as one space, as a subject shows on one line. Stops with
an error when Python does not read a letter as the text it was written from: such a shape is
no reference.
"""
import base64
import json
import os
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
    files = [part.get_filename() for part in message.walk() if part.get_filename()]
    return subject.strip(" "), sender, files


def main():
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
