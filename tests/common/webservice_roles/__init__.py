"""Roles of the local web-service test server (http_test_server.py).

A role is a module in this folder, named on the server's command line (--roles facebook,flickr), with:

    PREFIX = "/<service>"                       # the role answers every path below PREFIX + "/"
    def setup(state, base_url): ...             # optional: fills its canned data into the shared state
    def handle(request, state) -> Response: ... # one answer per request

`request` is a Request (below): method, path (the full path, PREFIX included), query (name -> list of values),
headers (lower-case names), body (bytes), form (field -> text, from a url-encoded or multipart body), files
(the multipart file parts: dicts with field, filename, content_type, size, sha256 and data) and base_url
("https://127.0.0.1:<port>", for the addresses a role hands out). `state` is one dict shared by all roles and
the tests' "set" command; keys are by convention "<role>.<name>". handle runs under the state's lock.
Faults (500, non-JSON, cut-short, hang, oversize) are the server's business, not a role's.
"""
import hashlib
import json
import re


class Request:
    def __init__(self, method, path, query, headers, body, base_url):
        self.method = method
        self.path = path
        self.query = query
        self.headers = headers
        self.body = body
        self.base_url = base_url
        self.form = {}
        self.files = []

    def arg(self, name, default=""):
        """A query argument, else a form field, else default."""
        values = self.query.get(name)
        if values:
            return values[-1]
        return self.form.get(name, default)


class Response:
    def __init__(self, status=200, body=b"", headers=None):
        self.status = status
        self.body = body
        self.headers = headers or {}

    @staticmethod
    def json(value, status=200):
        return Response(status, json.dumps(value).encode("utf-8"), {"Content-Type": "application/json"})

    @staticmethod
    def text(text, status=200, content_type="text/plain"):
        return Response(status, text.encode("utf-8"), {"Content-Type": content_type + "; charset=utf-8"})

    @staticmethod
    def html(text, status=200):
        return Response.text(text, status, "text/html")

    @staticmethod
    def redirect(location, status=302):
        return Response(status, b"", {"Location": location, "Content-Type": "text/html"})

    @staticmethod
    def data(data, content_type):
        return Response(200, data, {"Content-Type": content_type})


_PARAM = re.compile(r';\s*([A-Za-z0-9_*-]+)\s*=\s*("(?:[^"\\]|\\.)*"|[^;]*)')


def _params(value):
    """The parameters of a header value: name -> value, quotes removed (RFC 7578 names keep their %-escapes)."""
    result = {}
    for name, raw in _PARAM.findall(";" + value.split(";", 1)[1] if ";" in value else ""):
        raw = raw.strip()
        if raw.startswith('"'):
            raw = re.sub(r"\\(.)", r"\1", raw[1:-1])
        result[name.lower()] = raw
    return result


def parse_multipart(content_type, body):
    """Splits a multipart/form-data body into its text fields and its file parts. Strict: a missing
    boundary, a part without Content-Disposition or a body without its closing delimiter is a ValueError."""
    boundary = _params(content_type).get("boundary")
    if not boundary:
        raise ValueError("multipart without boundary")
    delimiter = b"--" + boundary.encode("latin-1")
    if not body.startswith(delimiter):
        raise ValueError("multipart body does not start with its boundary")
    form, files = {}, []
    position = len(delimiter)
    while True:
        if body[position:position + 2] == b"--":
            return form, files
        if body[position:position + 2] != b"\r\n":
            raise ValueError("malformed boundary line")
        end = body.find(b"\r\n" + delimiter, position)
        if end < 0:
            raise ValueError("multipart body without its closing boundary")
        head, sep, data = body[position + 2:end].partition(b"\r\n\r\n")
        if not sep:
            raise ValueError("part without headers")
        headers = {}
        for line in head.decode("utf-8").split("\r\n"):
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        disposition = headers.get("content-disposition", "")
        if not disposition.startswith("form-data"):
            raise ValueError("part without form-data disposition")
        params = _params(disposition)
        if "filename" in params:
            files.append({"field": params.get("name", ""), "filename": params["filename"],
                          "content_type": headers.get("content-type", ""), "size": len(data),
                          "sha256": hashlib.sha256(data).hexdigest(), "data": data})
        else:
            form[params.get("name", "")] = data.decode("utf-8")
        position = end + 2 + len(delimiter)
