#!/usr/bin/env python3
"""Checks that tools/make-event writes the journal it is asked for."""

import os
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

    def test_a_negative_count_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            result = subprocess.run([sys.executable, MAKE_EVENT, folder, "--records", "-1"],
                                    capture_output=True, text=True)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("--records", result.stderr)
            self.assertFalse(os.path.exists(os.path.join(folder, "Change.dat")))


if __name__ == "__main__":
    unittest.main()
