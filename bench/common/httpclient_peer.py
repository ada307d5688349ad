#!/usr/bin/python3
"""The peer of bench_upload: Python's http.client posts the same photos to the same server, one multipart
request per photo over one kept-alive TLS connection, each file streamed from the disk as ours is.
Arguments: [--field name=value]... [--file-field name] [--expect text] port cafile path-with-query files...
The text fields go before the file part, in the order given; a reply must hold the expected text ('"id"' by
default). Prints "seconds=<s> peak_kb=<kb>"."""
import argparse
import http.client
import os
import resource
import ssl
import sys
import time
import uuid


def head(path, boundary, fields, file_field):
    name = os.path.basename(path).replace('"', "%22")
    text = "".join(f"--{boundary}\r\nContent-Disposition: form-data; name=\"{key}\"\r\n\r\n{value}\r\n"
                   for key, value in fields)
    return (text + f"--{boundary}\r\nContent-Disposition: form-data; name=\"{file_field}\"; filename=\"{name}\"\r\n"
            "Content-Type: image/jpeg\r\n\r\n").encode("utf-8")


def body(path, boundary, fields, file_field, chunk=1 << 16):
    yield head(path, boundary, fields, file_field)
    with open(path, "rb") as f:
        while True:
            data = f.read(chunk)
            if not data:
                break
            yield data
    yield f"\r\n--{boundary}--\r\n".encode("ascii")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--field", action="append", default=[])
    parser.add_argument("--file-field", default="source")
    parser.add_argument("--expect", default='"id"')
    parser.add_argument("port")
    parser.add_argument("cafile")
    parser.add_argument("target")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    port, cafile, target, files = args.port, args.cafile, args.target, args.files
    fields = [tuple(field.split("=", 1)) for field in args.field]
    expect = args.expect.encode("utf-8")
    context = ssl.create_default_context(cafile=cafile)
    start = time.perf_counter()
    connection = http.client.HTTPSConnection("127.0.0.1", int(port), context=context)
    for path in files:
        boundary = uuid.uuid4().hex
        length = len(head(path, boundary, fields, args.file_field)) + os.path.getsize(path) + len(f"\r\n--{boundary}--\r\n")
        connection.request("POST", target, body=body(path, boundary, fields, args.file_field),
                           headers={"Content-Type": f"multipart/form-data; boundary={boundary}",
                                    "Content-Length": str(length)})
        reply = connection.getresponse()
        data = reply.read()
        if reply.status != 200 or expect not in data:
            print(f"upload of {path} failed: {reply.status}", file=sys.stderr)
            sys.exit(1)
    connection.close()
    seconds = time.perf_counter() - start
    print(f"seconds={seconds:.4f} peak_kb={resource.getrusage(resource.RUSAGE_SELF).ru_maxrss}")


if __name__ == "__main__":
    main()
