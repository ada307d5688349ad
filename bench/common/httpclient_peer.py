#!/usr/bin/python3
"""The peer of bench_upload: Python's http.client posts the same photos to the same server, one multipart
request per photo over one kept-alive TLS connection, each file streamed from the disk as ours is.
Arguments: port cafile path-with-query files... Prints "seconds=<s> peak_kb=<kb>"."""
import http.client
import os
import resource
import ssl
import sys
import time
import uuid


def body(path, boundary, chunk=1 << 16):
    name = os.path.basename(path).replace('"', "%22")
    yield (f"--{boundary}\r\nContent-Disposition: form-data; name=\"source\"; filename=\"{name}\"\r\n"
           "Content-Type: image/jpeg\r\n\r\n").encode("utf-8")
    with open(path, "rb") as f:
        while True:
            data = f.read(chunk)
            if not data:
                break
            yield data
    yield f"\r\n--{boundary}--\r\n".encode("ascii")


def main():
    port, cafile, target = sys.argv[1:4]
    files = sys.argv[4:]
    context = ssl.create_default_context(cafile=cafile)
    start = time.perf_counter()
    connection = http.client.HTTPSConnection("127.0.0.1", int(port), context=context)
    for path in files:
        boundary = uuid.uuid4().hex
        name = os.path.basename(path).replace('"', "%22")
        head_size = len((f"--{boundary}\r\nContent-Disposition: form-data; name=\"source\"; filename=\"{name}\"\r\n"
                         "Content-Type: image/jpeg\r\n\r\n").encode("utf-8"))
        length = head_size + os.path.getsize(path) + len(f"\r\n--{boundary}--\r\n")
        connection.request("POST", target, body=body(path, boundary),
                           headers={"Content-Type": f"multipart/form-data; boundary={boundary}",
                                    "Content-Length": str(length)})
        reply = connection.getresponse()
        data = reply.read()
        if reply.status != 200 or b'"id"' not in data:
            print(f"upload of {path} failed: {reply.status}", file=sys.stderr)
            sys.exit(1)
    connection.close()
    seconds = time.perf_counter() - start
    print(f"seconds={seconds:.4f} peak_kb={resource.getrusage(resource.RUSAGE_SELF).ru_maxrss}")


if __name__ == "__main__":
    main()
