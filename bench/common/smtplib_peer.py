#!/usr/bin/python3
"""The peer of bench_smtp: Python's smtplib sends the same letter (text and the given files as Base64
attachments) to the same server, through STARTTLS trusting the certificate in the given file. Prints
"seconds=<s> peak_kb=<kb> bytes=<message size>"."""
import os
import resource
import smtplib
import ssl
import sys
import time
from email.mime.application import MIMEApplication
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText


def main():
    host, port, user, password, receiver, certificate = sys.argv[1:7]
    files = sys.argv[7:]
    start = time.perf_counter()
    message = MIMEMultipart()
    message["From"] = user
    message["To"] = receiver
    message["Subject"] = "Photos"
    message.attach(MIMEText("The photos.", "plain", "utf-8"))
    for path in files:
        name = os.path.basename(path)
        with open(path, "rb") as f:
            part = MIMEApplication(f.read(), Name=name)
        part["Content-Disposition"] = f'attachment; filename="{name}"'
        message.attach(part)
    data = message.as_bytes(policy=message.policy.clone(linesep="\r\n"))
    with smtplib.SMTP(host, int(port)) as client:
        context = ssl.create_default_context(cafile=certificate)
        context.check_hostname = False  # the certificate names the mail server, the peer dials 127.0.0.1
        client.starttls(context=context)
        client.login(user, password)
        client.sendmail(user, [receiver], data)
    elapsed = time.perf_counter() - start
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print(f"seconds={elapsed:.4f} peak_kb={peak} bytes={len(data)}", flush=True)


if __name__ == "__main__":
    main()
