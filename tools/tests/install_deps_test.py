#!/usr/bin/env python3
"""Checks that tools/install-deps waits for the package manager's lock that
another program holds, says for what, and gives up after its wait, and that
it takes only a number of seconds for that wait; the package manager and the
system's commands are stand-ins on PATH."""

import os
import stat
import subprocess
import tempfile
import unittest

INSTALL_DEPS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "install-deps")

STUBS = {
    # Every package is missing, so the script goes on to apt.
    "dpkg-query": "#!/bin/sh\nexit 1\n",
    "id": "#!/bin/sh\necho 0\n",
    # The lock is held for as many looks as the file "held" says.
    "lslocks": """#!/bin/sh
n=$(cat "$STUB_DIR/held")
if [ "$n" -gt 0 ]; then
  echo $((n - 1)) > "$STUB_DIR/held"
  echo "4242 /var/lib/dpkg/lock-frontend"
  echo "4242 /var/lib/dpkg/lock"
fi
echo "17 /run/other.lock"
""",
    "ps": "#!/bin/sh\necho unattended-upgr\n",
    "sleep": "#!/bin/sh\necho sleep >> \"$STUB_DIR/log\"\n",
    "apt-get": "#!/bin/sh\necho \"apt-get $*\" >> \"$STUB_DIR/log\"\n",
}


class LockWait(unittest.TestCase):
    def run_with_lock_held(self, looks, wait):
        stub_dir = tempfile.mkdtemp()
        for name, text in STUBS.items():
            path = os.path.join(stub_dir, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, stat.S_IRWXU)
        with open(os.path.join(stub_dir, "held"), "w") as f:
            f.write(str(looks))
        open(os.path.join(stub_dir, "log"), "w").close()
        env = dict(os.environ, PATH=stub_dir + os.pathsep + os.environ["PATH"],
                   STUB_DIR=stub_dir, VEZUVU_APT_LOCK_WAIT=str(wait))
        done = subprocess.run(["bash", INSTALL_DEPS], env=env, capture_output=True, text=True)
        with open(os.path.join(stub_dir, "log")) as f:
            log = f.read().splitlines()
        return done, log

    def test_waits_for_the_lock_then_installs(self):
        done, log = self.run_with_lock_held(3, 60)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("waiting for the package manager's lock, held by unattended-upgr (process 4242)",
                      done.stderr)
        self.assertEqual(done.stderr.count("waiting for"), 1, "the wait is said once")
        self.assertEqual(log[:3], ["sleep"] * 3)
        apt = [line for line in log if line.startswith("apt-get")]
        self.assertEqual(len(apt), 2)
        for line in apt:
            self.assertIn("DPkg::Lock::Timeout=60", line)
        self.assertIn(" update", apt[0])
        self.assertIn(" install", apt[1])

    def test_lock_free_installs_without_waiting(self):
        done, log = self.run_with_lock_held(0, 60)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertNotIn("waiting", done.stderr)
        self.assertNotIn("sleep", log)

    def test_gives_up_after_its_wait_without_installing(self):
        done, log = self.run_with_lock_held(100, 10)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("still held by unattended-upgr (process 4242) after 10 s", done.stderr)
        self.assertFalse([line for line in log if line.startswith("apt-get")])

    def test_a_wait_that_is_no_number_of_seconds_is_refused_before_anything(self):
        for wait in ["15m", "abc", "-5", "1.5", "60 ", "0x10", "1e3"]:
            with self.subTest(wait=wait):
                done, log = self.run_with_lock_held(1, wait)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn("VEZUVU_APT_LOCK_WAIT", done.stderr)
                self.assertIn("whole number of seconds", done.stderr)
                self.assertEqual(log, [], "neither waited nor installed")

    def test_a_wait_of_seconds_is_taken(self):
        for wait, timeout in [("0", "0"), ("007", "7"), ("3600", "3600")]:
            with self.subTest(wait=wait):
                done, log = self.run_with_lock_held(0, wait)
                self.assertEqual(done.returncode, 0, done.stderr)
                apt = [line for line in log if line.startswith("apt-get")]
                self.assertEqual(len(apt), 2)
                self.assertIn("DPkg::Lock::Timeout=%s " % timeout, apt[0])


if __name__ == "__main__":
    unittest.main()
