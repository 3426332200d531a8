#!/usr/bin/python3
"""The page server: it says where it listens, serves the page with the model in it for any path
and the model itself, records a deletion the page reports (and refuses a report that is not one),
answers the page's start only once the run has begun, and ends on SIGTERM.

    page_server_test.py            (needs openssl)
"""
import json
import os
import signal
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'engine',
                      'page_server.py')


class PageServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        d = cls.dir.name
        subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1',
                        '-subj', '/CN=photos.google.com', '-keyout', d + '/key.pem', '-out',
                        d + '/cert.pem'], check=True, capture_output=True)
        cls.model = {'items': [{'id': 'a', 'title': '</script><b>'}]}
        with open(d + '/model.json', 'w', encoding='utf-8') as f:
            json.dump(cls.model, f, ensure_ascii=False)
        cls.record = d + '/record.jsonl'
        cls.server = subprocess.Popen(
            [sys.executable, SERVER, '--model', d + '/model.json', '--cert', d + '/cert.pem',
             '--key', d + '/key.pem', '--record', cls.record, '--start-file', d + '/started',
             '--flush-file', d + '/flush', '--flushed-file', d + '/flushed'],
            stdout=subprocess.PIPE, text=True)
        word, port = cls.server.stdout.readline().split()
        assert word == 'ready'
        cls.base = 'https://127.0.0.1:%s' % port
        cls.tls = ssl.create_default_context()
        cls.tls.check_hostname = False
        cls.tls.verify_mode = ssl.CERT_NONE

    @classmethod
    def tearDownClass(cls):
        if cls.server.poll() is None:
            cls.server.kill()
        cls.server.wait()
        cls.dir.cleanup()

    def get(self, path):
        with urllib.request.urlopen(self.base + path, context=self.tls) as r:
            return r.status, r.read().decode('utf-8')

    def post(self, body, path='/__trelbick/trashed'):
        request = urllib.request.Request(self.base + path, data=body, method='POST',
                                         headers={'Content-Type': 'application/json'})
        try:
            with urllib.request.urlopen(request, context=self.tls) as r:
                return r.status
        except urllib.error.HTTPError as e:
            return e.code

    def test_a_page_for_every_path_with_the_model_in_it(self):
        for path in ('/', '/photo/a', '/u/1/album/X/photo/a', '/share/S/photo/a?key=K'):
            status, page = self.get(path)
            self.assertEqual(status, 200, path)
            self.assertIn('/__trelbick/viewer.js', page)
            self.assertIn('<\\/script><b>', page)  # the model cannot end its script early
            self.assertNotIn('</script><b>', page)
        status, model = self.get('/__trelbick/model.json')
        self.assertEqual(json.loads(model), self.model)
        with self.assertRaises(urllib.error.HTTPError):
            self.get('/__trelbick/other')

    def test_deletions_recorded_and_bad_reports_refused(self):
        line = {'trashed': 'a', 't_ms': 12, 'wall_ms': 1700000000000, 'address': 'https://x/photo/a'}
        self.assertEqual(self.post(json.dumps(line).encode()), 204)
        for bad in (b'not json', b'{"t_ms": 1}', b'{"trashed": "a", "t_ms": "soon"}'):
            self.assertEqual(self.post(bad), 400, bad)
        with open(self.record, encoding='utf-8') as f:
            self.assertEqual([json.loads(x) for x in f], [line])

    def test_start_answered_once_the_run_has_begun(self):
        answered = []
        asking = threading.Thread(target=lambda: answered.append(self.get('/__trelbick/start')[0]))
        asking.start()
        asking.join(0.5)
        self.assertEqual(answered, [])  # the page's clock stands
        open(self.dir.name + '/started', 'w').close()
        began = time.monotonic()
        asking.join(5)
        self.assertEqual(answered, [204])
        self.assertLess(time.monotonic() - began, 0.5)

    def test_y_a_flush_is_confirmed_once_every_record_the_page_made_is_held(self):
        # The run asks for round 1; the page, asking after round 0, is told 1.
        with open(self.dir.name + '/flush', 'w') as f:
            f.write('1\n')
        self.assertEqual(self.get('/__trelbick/flush?after=0'), (200, '1'))
        # The page made two records; the second arrives after its count.
        confirmed = []
        made = threading.Thread(target=lambda: confirmed.append(
            self.post(b'{"round": 1, "made": 2}', '/__trelbick/made')))
        self.assertEqual(self.post(b'{"seq": 1, "trashed": "x", "t_ms": 1}'), 204)
        made.start()
        made.join(0.5)
        self.assertEqual(confirmed, [])  # record 2 is still on its way
        self.assertFalse(os.path.exists(self.dir.name + '/flushed'))
        self.assertEqual(self.post(b'{"seq": 2, "trashed": "y", "t_ms": 2}'), 204)
        made.join(5)
        self.assertEqual(confirmed, [204])
        with open(self.dir.name + '/flushed') as f:
            self.assertEqual(f.read(), '1 2 2\n')
        for bad in (b'{"round": 1}', b'not json'):
            self.assertEqual(self.post(bad, '/__trelbick/made'), 400, bad)

    def test_zz_ends_on_sigterm(self):
        self.server.send_signal(signal.SIGTERM)
        self.assertEqual(self.server.wait(timeout=10), 0)


if __name__ == '__main__':
    unittest.main()
