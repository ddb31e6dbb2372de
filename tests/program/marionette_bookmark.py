#!/usr/bin/env python3
"""Adds a bookmark in a running Firefox through its Marionette socket, as the user would in its
menu: marionette_bookmark.py PROFILE TITLE URL. The port is the one Firefox wrote into the
profile (marionette.port 0 lets it choose). Ends with status 0 once the browser has stored it."""
import json
import socket
import sys
import time

profile, title, url = sys.argv[1:4]


def receive(stream):
    length = b""
    while not length.endswith(b":"):
        length += stream.recv(1)
    size = int(length[:-1])
    data = b""
    while len(data) < size:
        data += stream.recv(size - len(data))
    return json.loads(data)


def command(stream, number, name, parameters):
    body = json.dumps([0, number, name, parameters]).encode()
    stream.sendall(str(len(body)).encode() + b":" + body)
    _, _, error, result = receive(stream)
    if error:
        sys.exit(f"{name}: {error}")
    return result


deadline = time.monotonic() + 60
while True:
    try:
        with open(f"{profile}/MarionetteActivePort") as port_file:
            port = int(port_file.read())
        stream = socket.create_connection(("127.0.0.1", port))
        break
    except (OSError, ValueError):
        if time.monotonic() > deadline:
            sys.exit("no Marionette port")
        time.sleep(0.1)
receive(stream)  # the server's greeting
command(stream, 1, "WebDriver:NewSession", {"capabilities": {}})
command(stream, 2, "Marionette:SetContext", {"value": "chrome"})
command(stream, 3, "WebDriver:ExecuteScript", {
    "script": """
        const { PlacesUtils } =
            ChromeUtils.importESModule("resource://gre/modules/PlacesUtils.sys.mjs");
        return PlacesUtils.bookmarks.insert({parentGuid: PlacesUtils.bookmarks.unfiledGuid,
                                             title: arguments[0], url: arguments[1]})
            .then(bookmark => bookmark.guid);
    """,
    "args": [title, url],
})
