#!/usr/bin/python3
"""A web-service server on 127.0.0.1 for the tests and benchmarks.

Listens on a free loopback port and prints "PORT <n>" as its first line on stdout; speaks TLS when given
--tls-cert/--tls-key. What it answers is decided by role modules in webservice_roles/ (see
webservice_roles/__init__.py for their interface): each role claims a path prefix ("/facebook", "/flickr",
...), so several services share one server and one port.

Every request is recorded, before it is answered, as one JSON line in --record FILE: method, path, query,
headers, form fields and file parts (name, file name, content type, size, sha256, and with --keep-files the
bytes saved as <record>.files/<n>-<k>.bin). A request that does not parse is recorded with its "error".

Commands on standard input, one per line, each answered by "OK" (or "ERR <why>") on stdout:
  fault <path-prefix> <kind> [skip] [count] [arg]   answer the matching requests with a fault instead of the
        role: kind is 500, notjson, cut (a body cut short), hang (no answer at all: with `skip` N, the server
        stops answering after N requests), oversize (a body larger than any client limit), trickle (the role's
        answer at `arg` bytes a second, default 1), nest (`arg` "<element>:<depth>": an "ok" XML reply whose
        element nests that deep; "json:<depth>": a JSON "data" of nested lists), entries (`arg` N: a JSON
        "data" list of N albums or photos, each photo's only address on a host no service uses), doctype (an
        "ok" XML reply with a DOCTYPE whose external entity is the text of every element the clients read), drop
        (the whole request is read and recorded, then the connection is reset without a word of answer),
        oversizehead (a reply head that declares a body larger than any client limit, and then nothing),
        failtext (`arg` "<form>:<n>[:bidi]": a refusal whose reason is n characters long, form "xml" an <err msg>
        as Flickr and twitpic send it, "json" an "error" text; with "bidi" its x's follow a right-to-left
        override, a zero-width space and a left-to-right isolate), partread (only the first 64 KB of the request are
        read; the start of an answer goes out and the connection is reset), partanswer (only the first 64 KB
        of the request are read, then a whole "200" answer goes out at once: `arg` is its body, percent-encoded,
        XML when it starts with "<", else JSON; the rest of the request is never read), endlesshead (a reply head whose
        header lines never end, until the client goes), albumname (`arg` "<service>:<n>": an album list, service
        "facebook" or "myspace", of one album whose name is n characters long and starts with a right-to-left
        override and a zero-width space), tokenshape (the role's form-encoded token reply spelt anew: `arg`
        "names" every name's letters %-escaped, "letter" one letter of each name %-escaped; values raw, only
        "%", "&" and "+" escaped, so a value holding a quote, a blank or ";" stands as it is; "cdata" an XML
        reply with each value in a CDATA section, "html" a page showing them in <code>, "text" a plain-text
        401 that names them), answer (the whole request is read and recorded, then answered with `arg`
        "<status>:<content type>:<body in Base64>"), partstall (only the first 64 KB of the request are read, and
        no answer comes), endlessbody (a "200" whose body declares no length and never ends, sent as fast as the
        client takes it) or none (clears it); the first `skip` matching requests
        are answered normally, then `count` of them (default: all) get the fault.
  set <key> <value>                           sets state[key] (a JSON value, or else the text) for the roles
  clear                                       drops every fault
The server stops when its standard input closes (the controlling test ended, however it ended) or after
--lifetime seconds.
"""
import argparse
import base64
import hashlib
import html
import importlib
import json
import os
import socket
import ssl
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, parse_qsl, unquote_to_bytes, urlsplit
from xml.sax.saxutils import quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webservice_roles import Request, Response, parse_multipart  # noqa: E402

OVERSIZE_BYTES = 1 << 30


class Faults:
    def __init__(self):
        self.lock = threading.Lock()
        self.rules = []  # [prefix, kind, skip, count, arg]

    def set(self, prefix, kind, skip, count, arg=""):
        with self.lock:
            self.rules = [r for r in self.rules if r[0] != prefix]
            if kind != "none":
                self.rules.append([prefix, kind, skip, count, arg])

    def clear(self):
        with self.lock:
            self.rules = []

    def take(self, path, method="GET"):
        with self.lock:
            for rule in self.rules:
                if not path.startswith(rule[0]):
                    continue
                # A fault that lets the role act first is about what a request makes: a GET passes it by.
                if rule[4].startswith("acted:") and method == "GET":
                    continue
                if rule[2] > 0:
                    rule[2] -= 1
                    return None
                if rule[3] == 0:
                    return None
                if rule[3] > 0:
                    rule[3] -= 1
                return rule[1], rule[4]
        return None


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = False

    def __init__(self, args, roles):
        super().__init__(("127.0.0.1", 0), Handler)
        self.args = args
        self.roles = roles
        self.state = {}
        self.state_lock = threading.Lock()
        self.faults = Faults()
        self.record_lock = threading.Lock()
        self.count = 0
        self.stopping = threading.Event()
        self.tls = None
        if args.tls_cert:
            self.tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            self.tls.load_cert_chain(args.tls_cert, args.tls_key)

    def get_request(self):
        sock, address = super().get_request()
        if self.tls:
            # The handshake runs in the request's own thread (do_handshake_on_connect), not in the listener.
            sock = self.tls.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        return sock, address

    def base_url(self):
        scheme = "https" if self.tls else "http"
        return f"{scheme}://127.0.0.1:{self.server_address[1]}"

    def record(self, entry, files):
        with self.record_lock:
            self.count += 1
            entry["number"] = self.count
            if self.args.keep_files and self.args.record:
                folder = self.args.record + ".files"
                os.makedirs(folder, exist_ok=True)
                for index, part in enumerate(files):
                    path = os.path.join(folder, f"{self.count}-{index}.bin")
                    with open(path, "wb") as out:
                        out.write(part["data"])
                    entry["files"][index]["file"] = path
            if self.args.record:
                with open(self.args.record, "a", encoding="utf-8") as out:
                    out.write(json.dumps(entry, ensure_ascii=False) + "\n")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # A reply goes out as two writes (head, body): with Nagle's algorithm the body would wait for the
    # client's delayed acknowledgement, 40 ms per request for every client.
    disable_nagle_algorithm = True
    server_version = "PelicanstoneTestServer/1"

    def setup(self):
        if isinstance(self.request, ssl.SSLSocket):
            try:
                self.request.do_handshake()
            except (ssl.SSLError, OSError):
                self.request.close()
                raise
        super().setup()

    def log_message(self, format, *args):  # the tests read stdout only; keep stderr quiet
        pass

    def handle_any(self):
        split = urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        fault, arg = self.server.faults.take(split.path, self.command) or ("", "")
        if fault == "partread":
            return self.read_part_and_reset(split.path, length)
        if fault == "partanswer":
            return self.read_part_and_answer(split.path, length, unquote_to_bytes(arg))
        if fault == "partstall":
            return self.read_part_and_stall(split.path, length)
        body = self.rfile.read(length) if length > 0 else b""
        request = Request(self.command, split.path, parse_qs(split.query, keep_blank_values=True),
                          {k.lower(): v for k, v in self.headers.items()}, body, self.server.base_url())
        entry = {"method": request.method, "path": request.path, "query": request.query,
                 "headers": request.headers, "body_size": len(body), "form": {}, "files": []}
        ctype = request.headers.get("content-type", "")
        try:
            if ctype.startswith("multipart/form-data"):
                request.form, request.files = parse_multipart(ctype, body)
            elif ctype.startswith("application/x-www-form-urlencoded"):
                request.form = {k: v[-1] for k, v in parse_qs(body.decode("utf-8"), keep_blank_values=True,
                                                              strict_parsing=False).items()}
        except ValueError as error:
            entry["error"] = str(error)
        entry["form"] = request.form
        entry["files"] = [{k: v for k, v in f.items() if k != "data"} for f in request.files]
        entry["fault"] = fault
        self.server.record(entry, request.files)
        # "acted:" before a fault's argument: the role acts on the request first (makes the album, keeps the
        # photo), and only its answer is lost to the fault.
        acted = arg.startswith("acted:")
        if acted:
            arg = arg[len("acted:"):]
        if fault and fault not in ("trickle", "tokenshape") and not acted:
            return self.send_fault(fault, arg)
        role = next((r for r in self.server.roles if request.path.startswith(r.PREFIX + "/")), None)
        if role is None:
            return self.send(Response.text("no role answers " + request.path, 404))
        try:
            with self.server.state_lock:
                response = role.handle(request, self.server.state)
        except Exception as error:  # a role's own mistake shows as a 500 with its reason
            response = Response.text(f"role failed: {error!r}", 500)
        if acted:
            return self.send_fault(fault, arg)
        if fault == "tokenshape" and response.status == 200:
            response = respell_token_reply(response, arg)
        self.send(response, float(arg or 1) if fault == "trickle" else 0)

    def send(self, response, trickle_rate=0):
        self.send_response(response.status)
        for name, value in response.headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(response.body)))
        self.end_headers()
        if self.command == "HEAD":
            return
        if not trickle_rate:
            self.wfile.write(response.body)
            return
        # A byte at a time, never idle long enough for an idle time-out, until the client gives up.
        self.close_connection = True
        try:
            for index in range(len(response.body)):
                self.wfile.write(response.body[index:index + 1])
                self.wfile.flush()
                if self.server.stopping.wait(1 / trickle_rate):
                    return
        except OSError:
            pass

    def read_part_and_reset(self, path, length):
        # A server that gives up on a large request early: it reads the start, begins its answer and resets the
        # connection with most of the request still unread. The client must know the request never went whole.
        part = self.rfile.read(min(length, 64 * 1024))
        self.server.record({"method": self.command, "path": path, "query": {}, "headers": {}, "body_size": len(part),
                            "form": {}, "files": [], "fault": "partread"}, [])
        try:
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 4096\r\n\r\n<rsp")
            self.wfile.flush()
        except OSError:
            pass
        self.send_reset()

    def read_part_and_answer(self, path, length, body):
        # A server that says yes (with an id) to a photo it read only the start of: the client, which knows
        # the rest never went, must not take that for a clean upload.
        part = self.rfile.read(min(length, 64 * 1024))
        self.server.record({"method": self.command, "path": path, "query": {}, "headers": {}, "body_size": len(part),
                            "form": {}, "files": [], "fault": "partanswer"}, [])
        content_type = "text/xml" if body.startswith(b"<") else "application/json"
        try:
            self.wfile.write(b"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: " + content_type.encode()
                             + b"\r\nContent-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)
            self.wfile.flush()
        except OSError:
            pass
        # The rest stays unread until the client goes (or the server stops): reading it would let it go whole.
        self.server.stopping.wait(120)
        self.send_reset()

    def read_part_and_stall(self, path, length):
        # A server that reads the start of a large request and then nothing more, nor answers: only the
        # client's Stop or deadline ends it, with the rest of the request never sent.
        part = self.rfile.read(min(length, 64 * 1024))
        self.server.record({"method": self.command, "path": path, "query": {}, "headers": {}, "body_size": len(part),
                            "form": {}, "files": [], "fault": "partstall"}, [])
        self.server.stopping.wait(600)
        self.send_reset()

    def send_reset(self):
        self.close_connection = True
        try:
            self.request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.request.close()
        except OSError:
            pass

    def send_oversize_head(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(OVERSIZE_BYTES))
        self.end_headers()

    def send_fault(self, kind, arg=""):
        if kind == "nest":
            element, _, depth = arg.partition(":")
            depth = int(depth or 1000)
            if element == "json":
                return self.send(Response.data(b'{"data": ' + b"[" * depth + b"]" * depth + b"}", "application/json"))
            body = (f'<?xml version="1.0" encoding="utf-8" ?>\n<rsp stat="ok">' + f"<{element}>" * depth + "x"
                    + f"</{element}>" * depth + "</rsp>\n")
            return self.send(Response.text(body, 200, "text/xml"))
        if kind == "entries":
            count = int(arg or 1000)
            entries = [{"id": str(1000 + n), "name": f"Album {n}",
                        "images": [{"source": f"https://photos.elsewhere.invalid/{n}.jpg"}]} for n in range(count)]
            return self.send(Response.json({"data": entries}))
        if kind == "doctype":
            body = ('<?xml version="1.0" encoding="utf-8" ?>\n'
                    '<!DOCTYPE rsp [<!ENTITY x SYSTEM "file:///etc/hostname">]>\n'
                    '<rsp stat="ok"><frob>&x;</frob><token>&x;</token><photoid>&x;</photoid>'
                    '<mediaid>&x;</mediaid></rsp>\n')
            return self.send(Response.text(body, 200, "text/xml"))
        if kind == "albumname":
            service, _, size = arg.partition(":")
            name = "\u202eHarbour\u200b" + "n" * int(size or 4000000)
            if service == "myspace":
                return self.send(Response.json({"entry": [{"album": {"id": "myspace.com.album.101", "caption": name}}],
                                                "count": 1}))
            return self.send(Response.json({"data": [{"id": "1001", "name": name}]}))
        if kind == "answer":
            status, content_type, body = arg.split(":", 2)
            headers = {"Content-Type": content_type}
            if 300 <= int(status) < 400:  # where the result is, or where to send the request again
                headers["Location"] = self.server.base_url() + "/elsewhere/result"
            return self.send(Response(int(status), base64.b64decode(body), headers))
        if kind == "500":
            return self.send(Response.json({"error": {"message": "Internal failure", "code": 1}}, 500))
        if kind == "notjson":
            return self.send(Response.text("<html><body>Service temporarily unavailable</body></html>", 200,
                                           "text/html"))
        if kind == "cut":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", "4096")
            self.end_headers()
            self.wfile.write(b'{"data": [{"id": "1", "na')
            self.wfile.flush()
            self.close_connection = True
            self.request.shutdown(socket.SHUT_RDWR) if not isinstance(self.request, ssl.SSLSocket) else None
            return
        if kind == "drop":
            # As a server that crashed after taking the request, or a route lost on the way back: a reset.
            return self.send_reset()
        if kind == "failtext":
            form, _, rest = arg.partition(":")
            size, _, turned = rest.partition(":")
            # "bidi": the reason turns the text after it around and hides a character of no width in it.
            reason = "Refused: " + ("\u202e\u200b\u2066" if turned == "bidi" else "") + "x" * int(size or 1000000)
            if form == "json":
                return self.send(Response.json({"error": reason}, 400))
            body = ('<?xml version="1.0" encoding="utf-8" ?>\n<rsp stat="fail">\n'
                    f'\t<err code="5" msg={quoteattr(reason)} />\n</rsp>\n')
            return self.send(Response.text(body, 200, "text/xml"))
        if kind == "endlesshead":
            self.close_connection = True
            try:
                self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n")
                line = b"X-Filler: " + b"f" * 1000 + b"\r\n"
                while not self.server.stopping.is_set():
                    self.wfile.write(line * 64)
            except OSError:
                pass
            return
        if kind == "endlessbody":
            self.close_connection = True
            try:
                self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\n\r\n")
                chunk = b"\xff\xd8" + b"\x00" * ((1 << 16) - 2)
                while not self.server.stopping.is_set():
                    self.wfile.write(chunk)
            except OSError:
                pass
            return
        if kind == "oversizehead":
            self.send_oversize_head()
            self.wfile.flush()
            self.server.stopping.wait(600)
            self.close_connection = True
            return
        if kind == "hang":
            self.server.stopping.wait(600)
            self.close_connection = True
            return
        if kind == "oversize":
            self.send_oversize_head()
            chunk = b" " * (1 << 16)
            try:
                for _ in range(OVERSIZE_BYTES // len(chunk)):
                    self.wfile.write(chunk)
            except OSError:
                pass
            self.close_connection = True
            return
        self.send(Response.text("unknown fault " + kind, 500))

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = handle_any


def respell_token_reply(response, shape):
    """A form-encoded token reply as a service may spell it: names in %-escapes, values all but raw; or no
    form at all (CDATA sections, an HTML page, a sentence)."""
    pairs = parse_qsl(response.body.decode("utf-8"), keep_blank_values=True)
    if shape == "cdata":
        return Response.text('<?xml version="1.0" encoding="utf-8"?><response>'
                             + "".join(f"<{name}><![CDATA[{value}]]></{name}>" for name, value in pairs)
                             + "</response>", 200, "text/xml")
    if shape == "html":
        return Response.html("<!DOCTYPE html><html><head><title>Your login</title></head><body><p>Keep these:<br>"
                             + "".join(f"<code>{html.escape(value)}</code><br>" for _, value in pairs)
                             + "</p></body></html>")
    if shape == "text":
        return Response.text("The token " + " and its secret ".join(value for _, value in pairs)
                             + " are not valid here.", 401)
    spelt = []
    for name, value in pairs:
        if shape == "letter":  # the first letter, so never one of the word "token"
            name = "%%%02X" % ord(name[0]) + name[1:]
        else:
            name = "".join("%%%02X" % ord(c) for c in name)
        value = value.replace("%", "%25").replace("&", "%26").replace("+", "%2B")
        spelt.append(name + "=" + value)
    response.body = "&".join(spelt).encode("utf-8")
    return response


def commands(server, out):
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            if words[0] == "fault":
                skip = int(words[3]) if len(words) > 3 else 0
                count = int(words[4]) if len(words) > 4 else -1
                server.faults.set(words[1], words[2], skip, count, words[5] if len(words) > 5 else "")
            elif words[0] == "set":
                text = line.split(None, 2)[2].strip() if len(words) > 2 else ""
                try:
                    value = json.loads(text)
                except ValueError:
                    value = text
                with server.state_lock:
                    server.state[words[1]] = value
            elif words[0] == "clear":
                server.faults.clear()
            else:
                raise ValueError("unknown command " + words[0])
            print("OK", file=out, flush=True)
        except (ValueError, IndexError) as error:
            print(f"ERR {error}", file=out, flush=True)
    server.stopping.set()
    threading.Thread(target=server.shutdown, daemon=True).start()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--roles", default="facebook", help="comma-separated role modules")
    parser.add_argument("--record", default="")
    parser.add_argument("--keep-files", action="store_true")
    parser.add_argument("--tls-cert", default="")
    parser.add_argument("--tls-key", default="")
    parser.add_argument("--lifetime", type=float, default=900)
    args = parser.parse_args()
    roles = [importlib.import_module("webservice_roles." + name) for name in args.roles.split(",") if name]
    server = Server(args, roles)
    for role in roles:
        if hasattr(role, "setup"):
            role.setup(server.state, server.base_url())
    print(f"PORT {server.server_address[1]}", flush=True)
    threading.Thread(target=commands, args=(server, sys.stdout), daemon=True).start()
    timer = threading.Timer(args.lifetime, server.shutdown)
    timer.daemon = True
    timer.start()
    server.serve_forever(poll_interval=0.2)
    server.stopping.set()


if __name__ == "__main__":
    main()
