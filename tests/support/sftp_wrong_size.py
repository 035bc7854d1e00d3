#!/usr/bin/env python3
"""An SFTP server that tells every file as one byte larger than it is.

Runs OpenSSH's sftp-server with the arguments given and passes the client's
requests through unchanged; in its answers to STAT, LSTAT and FSTAT (the
ATTRS packets) a size is told one byte larger. Listings and all else pass
as they are. SshServer runs it as the subsystem for a server that lies.
"""

import os
import struct
import subprocess
import sys
import threading

SFTP_SERVER = "/usr/lib/openssh/sftp-server"
FXP_ATTRS = 105
ATTR_SIZE = 0x1


def read_exactly(stream, count):
    data = b""
    while len(data) < count:
        chunk = stream.read(count - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def pass_requests(source, target):
    while True:
        chunk = os.read(source.fileno(), 65536)
        if not chunk:
            target.close()
            return
        target.write(chunk)
        target.flush()


def main():
    server = subprocess.Popen([SFTP_SERVER] + sys.argv[1:], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    threading.Thread(target=pass_requests, args=(sys.stdin.buffer, server.stdin), daemon=True).start()
    out = sys.stdout.buffer
    while True:
        header = read_exactly(server.stdout, 4)
        if header is None:
            break
        (length,) = struct.unpack(">I", header)
        body = bytearray(read_exactly(server.stdout, length) or b"")
        # type, request id, flags, then the size when the flags have it
        if len(body) >= 17 and body[0] == FXP_ATTRS:
            (flags,) = struct.unpack_from(">I", body, 5)
            if flags & ATTR_SIZE:
                (size,) = struct.unpack_from(">Q", body, 9)
                struct.pack_into(">Q", body, 9, size + 1)
        out.write(header + bytes(body))
        out.flush()
    sys.exit(server.wait())


if __name__ == "__main__":
    main()
