#!/usr/bin/python3
"""Serves the viewer page made from a scenario on the loopback, over TLS, and records each deletion
the page carries out.

    page_server.py --model MODEL.json --cert CERT.pem --key KEY.pem --record RECORD.jsonl
                   [--start-file PATH] [--flush-file PATH --flushed-file PATH]
                   [--record-delay-ms MS] [--port 0]

Every GET path but those under /__trelbick/ answers the viewer page (the page reads its address
itself), with the model put into it; /__trelbick/model.json is the model, /__trelbick/viewer.js
the page's script. A POST of {"seq": N, "trashed": ID, "t_ms": MS, "wall_ms": MS, "address": TEXT}
to /__trelbick/trashed appends that line to the record (N: the page's count of its records, from 1;
t_ms on the page's clock, wall_ms since the epoch). A GET of /__trelbick/start is answered once the
file given with --start-file exists (the run's first look at the page; the page's clock starts
then), at once without --start-file.

The record is confirmed on request: the run writes a round number into the --flush-file; the page,
which keeps asking GET /__trelbick/flush?after=ROUND, is answered the new round and POSTs
{"round": ROUND, "made": N} to /__trelbick/made, the count of records it has made; once the record
holds records 1 to N (or 10 s have passed) the server writes "ROUND N HELD" into the
--flushed-file, HELD being how many of them it holds. --record-delay-ms holds each record that long
before it is written, as a busy machine may deliver it late (for the tests).
Once listening it prints "ready PORT" and flushes; SIGTERM ends it.
Python 3 standard library only.
"""
import argparse
import http.server
import json
import os
import signal
import ssl
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
VIEWER_DIR = os.path.join(HERE, 'viewer')
MODEL_MARK = b'/*TRELBICK_MODEL*/null'


def read_file(path):
    with open(path, 'rb') as f:
        return f.read()


def wait_for(path):
    while path and not os.path.exists(path):
        time.sleep(0.002)


def read_round(path):
    try:
        with open(path, encoding='ascii') as f:
            return int(f.read().strip() or 0)
    except (OSError, ValueError):
        return 0


def write_atomically(path, text):
    with open(path + '.new', 'w', encoding='ascii') as f:
        f.write(text)
    os.replace(path + '.new', path)


class Record:
    """The record file and the numbers of the records written to it."""

    def __init__(self, path, delay_s):
        self.path = path
        self.delay_s = delay_s
        self.held = set()
        self.changed = threading.Condition()

    def append(self, line):
        if self.delay_s:
            time.sleep(self.delay_s)
        with self.changed:
            with open(self.path, 'a', encoding='utf-8') as f:
                f.write(json.dumps(line, ensure_ascii=False) + '\n')
            if 'seq' in line:
                self.held.add(line['seq'])
            self.changed.notify_all()

    def held_of(self, made, limit_s):
        """How many of records 1..made are held, waiting up to limit_s for all of them."""
        until = time.monotonic() + limit_s
        with self.changed:
            while True:
                held = sum(1 for n in range(1, made + 1) if n in self.held)
                left = until - time.monotonic()
                if held == made or left <= 0:
                    return held
                self.changed.wait(left)


def make_handler(model_bytes, record, start_path, flush_path, flushed_path):
    # The model is put into the page as a script literal; "</" cannot end the script early.
    model_literal = model_bytes.replace(b'</', b'<\\/')
    page = read_file(os.path.join(VIEWER_DIR, 'viewer.html')).replace(MODEL_MARK, model_literal)
    script = read_file(os.path.join(VIEWER_DIR, 'viewer.js'))

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = 'HTTP/1.1'

        def send_body(self, code, content_type, body):
            self.send_response(code)
            self.send_header('Content-Type', content_type)
            self.send_header('Cache-Control', 'no-store')
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            path = self.path.split('?', 1)[0]
            if path == '/__trelbick/model.json':
                self.send_body(200, 'application/json; charset=utf-8', model_bytes)
            elif path == '/__trelbick/start':
                wait_for(start_path)
                self.send_body(204, 'text/plain', b'')
            elif path == '/__trelbick/flush':
                self.send_body(200, 'text/plain', str(self.flush_round()).encode())
            elif path == '/__trelbick/viewer.js':
                self.send_body(200, 'text/javascript; charset=utf-8', script)
            elif path.startswith('/__trelbick/') or path == '/favicon.ico':
                self.send_body(404, 'text/plain', b'')
            else:
                self.send_body(200, 'text/html; charset=utf-8', page)

        def flush_round(self):
            # The round asked for once it is past the page's last one; the page's own after 10 s
            # (it asks again).
            query = self.path.split('?', 1)[1] if '?' in self.path else ''
            after = 0
            for part in query.split('&'):
                if part.startswith('after='):
                    try:
                        after = int(part[6:])
                    except ValueError:
                        pass
            until = time.monotonic() + 10
            while time.monotonic() < until:
                asked = read_round(flush_path) if flush_path else 0
                if asked > after:
                    return asked
                time.sleep(0.01)
            return after

        def do_POST(self):
            length = int(self.headers.get('Content-Length') or 0)
            body = self.rfile.read(length)
            if self.path == '/__trelbick/made':
                self.confirm(body)
            elif self.path == '/__trelbick/trashed':
                self.record(body)
            else:
                self.send_body(404, 'text/plain', b'')

        def confirm(self, body):
            try:
                sent = json.loads(body.decode('utf-8'))
                round_, made = int(sent['round']), int(sent['made'])
            except (ValueError, KeyError, TypeError):
                self.send_body(400, 'text/plain', b'')
                return
            held = record.held_of(made, 10)
            if flushed_path:
                write_atomically(flushed_path, '%d %d %d\n' % (round_, made, held))
            self.send_body(204, 'text/plain', b'')

        def record(self, body):
            try:
                sent = json.loads(body.decode('utf-8'))
                line = {'trashed': str(sent['trashed']), 't_ms': int(sent['t_ms'])}
                if 'seq' in sent:
                    line = dict(seq=int(sent['seq']), **line)
                if 'wall_ms' in sent:
                    line['wall_ms'] = int(sent['wall_ms'])
                if 'address' in sent:
                    line['address'] = str(sent['address'])
            except (ValueError, KeyError, TypeError):
                self.send_body(400, 'text/plain', b'')
                return
            record.append(line)
            self.send_body(204, 'text/plain', b'')

        def log_message(self, *args):
            pass

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--model', required=True)
    parser.add_argument('--cert', required=True)
    parser.add_argument('--key', required=True)
    parser.add_argument('--record', required=True)
    parser.add_argument('--start-file', default='')
    parser.add_argument('--flush-file', default='')
    parser.add_argument('--flushed-file', default='')
    parser.add_argument('--record-delay-ms', type=int, default=0)
    parser.add_argument('--port', type=int, default=0)
    args = parser.parse_args()

    model = read_file(args.model)
    json.loads(model.decode('utf-8'))  # a model that is not JSON stops the server here
    open(args.record, 'a').close()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    record = Record(args.record, args.record_delay_ms / 1000.0)
    handler = make_handler(model, record, args.start_file, args.flush_file, args.flushed_file)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', args.port), handler)
    server.daemon_threads = True
    server.socket = context.wrap_socket(server.socket, server_side=True)
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    print('ready %d' % server.server_address[1], flush=True)
    server.serve_forever()
    server.server_close()


if __name__ == '__main__':
    sys.exit(main())
