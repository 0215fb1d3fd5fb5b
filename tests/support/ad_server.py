#!/usr/bin/env python3
"""A small web server on 127.0.0.1 for the download tests: serves a directory
and a few misbehaving addresses. Prints the port it listens on, then serves
until killed."""
import http.server
import os
import sys
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def handle(self):
        # A client that stops reading (a size or time limit) is what some tests are about.
        try:
            super().handle()
        except (ConnectionResetError, BrokenPipeError):
            pass

    def do_GET(self):
        path = self.path.split("?")[0]
        # A misbehaving address may lead a path of its own: /status/404/any/file.json.
        parts = path.split("/")
        first = parts[1] if len(parts) > 1 else ""
        if first in ("slow", "to-file", "big") and len(parts) > 2:
            path = "/" + first
        if first == "status":
            self.send_response(int(parts[2]))
            self.end_headers()
            return
        if path == "/slow":
            time.sleep(3)
            self.send_response(200)
            self.end_headers()
            self.wfile.write(b"{}")
            return
        if first == "redirect":
            left = int(parts[2])
            self.send_response(302)
            self.send_header("Location", "/redirect/%d" % max(left - 1, 0) if left > 0 else "/ok.json")
            self.end_headers()
            return
        if path == "/to-file":
            self.send_response(302)
            self.send_header("Location", "file:///etc/passwd")
            self.end_headers()
            return
        if path == "/big":
            body = b" " * (3 << 20)
            self.send_response(200)
            self.end_headers()  # no length: the client must stop reading by itself
            self.wfile.write(body)
            return
        return super().do_GET()


def main():
    os.chdir(sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    # One write; the test reads the line and closes its end of the pipe.
    os.write(1, b"%d\n" % server.server_address[1])
    os.close(1)
    server.serve_forever()


if __name__ == "__main__":
    main()
