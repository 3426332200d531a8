#!/usr/bin/python3
"""Serves the files of one folder over TLS on the loopback, for the engine's tests and
measurements: any path answers the file named by its last part (a missing one: index.html), so
that /photo/a and
/page.html both work. Prints "ready PORT" once listening; ends on SIGTERM.

    static_server.py --root DIR --cert CERT.pem --key KEY.pem [--port 0]
"""
import argparse
import http.server
import os
import signal
import ssl
import sys

args = argparse.ArgumentParser()
args.add_argument('--root', required=True)
args.add_argument('--cert', required=True)
args.add_argument('--key', required=True)
args.add_argument('--port', type=int, default=0)
opt = args.parse_args()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        name = os.path.basename(self.path.split('?')[0]) or 'index.html'
        path = os.path.join(opt.root, name)
        if not os.path.isfile(path):
            path = os.path.join(opt.root, 'index.html')
        body = open(path, 'rb').read()
        self.send_response(200)
        self.send_header('Content-Type', 'text/html; charset=utf-8')
        self.send_header('Cache-Control', 'no-store')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *unused):
        pass


server = http.server.ThreadingHTTPServer(('127.0.0.1', opt.port), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(opt.cert, opt.key)
server.socket = context.wrap_socket(server.socket, server_side=True)
signal.signal(signal.SIGTERM, lambda *unused: sys.exit(0))
print('ready', server.server_address[1], flush=True)
server.serve_forever()
