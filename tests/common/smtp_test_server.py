#!/usr/bin/python3
"""A mail server on 127.0.0.1 for the tests and benchmarks.

Listens on a free loopback port (printed as "PORT <n>" on stdout), asks for AUTH LOGIN, optionally speaks
implicit TLS or offers STARTTLS, refuses receivers whose local part starts with "refused", and records every
accepted message into --record DIR: <n>.eml (the message as stored), <n>.json (envelope, decoded headers,
parts, parser defects) and <n>-part<k>.bin (each leaf part decoded). Every byte a client sends before its
connection is encrypted is kept in DIR/received-in-clear.bin, so a test sees what an eavesdropper would. The message is parsed by Python's own e-mail package,
so the tests check our letters against an independent reader.

The server stops when its standard input closes (the controlling test ended, however it ended) or after
--lifetime seconds.
"""
import argparse
import asyncio
import json
import logging
import os
import ssl
import sys
import threading
from email import policy
from email.parser import BytesParser

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def describe(message_bytes, prefix):
    message = BytesParser(policy=policy.default).parsebytes(message_bytes)
    defects = [repr(d) for d in message.defects]
    headers = []
    for name, value in message.items():
        defects += [f"{name}: {d!r}" for d in getattr(value, "defects", ())]
        headers.append([name, str(value)])

    def mailboxes(name):
        field = message[name]
        if field is None:
            return []
        return [{"name": a.display_name, "address": a.addr_spec} for a in field.addresses]

    parts = []
    for index, part in enumerate(p for p in message.walk() if not p.is_multipart()):
        defects += [repr(d) for d in part.defects]
        payload = part.get_payload(decode=True) or b""
        path = f"{prefix}-part{index}.bin"
        with open(path, "wb") as out:
            out.write(payload)
        entry = {
            "content_type": part.get_content_type(),
            "charset": part.get_content_charset(),
            "filename": part.get_filename(),
            "transfer_encoding": part.get("Content-Transfer-Encoding", ""),
            "file": path,
        }
        if part.get_content_maintype() == "text":
            entry["text"] = part.get_content()
        parts.append(entry)
    return {
        "headers": headers,
        "subject": str(message["Subject"] or ""),
        "from": mailboxes("From"),
        "reply_to": mailboxes("Reply-To"),
        "to": mailboxes("To"),
        "message_id": str(message["Message-ID"] or ""),
        "parts": parts,
        "defects": defects,
    }


class Recorder:
    def __init__(self, directory):
        self.directory = directory
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.split("@")[0].startswith("refused"):
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        content = envelope.original_content
        if self.directory:
            prefix = os.path.join(self.directory, str(self.count))
            with open(prefix + ".eml", "wb") as out:
                out.write(content)
            record = {
                "mail_from": envelope.mail_from,
                "mail_options": envelope.mail_options,
                "rcpt_tos": envelope.rcpt_tos,
                "login": session.auth_data.login.decode("utf-8", "replace") if session.auth_data else "",
                "size": len(content),
                "encrypted": session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None,
            }
            record.update(describe(content, prefix))
            with open(prefix + ".json.tmp", "w", encoding="utf-8") as out:
                json.dump(record, out, ensure_ascii=False)
            os.replace(prefix + ".json.tmp", prefix + ".json")
        return "250 2.0.0 Message accepted for delivery"


class TestSMTP(SMTP):
    """Options the tests need beyond a plain server: replies cut into pieces, EHLO refused, and a record of
    what came in clear."""

    fragment_replies = False
    refuse_ehlo = False
    record_dir = ""

    def data_received(self, data):
        # After STARTTLS the TLS layer hands the decrypted bytes here; those are not what travelled in clear.
        encrypted = self._tls_protocol is not None or (
            self.transport is not None and self.transport.get_extra_info("ssl_object") is not None)
        if self.record_dir and not encrypted:
            with open(os.path.join(self.record_dir, "received-in-clear.bin"), "ab") as out:
                out.write(data)
        super().data_received(data)

    async def push(self, status):
        if not self.fragment_replies:
            return await super().push(status)
        data = (status.encode("ascii") if isinstance(status, str) else status) + b"\r\n"
        half = len(data) // 2
        self._writer.write(data[:half])
        await self._writer.drain()
        await asyncio.sleep(0.02)
        # No pause after the last piece: after "220 Ready to start TLS" the client's handshake follows at once,
        # and must meet the TLS layer, not the plain reader.
        self._writer.write(data[half:])
        await self._writer.drain()

    async def smtp_EHLO(self, hostname):
        if self.refuse_ehlo:
            await self.push("502 5.5.2 Error: command not recognized")
            return
        await super().smtp_EHLO(hostname)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", default="sender@example.test")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--record", default="")
    parser.add_argument("--tls-cert", default="")
    parser.add_argument("--tls-key", default="")
    parser.add_argument("--max-size", type=int, default=1 << 30)
    parser.add_argument("--fragment-replies", action="store_true")
    parser.add_argument("--refuse-ehlo", action="store_true")
    parser.add_argument("--starttls", action="store_true", help="the certificate is offered through STARTTLS")
    parser.add_argument("--lifetime", type=float, default=900)
    args = parser.parse_args()
    # aiosmtpd warns about its own use of a deprecated field on every login; the tests read stdout only.
    logging.getLogger("mail.log").setLevel(logging.ERROR)

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == args.user.encode()
              and auth_data.password == args.password.encode())
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    recorder = Recorder(args.record)
    TestSMTP.fragment_replies = args.fragment_replies
    TestSMTP.refuse_ehlo = args.refuse_ehlo
    TestSMTP.record_dir = args.record
    tls = None
    if args.tls_cert:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(args.tls_cert, args.tls_key)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    starttls = tls if args.starttls else None

    def factory():
        return TestSMTP(recorder, hostname="smtp.test", authenticator=authenticate, auth_require_tls=False,
                        data_size_limit=args.max_size, loop=loop, tls_context=starttls,
                        require_starttls=starttls is not None)

    server = loop.run_until_complete(loop.create_server(factory, host="127.0.0.1", port=0,
                                                        ssl=None if starttls else tls))
    print(f"PORT {server.sockets[0].getsockname()[1]}", flush=True)

    def wait_for_stdin_to_close():
        sys.stdin.buffer.read()
        loop.call_soon_threadsafe(loop.stop)

    threading.Thread(target=wait_for_stdin_to_close, daemon=True).start()
    loop.call_later(args.lifetime, loop.stop)
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    main()
