"""A local FTP server for tests and benchmarks.

Binds 127.0.0.1 on a free port, prints "PORT <number>" on its own line once it
listens, and serves until its standard input closes (so it never outlives the
test that started it) or it is killed.

  ftp_server.py --root DIR --user U --password P
                [--refuse SUBDIR]...   the user may not enter, list or write there
                [--refuse-command CMD] answers CMD with 502 (e.g. EPSV, so PASV follows)
                [--silent-at PHASE]    works normally up to PHASE, then says nothing more
                [--stall]              accepts connections and never answers
                [--say LINE]...        says the first LINE on a new connection and each next one
                                       after a line it receives, then nothing more
                [--unconnectable]      listens with a full accept queue: connecting never completes
                [--cut-upload]         ends an upload's data connection after its first bytes, with 426
                [--login-folder SUB]   the session starts in SUB under the root (which stays reachable)
                [--pasv-address ADDR]  names ADDR in its PASV replies instead of its own address
                [--no-chmod]           refuses SITE CHMOD (the user lacks the "M" permission)
                [--no-mlst]            knows neither MLST nor MLSD, and FEAT does not offer them
                [--command-log FILE]   appends every command received, one a line (PASS without its word)
                [--wrong-size]         answers SIZE with one byte more than the file holds

PHASE is a command word (USER, PASS, PWD, CWD, TYPE, EPSV, PASV, STOR, QUIT:
the command is never answered) or one of
  greeting         no "220" greeting on a new connection
  data-unaccepted  the passive data connection is never accepted
  data-unread      the data connection is accepted, its bytes are never read
  226              the upload is received in full, its "226" never sent
Each time the server goes silent it prints "SILENT <PHASE>" on its own line,
so a test can tell that its request met the silence it meant.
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
    parser.add_argument("--refuse-command", action="append", default=[])
    parser.add_argument("--silent-at")
    parser.add_argument("--stall", action="store_true")
    parser.add_argument("--say", action="append", default=[])
    parser.add_argument("--unconnectable", action="store_true")
    parser.add_argument("--cut-upload", action="store_true")
    parser.add_argument("--login-folder")
    parser.add_argument("--pasv-address")
    parser.add_argument("--no-chmod", action="store_true")
    parser.add_argument("--no-mlst", action="store_true")
    parser.add_argument("--command-log")
    parser.add_argument("--wrong-size", action="store_true")
    return parser.parse_args()


def end_when_parent_goes():
    def watch():
        sys.stdin.buffer.read()
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


def announce(port):
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()


def tell_silent(phase):
    sys.stdout.write("SILENT %s\n" % phase)
    sys.stdout.flush()


def hold_connections(play=None):
    # Accepts every connection (the kernel completes the TCP handshake) and
    # keeps it open; play, when given, serves each on a thread of its own.
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    announce(listener.getsockname()[1])
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)
        if play:
            threading.Thread(target=play, args=(connection,), daemon=True).start()


def serve_silence():
    # Never sends a byte.
    hold_connections()


def serve_script(lines):
    # Plays its part of a dialogue and then falls silent, keeping the
    # connection: a TLS handshake or an SSH key exchange that never ends.
    hold_connections(lambda connection: play_script(connection, lines))


def play_script(connection, lines):
    received = connection.makefile("rb")
    for number, line in enumerate(lines):
        if number > 0 and not received.readline():
            return
        connection.sendall(line.encode("utf-8") + b"\r\n")
    tell_silent("script")


def serve_unconnectable():
    # With a backlog of 0 one connection fills the accept queue; while it is
    # full, the kernel drops every further SYN, so other clients wait in
    # their connect until they give up.
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    filler = socket.create_connection(listener.getsockname(), timeout=10)
    announce(listener.getsockname()[1])
    threading.Event().wait()  # holds the filler until the process ends
    filler.close()


def serve_ftp(options):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.servers import FTPServer

    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    perm = "elradfmwT" if options.no_chmod else "elradfmwMT"
    authorizer.add_user(options.user, options.password, options.root, perm=perm)
    for folder in options.refuse:
        authorizer.override_perm(options.user, os.path.join(options.root, folder), perm="", recursive=True)

    Handler = handler_class(options)
    Handler.authorizer = authorizer
    Handler.banner = "test server ready"
    Handler.auth_failed_timeout = 0  # no brute-force delay: tests wait for the refusal
    if options.pasv_address:
        Handler.masquerade_address = options.pasv_address

    server = FTPServer(("127.0.0.1", 0), Handler)
    announce(server.socket.getsockname()[1])
    server.serve_forever(handle_exit=False)


def handler_class(options):
    from pyftpdlib.handlers import DTPHandler, FTPHandler, PassiveDTP

    phase = options.silent_at or ""

    class UnreadData(DTPHandler):
        def enable_receiving(self, type, cmd):
            tell_silent(phase)
            self.del_channel()  # the socket stays open, nobody reads it

    class CutData(DTPHandler):
        def handle_read(self):
            DTPHandler.handle_read(self)
            if self.tot_bytes_received > 0 and not self._closed:
                # What arrived so far stays on disk, as after a broken line.
                self._resp = ("426 Connection cut by the test server; transfer aborted.", logging.warning)
                self.close()

        handle_read_event = handle_read

    class UnacceptedData(PassiveDTP):
        held = []

        def handle_accepted(self, sock, addr):
            tell_silent(phase)
            self.held.append(sock)  # connected by the kernel, never served

    class Handler(FTPHandler):
        def on_login(self, username):
            if options.login_folder:
                self.fs.cwd = "/" + options.login_folder

        def pre_process_command(self, line, cmd, arg):
            if options.command_log:
                with open(options.command_log, "a", encoding="utf-8", errors="surrogateescape") as log:
                    log.write(("PASS" if cmd == "PASS" else line) + "\n")
            FTPHandler.pre_process_command(self, line, cmd, arg)

        def handle(self):
            if phase == "greeting":
                tell_silent(phase)
            else:
                FTPHandler.handle(self)

        def respond(self, resp, logfun=None):
            if phase == "226" and resp.startswith("226"):
                tell_silent(phase)
                return
            if options.wrong_size and resp.startswith("213 ") and resp[4:].strip().isdigit():
                resp = "213 %d" % (int(resp[4:]) + 1)
            FTPHandler.respond(self, resp)

    if options.no_mlst:
        Handler.proto_cmds = {command: properties for command, properties in Handler.proto_cmds.items()
                              if command not in ("MLST", "MLSD")}
    if phase == "data-unread":
        Handler.dtp_handler = UnreadData
    if options.cut_upload:
        Handler.dtp_handler = CutData
    if phase == "data-unaccepted":
        Handler.passive_dtp = UnacceptedData
    if phase.isalpha() and phase.isupper():
        setattr(Handler, "ftp_" + phase, lambda self, line: tell_silent(phase))
    for command in options.refuse_command:
        setattr(Handler, "ftp_" + command.upper(),
                lambda self, line: self.respond("502 Command not implemented."))
    return Handler


def main():
    options = parse_arguments()
    end_when_parent_goes()
    if options.stall:
        serve_silence()
    elif options.say:
        serve_script(options.say)
    elif options.unconnectable:
        serve_unconnectable()
    else:
        serve_ftp(options)


if __name__ == "__main__":
    main()
