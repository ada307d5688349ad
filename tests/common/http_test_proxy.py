#!/usr/bin/python3
"""A forward web proxy on 127.0.0.1 for the tests: CONNECT tunnels (https) and plain absolute-address requests,
both only to 127.0.0.1, behind Basic proxy authentication (--user/--password; 407 otherwise).

Prints "PORT <n>" first; then one line per request it handled, "TUNNEL <host:port> <user>" or
"REFUSED <why>", on stdout, and appends the same lines to --record FILE. Commands on standard input, each
answered "OK":
  fault <kind>    refusal (after every 407 the proxy closes the connection, without saying so in the answer:
                  the client must come back on a new one with its credentials) or none (clears it)
Any other line changes nothing. The proxy stops when its standard input closes.
"""
import argparse
import base64
import select
import socket
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def note(self, line):
        with self.server.lock:
            if self.server.record:
                with open(self.server.record, "a", encoding="utf-8") as out:
                    out.write(line + "\n")

    def authorised(self):
        header = self.headers.get("Proxy-Authorization", "")
        scheme, _, value = header.partition(" ")
        if scheme.lower() == "basic":
            raw = base64.b64decode(value)
            # Clients send the credentials as UTF-8 or as Latin-1 (RFC 7617 leaves it open); take either.
            for charset in ("utf-8", "latin-1"):
                try:
                    user, _, password = raw.decode(charset).partition(":")
                except ValueError:
                    continue
                if user == self.server.user and password == self.server.password:
                    return user
        self.note("REFUSED credentials" if header else "REFUSED no-credentials")
        self.send_response(407)
        self.send_header("Proxy-Authenticate", 'Basic realm="pelicanstone test proxy"')
        self.send_header("Content-Length", "0")
        # Closed without a word, as some proxies do: the client learns it only when it sends again.
        if self.server.fault == "refusal":
            self.close_connection = True
        self.end_headers()
        return None

    def do_CONNECT(self):
        user = self.authorised()
        if user is None:
            return
        host, _, port = self.path.rpartition(":")
        if host not in ("127.0.0.1", "localhost"):
            self.note("REFUSED host " + self.path)
            self.send_error(403)
            return
        try:
            upstream = socket.create_connection(("127.0.0.1", int(port)))
        except OSError:
            self.send_error(502)
            return
        self.note(f"TUNNEL {self.path} {user}")
        self.send_response(200, "Connection established")
        self.end_headers()
        self.close_connection = True
        sockets = [self.connection, upstream]
        try:
            while True:
                readable, _, _ = select.select(sockets, [], [], 30)
                if not readable:
                    break
                for sock in readable:
                    data = sock.recv(65536)
                    if not data:
                        return
                    (upstream if sock is self.connection else self.connection).sendall(data)
        except OSError:
            pass
        finally:
            upstream.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--record", default="")
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.user, server.password, server.record = args.user, args.password, args.record
    server.lock = threading.Lock()
    print(f"PORT {server.server_address[1]}", flush=True)

    server.fault = "none"

    def commands():
        for line in sys.stdin:
            words = line.split()
            if len(words) == 2 and words[0] == "fault":
                server.fault = words[1]
            print("OK", flush=True)
        threading.Thread(target=server.shutdown, daemon=True).start()

    threading.Thread(target=commands, daemon=True).start()
    server.serve_forever(poll_interval=0.2)


if __name__ == "__main__":
    main()
