#!/usr/bin/env python3
"""Checks that tools/make-event writes the journal it is asked for."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

MAKE_EVENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "make-event")
CARD_RECORDS = ("Ｅカード",)


def make_event(folder, *args):
    subprocess.run([sys.executable, MAKE_EVENT, folder, *args], check=True)


def journal(folder):
    with open(os.path.join(folder, "Change.dat"), "rb") as f:
        raw = f.read()
    assert raw.startswith(b"\xff\xfe"), "Change.dat lacks its byte-order mark"
    text = raw[2:].decode("utf-16-le")
    assert text.endswith("\r\n"), "Change.dat does not end with a line end"
    return text[:-2].split("\r\n")


def rows(path, encoding):
    """The fields of each row of a list file after its header line."""
    with open(path, "rb") as f:
        raw = f.read()
    if encoding == "utf-16-le":
        assert raw.startswith(b"\xff\xfe"), path + " lacks its byte-order mark"
        raw = raw[2:]
    return [line.split(",") for line in raw.decode(encoding).split("\r\n")[1:] if line]


TIME_OF_DAY = re.compile(r"(?:\d\d/\d\d/\d\d )?(\d{1,2}):(\d\d):(\d\d)")


def seconds_of_day(text):
    """The clock time a field holds, read without the generator's help: a
    plain h:mm:ss, or a card read's yy/mm/dd hh:mm:ss; None when it is no
    time of day."""
    match = TIME_OF_DAY.fullmatch(text.strip())
    if not match:
        return None
    h, m, s = (int(x) for x in match.groups())
    if h >= 24 or m >= 60 or s >= 60:
        return None
    return h * 3600 + m * 60 + s


def times_of_day(folder):
    """Every time of day the folder holds, as (where, text): the start lists'
    start times and, in the journal, goals, laps, same-day entries, the
    penalty check and the read time of every card read."""
    found = []
    for name, encoding in (("Startlist.dat", "utf-16-le"), ("Open.dat", "cp932")):
        for fields in rows(os.path.join(folder, name), encoding):
            found.append((name + " " + fields[0], fields[2]))
    for line in journal(folder):
        fields = line.split(",")
        kind = fields[0]
        if kind == "自動計時データ":
            found.append((line, fields[4]))
        elif kind == "ラップ":
            found += [(line, lap) for lap in fields[2:]]
        elif kind == "オープン参加リスト":
            found.append((line, fields[3]))
        elif kind == "ペナチェック":
            found.append((line, fields[1]))
        elif kind == "Ｅカードログ":
            found.append((line, fields[3]))
        elif kind in ("Ｅカードリーダー", "Ｅカード予備データ", "Ｅカード試走データ"):
            found.append((line, fields[2] if kind == "Ｅカードリーダー" else fields[1]))
    return found


class RecordCount(unittest.TestCase):
    # The K records follow the "Version" line; e-card and reader logs come
    # after them.
    CASES = [
        ("fewer records than runners", ["--runners", "300", "--records", "120"], 120),
        ("more records than a read or absence of every runner",
         ["--runners", "50", "--classes", "5", "--records", "3000"], 3000),
        ("one runner, many records", ["--runners", "1", "--classes", "1", "--records", "200"], 200),
        ("e-card and reader logs after many records",
         ["--runners", "40", "--classes", "4", "--records", "1500", "--ecard-logs", "--reader-logs"], 1500),
        ("no records", ["--runners", "10", "--records", "0"], 0),
    ]

    def test_the_journal_holds_the_records_asked_for(self):
        for name, args, records in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                make_event(folder, *args)
                lines = journal(folder)
                self.assertEqual(lines[0], "Version,1")
                body = [line for line in lines[1:] if not line.startswith(CARD_RECORDS)]
                self.assertEqual(len(body), records)
                self.assertEqual(lines[1:records + 1], body, "a log record among the K records")

    def test_each_runners_e_card_log_follows_its_last_read(self):
        # Runners read again get a new set of laps; their e-card log and
        # reader log must agree with the last one, as the logs are replayed
        # against the journal.
        with tempfile.TemporaryDirectory() as folder:
            make_event(folder, "--runners", "30", "--classes", "3", "--records", "800",
                       "--ecard-logs", "--reader-logs")
            last_goal = {}
            for line in journal(folder):
                fields = line.split(",")
                if fields[0] == "自動計時データ":
                    last_goal[fields[1]] = fields[4]
            self.assertGreater(len(last_goal), 0)
            logs = [line.split(",") for line in journal(folder) if line.startswith("Ｅカードログ,")]
            self.assertEqual(sorted(fields[1] for fields in logs), sorted(last_goal))
            for fields in logs:
                with self.subTest(runner=fields[1]):
                    # The read is a minute after the goal.
                    read_at = fields[3].split(" ")[1]
                    h, m, s = (int(x) for x in last_goal[fields[1]].split(":"))
                    goal = h * 3600 + m * 60 + s + 60
                    self.assertEqual(read_at, "%02d:%02d:%02d" % (goal // 3600, goal // 60 % 60, goal % 60))

    def test_the_same_arguments_give_the_same_bytes(self):
        args = ["--runners", "20", "--classes", "2", "--records", "400", "--ecard-logs"]
        with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
            make_event(first, *args)
            make_event(second, *args)
            for name in sorted(os.listdir(first)):
                with self.subTest(name):
                    with open(os.path.join(first, name), "rb") as a, open(os.path.join(second, name), "rb") as b:
                        self.assertEqual(a.read(), b.read())

    def test_a_count_outside_its_range_is_refused(self):
        # Each bound of the help's ranges, just outside and just inside.
        cases = [(["--records", "-1"], False), (["--records", "0"], True),
                 (["--controls", "0"], False), (["--controls", "-3"], False), (["--controls", "51"], False),
                 (["--controls", "1"], True), (["--controls", "50"], True),
                 (["--classes", "0"], False), (["--classes", "101"], False),
                 (["--runners", "0"], False)]
        for args, taken in cases:
            with self.subTest(" ".join(args)), tempfile.TemporaryDirectory() as folder:
                result = subprocess.run([sys.executable, MAKE_EVENT, folder, "--runners", "20", *args],
                                        capture_output=True, text=True)
                written = os.path.exists(os.path.join(folder, "Change.dat"))
                if taken:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertTrue(written)
                else:
                    self.assertNotEqual(result.returncode, 0)
                    self.assertIn(args[0], result.stderr)
                    self.assertFalse(written)


class WithinTheDay(unittest.TestCase):
    # Large classes, many same-day slots and long courses: the starts, the
    # slots and the runs must still end before midnight.
    CASES = [
        ("the grid benchmark's event", ["--runners", "25000", "--classes", "50", "--records", "500"]),
        ("one huge class", ["--runners", "30000", "--classes", "1", "--records", "200"]),
        ("long courses from the last start",
         ["--runners", "1200", "--classes", "2", "--controls", "50", "--records", "1500",
          "--ecard-logs", "--reader-logs"]),
        ("the sample event", ["--seed", "7", "--ecard-logs"]),
    ]

    def test_every_time_is_a_time_of_the_day(self):
        for name, args in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                make_event(folder, *args)
                found = times_of_day(folder)
                self.assertGreater(len(found), 0)
                late = [(where, text) for where, text in found if seconds_of_day(text) is None]
                self.assertEqual(late[:5], [], "%d of %d times are not within the day" % (len(late), len(found)))

    def test_starts_keep_their_order_and_the_day(self):
        # A class's runners start in start-list order from 10:00:00, the last
        # by 16:00:00; every runner of the large event has a start time.
        with tempfile.TemporaryDirectory() as folder:
            make_event(folder, "--runners", "25000", "--classes", "50", "--records", "0")
            starts = {}
            for fields in rows(os.path.join(folder, "Startlist.dat"), "utf-16-le"):
                starts.setdefault(fields[1], []).append(seconds_of_day(fields[2]))
            self.assertEqual(sum(len(times) for times in starts.values()), 25000)
            for name, times in starts.items():
                with self.subTest(name):
                    self.assertNotIn(None, times)
                    self.assertEqual(times[0], 10 * 3600)
                    self.assertLessEqual(max(times), 16 * 3600)
                    self.assertEqual(sorted(times), times[:1] + sorted(times[1:]))
                    self.assertGreater(len(set(times)), len(times) // 2, "starts bunched together")


class Usage(unittest.TestCase):
    def test_help_describes_every_option(self):
        result = subprocess.run([sys.executable, MAKE_EVENT, "--help"], capture_output=True, text=True, check=True)
        text = result.stdout
        # The usage line's options, each described below it.
        usage = text.split("\n\n")[0]
        options = set(re.findall(r"\[(--[a-z-]+)", usage)) | {"OUT_FOLDER"}
        self.assertIn("--runners", options)
        for option in sorted(options):
            with self.subTest(option):
                described = re.search(r"^  " + re.escape(option) + r"\b[^\n]*?  +(\S[^\n]*)$", text, re.M)
                self.assertIsNotNone(described, "no text for " + option)
        # No paragraph stops in the middle of a sentence.
        for paragraph in text.split("\n\n")[1:]:
            if not paragraph.lstrip().startswith(("positional", "options")):
                with self.subTest(paragraph=paragraph[:40]):
                    self.assertRegex(paragraph.rstrip(), r"[.)]$")


if __name__ == "__main__":
    unittest.main()
