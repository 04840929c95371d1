#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The access point's private MIB for net-snmp's snmpd (pass_persist), so that the
manager is tested against an agent that is not ours. Values live in memory only.

snmpd.conf:  pass_persist .1.3.6.1.4.1.32473 /usr/bin/python3 pass_persist_ap.py
"""

import sys

ROOT = (1, 3, 6, 1, 4, 1, 32473)

# name: (suffix under ROOT, type, writable, value); octets as bytes, addresses as text.
OBJECTS = {
    "sysDescr": ((1, 1, 0), "octet", False, b"11Mbps Wireless Access Point (Version 2.0)"),
    "sysDeviceInfo": ((1, 2, 0), "octet", False, bytes(12) + bytes([0x30]) + bytes(3)),
    "sysReset": ((1, 3, 0), "integer", True, 0),
    "sysUpload": ((1, 4, 0), "integer", True, 0),
    "sysLoadDefaults": ((1, 5, 0), "integer", True, 0),
    "operChannelID": ((2, 1, 0), "integer", True, 11),
    "operESSID": ((2, 2, 0), "octet", True, b"netsnmp"),
    "operESSIDLength": ((2, 3, 0), "integer", True, 7),
    "operAccessPointName": ((2, 4, 0), "octet", True, b"Agent-X"),
    "operEthernetAddress": ((2, 5, 0), "octet", False, bytes([0x00, 0x90, 0xD1, 0x00, 0x50, 0x50])),
    "operIPAddress": ((2, 6, 0), "ipaddress", True, "203.0.113.1"),
    "operIPMask": ((2, 7, 0), "ipaddress", True, "255.255.255.0"),
    "operGateway": ((2, 8, 0), "ipaddress", True, "203.0.113.254"),
    "operDHCP": ((2, 9, 0), "integer", True, 2),
    "operRTSThreshold": ((2, 10, 0), "integer", True, 2346),
    "operSSIDBroadcasting": ((2, 11, 0), "integer", True, 1),
    "operPreambleType": ((2, 12, 0), "integer", True, 1),
    "AssociatedSTAsNum": ((3, 1, 0), "integer", False, 2),
    "privacyWEPEnable": ((4, 1, 0), "integer", True, 1),
    "privacyDefaultWEPKeyID": ((4, 2, 0), "integer", True, 1),
    "defaultWEPKey1": ((4, 3, 0), "octet", True, bytes(5)),
    "defaultWEPKey2": ((4, 4, 0), "octet", True, bytes(5)),
    "defaultWEPKey3": ((4, 5, 0), "octet", True, bytes(5)),
    "defaultWEPKey4": ((4, 6, 0), "octet", True, bytes(5)),
    "AuthorizedAdminPass": ((5, 1, 0), "octet", True, b""),
    "AuthorizedManufactPass": ((5, 2, 0), "octet", True, b""),
    "AuthorizedMac": ((5, 3, 0), "octet", True, bytes(12)),
    "AuthorizationMacEnable": ((5, 4, 0), "integer", True, 2),
}
FACTORY = {name: entry[3] for name, entry in OBJECTS.items()}
VALUES = dict(FACTORY)
BY_OID = sorted((ROOT + entry[0], name) for name, entry in OBJECTS.items())


def parse_oid(text):
    try:
        return tuple(int(part) for part in text.strip().strip(".").split(".") if part)
    except ValueError:
        return ()


def dotted(oid):
    return "." + ".".join(str(part) for part in oid)


def answer(oid, name):
    kind = OBJECTS[name][1]
    value = VALUES[name]
    if kind == "octet":
        text = " ".join("%02X" % byte for byte in value)
    else:
        text = str(value)
    return "%s\n%s\n%s\n" % (dotted(oid), kind, text)


def parse_value(kind, text):
    """The value of a set as snmpd passes it on, or None when it does not fit the object."""
    text = text.strip()
    if kind == "integer":
        return int(text)
    if kind == "ipaddress":
        parts = text.split(".")
        if len(parts) != 4 or not all(p.isdigit() and int(p) < 256 for p in parts):
            return None
        return text
    word, _, rest = text.partition(" ")
    rest = rest.strip()
    if rest.startswith('"') and rest.endswith('"') and len(rest) >= 2:
        rest = rest[1:-1]
    if word == "string":
        return rest.encode("latin-1", "replace")
    return bytes(int(pair, 16) for pair in rest.split())


# What each integer may be; the rest takes any integer.
RANGES = {
    "sysReset": (1, 1), "sysUpload": (1, 1), "sysLoadDefaults": (1, 1),
    "operChannelID": (1, 14), "operESSIDLength": (0, 32), "operDHCP": (1, 2),
    "operRTSThreshold": (0, 2347), "operSSIDBroadcasting": (1, 2), "operPreambleType": (1, 2),
    "privacyWEPEnable": (1, 3), "privacyDefaultWEPKeyID": (1, 4), "AuthorizationMacEnable": (1, 2),
}


def set_value(oid, kind_and_value):
    name = dict((o, n) for o, n in BY_OID).get(oid)
    if name is None or not OBJECTS[name][2]:
        return "not-writable"
    kind = OBJECTS[name][1]
    given, _, text = kind_and_value.strip().partition(" ")
    # The name object takes its length as an integer first, then the text.
    if name == "operAccessPointName" and given == "integer":
        return "DONE"
    if (kind == "octet") != (given in ("string", "octet")) or (
            kind != "octet" and given != kind):
        return "wrong-type"
    try:
        value = parse_value(kind, kind_and_value if kind == "octet" else text)
    except ValueError:
        value = None
    if value is None:
        return "wrong-value"
    if name in RANGES and not RANGES[name][0] <= value <= RANGES[name][1]:
        return "wrong-value"
    if name == "sysLoadDefaults":
        VALUES.update(FACTORY)
        return "DONE"
    if name in ("sysReset", "sysUpload", "AuthorizedMac"):
        return "DONE"
    VALUES[name] = value
    return "DONE"


def main():
    lines = iter(sys.stdin.readline, "")
    for line in lines:
        command = line.strip().lower()
        if command == "ping":
            reply = "PONG\n"
        elif command in ("get", "getnext"):
            oid = parse_oid(next(lines, ""))
            reply = "NONE\n"
            for candidate, name in BY_OID:
                if (command == "get" and candidate == oid) or (
                        command == "getnext" and candidate > oid):
                    reply = answer(candidate, name)
                    break
        elif command == "set":
            oid = parse_oid(next(lines, ""))
            reply = set_value(oid, next(lines, "")) + "\n"
        elif command == "":
            continue
        else:
            reply = "NONE\n"
        sys.stdout.write(reply)
        sys.stdout.flush()


if __name__ == "__main__":
    main()
