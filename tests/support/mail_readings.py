#!/usr/bin/python3
"""The recorded readings of the letters the tests hold (tests/messaging/readings/*.tsv, written by
tests/messaging/MailReadingsTest.cpp) beside the build's: what moved, letter by letter.

    mail_readings.py compare RECORD NOW   the letters whose reading moved, a readable diff of at most
                                          40 lines and the counts; exit status 1 when any moved
    mail_readings.py moved RECORD NOW     what moved by kind (subject, sender, date, raw, part, 不完整,
                                          words, departure), in which direction, from which letters,
                                          with examples: what the commit that moves them says

RECORD and NOW are folders of the .tsv files. A line is a letter's identity and its reading,
tab-separated (see RecordedReadings.h); a run of cuts that read alike ("cut@120-135") stands for
each of its letters.
"""
import collections
import os
import re
import sys

FIELDS = ("s", "f", "d", "raw", "w", "dep", "p")
KIND_OF = {"s": "subject", "f": "sender", "d": "date", "raw": "raw", "w": "words", "dep": "departure"}
CUTS = re.compile(r"^(.*) cut@(\d+)(?:-(\d+))?$")


def read_folder(folder):
    """{identity: reading fields} over the folder's .tsv files, each run of cuts spelt out."""
    readings = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".tsv") or name == "departures.tsv":
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as lines:
            for line in lines:
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                identity, _, rest = line.partition("\t")
                fields = dict(field.split(":", 1) for field in rest.split("\t"))
                cuts = CUTS.match(identity)
                if cuts:
                    first = int(cuts.group(2))
                    for at in range(first, int(cuts.group(3) or first) + 1):
                        readings["%s cut@%d" % (cuts.group(1), at)] = fields
                else:
                    readings[identity] = fields
    return readings


def files_of(fields):
    return [] if fields["p"] == "-" else [tuple(part.split(",")) for part in fields["p"].split("|")]


def changes(before, after):
    """What moved from one reading to the other: [(kind, direction, text)]."""
    moved = []
    for field in ("s", "f", "d", "raw", "dep"):
        if before[field] != after[field]:
            direction = "lost" if after[field] in ("-", "0") else "found" if before[field] in ("-", "0") else "other"
            moved.append((KIND_OF[field], direction, "%s %s→%s" % (KIND_OF[field], before[field], after[field])))
    if before["w"] != after["w"]:
        count_before, count_after = int(before["w"].split(":")[0]), int(after["w"].split(":")[0])
        direction = "fewer" if count_after < count_before else "more" if count_after > count_before else "other"
        moved.append(("words", direction, "words %d→%d" % (count_before, count_after)))
    old, new = files_of(before), files_of(after)
    if len(old) != len(new):
        moved.append(("part", "fewer" if len(new) < len(old) else "more", "files %d→%d" % (len(old), len(new))))
    for number, (a, b) in enumerate(zip(old, new), 1):
        for index, what in ((0, "name"), (1, "type"), (2, "bytes")):
            if a[index] != b[index]:
                moved.append(("part", what, "file %d %s %s→%s" % (number, what, a[index], b[index])))
        if a[3] != b[3]:
            moved.append(("不完整", "cut" if b[3] == "1" else "whole", "file %d 不完整 %s→%s" % (number, a[3], b[3])))
    return moved


def moved_letters(record, now):
    """[(identity, [(kind, direction, text)])] of every letter whose reading moved, in order."""
    moved = []
    for identity in sorted(set(record) | set(now), key=order):
        if identity not in now:
            moved.append((identity, [("letter", "gone", "no longer read (the test holds it no more)")]))
        elif identity not in record:
            moved.append((identity, [("letter", "new", "not in the record")]))
        elif record[identity] != now[identity]:
            moved.append((identity, changes(record[identity], now[identity])))
    return moved


def order(identity):
    cuts = CUTS.match(identity)
    return (cuts.group(1), 1, int(cuts.group(2))) if cuts else (identity, 0, 0)


def runs(moved):
    """The moved letters with runs of cuts of one letter that moved alike as one ("cut@120-135")."""
    out = []
    for identity, what in moved:
        cuts = CUTS.match(identity)
        text = "; ".join(t for _, _, t in what)
        if cuts and out and out[-1][0] == cuts.group(1) and out[-1][3] == text and out[-1][2] == int(cuts.group(2)) - 1:
            out[-1][2] = int(cuts.group(2))
            out[-1][4] += 1
            continue
        if cuts:
            out.append([cuts.group(1), int(cuts.group(2)), int(cuts.group(2)), text, 1])
        else:
            out.append([identity, None, None, text, 1])
    lines = []
    for key, first, last, text, count in out:
        where = key if first is None else "%s cut@%d" % (key, first) if first == last else \
            "%s cut@%d-%d (%d letters)" % (key, first, last, count)
        lines.append("%s: %s" % (where, text))
    return lines


def kinds_count(moved):
    counts = collections.Counter()
    for _, what in moved:
        for kind in {kind for kind, _, _ in what}:
            counts[kind] += 1
    return counts


def compare(record_folder, now_folder):
    moved = moved_letters(read_folder(record_folder), read_folder(now_folder))
    if not moved:
        print("every letter reads as the record says")
        return 0
    lines = runs(moved)
    for line in lines[:40]:
        print(line)
    if len(lines) > 40:
        print("… and %d more lines" % (len(lines) - 40))
    print("%d letter variants moved: %s" % (len(moved), ", ".join(
        "%s %d" % (kind, count) for kind, count in sorted(kinds_count(moved).items()))))
    return 1


def moved_summary(record_folder, now_folder):
    moved = moved_letters(read_folder(record_folder), read_folder(now_folder))
    if not moved:
        print("Nothing moved: every letter reads as the record says.")
        return 0
    print("%d letter variants moved, of %d letters." % (
        len(moved), len({i.split(" ")[0] for i, _ in moved})))
    by_kind = collections.defaultdict(list)
    for identity, what in moved:
        for kind, direction, text in what:
            by_kind[(kind, direction)].append((identity, text))
    for (kind, direction), found in sorted(by_kind.items()):
        sources = collections.Counter(identity.split(":", 1)[0] for identity, _ in found)
        letters = {i.split(" ")[0] for i, _ in found}
        print("\n%s, %s: %d variants of %d letters (%s)" % (kind, direction, len(found), len(letters), ", ".join(
            "%s %d" % item for item in sorted(sources.items()))))
        shown = set()
        for identity, text in found:
            letter = CUTS.match(identity).group(1) if CUTS.match(identity) else identity
            if letter in shown:
                continue
            shown.add(letter)
            print("  %s: %s" % (identity, text))
            if len(shown) == 8:
                break
    return 0


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("compare", "moved"):
        raise SystemExit(__doc__)
    command, record_folder, now_folder = sys.argv[1:]
    sys.exit(compare(record_folder, now_folder) if command == "compare" else moved_summary(record_folder, now_folder))


if __name__ == "__main__":
    main()
