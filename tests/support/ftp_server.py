"""A local FTP server for tests and benchmarks.

Binds 127.0.0.1 on a free port, prints "PORT <number>" on its own line once it
listens, and serves until its standard input closes (so it never outlives the
test that started it) or it is killed.

  ftp_server.py --root DIR --user U --password P
                [--refuse SUBDIR]...   the user may not enter, list or write there
                [--stall-command CMD]  answers everything but never CMD (e.g. STOR)
                [--stall]              accepts connections and never answers
"""

import argparse
import logging
import os
import socket
import sys
import threading


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--stall-command")
    parser.add_argument("--stall", action="store_true")
    return parser.parse_args()


def end_when_parent_goes():
    def watch():
        sys.stdin.buffer.read()
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


def announce(port):
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()


def serve_silence():
    # Completes the TCP handshake (the kernel does) and never sends a byte.
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    announce(listener.getsockname()[1])
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def serve_ftp(options):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(options.user, options.password, options.root, perm="elradfmwMT")
    for folder in options.refuse:
        authorizer.override_perm(options.user, os.path.join(options.root, folder), perm="", recursive=True)

    class Handler(FTPHandler):
        pass

    Handler.authorizer = authorizer
    Handler.banner = "test server ready"
    Handler.auth_failed_timeout = 0  # no brute-force delay: tests wait for the refusal
    if options.stall_command:
        setattr(Handler, "ftp_" + options.stall_command.upper(), lambda self, line: None)

    server = FTPServer(("127.0.0.1", 0), Handler)
    announce(server.socket.getsockname()[1])
    server.serve_forever(handle_exit=False)


def main():
    options = parse_arguments()
    end_when_parent_goes()
    if options.stall:
        serve_silence()
    else:
        serve_ftp(options)


if __name__ == "__main__":
    main()
