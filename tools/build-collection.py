#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Ansible collection's tarball, orvan-orvanap-VERSION.tar.gz, in OUT_DIR.

ansible-galaxy builds it from ansible/ansible_collections/orvan/orvanap (or COLLECTION_DIR);
its tarball holds the time of the build and of each file's checkout, and lists the files in
the order the file system gives them. Here every member gets the time SOURCE_DATE_EPOCH
(else the date of debian/changelog's top entry, as the Debian packages do), owner root, the
members and FILES.json's list come in the order of their names (MANIFEST.json's checksum of
FILES.json made again), and the gzip header holds no time or name: the same tree gives the
same bytes, whenever and wherever it is built.

    tools/build-collection.py OUT_DIR [COLLECTION_DIR]
"""

import email.utils
import glob
import gzip
import hashlib
import io
import json
import os
import subprocess
import sys
import tarfile
import tempfile

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COLLECTION_DIR = os.path.join(SOURCE_DIR, "ansible", "ansible_collections", "orvan", "orvanap")


def fail(message):
    sys.stderr.write("build-collection: %s\n" % message)
    sys.exit(1)


def release_time():
    """SOURCE_DATE_EPOCH, else the time of debian/changelog's top entry."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    with open(os.path.join(SOURCE_DIR, "debian", "changelog"), encoding="utf-8") as file:
        for line in file:
            if line.startswith(" -- ") and ">  " in line:
                return int(email.utils.parsedate_to_datetime(line.split(">  ", 1)[1]).timestamp())
    fail("debian/changelog has no entry with a date")
    return 0


def json_bytes(value):
    # As ansible-galaxy writes them.
    return json.dumps(value, indent=True).encode("utf-8")


def normalized(built, epoch):
    """The tarball ansible-galaxy built, as bytes that depend on its content only."""
    with tarfile.open(built, "r:gz") as source:
        members = {member.name: member for member in source.getmembers()}
        contents = {
            name: source.extractfile(member).read()
            for name, member in members.items()
            if member.isfile()
        }
    files = json.loads(contents["FILES.json"])
    files["files"].sort(key=lambda entry: (entry["name"] != ".", entry["name"]))
    contents["FILES.json"] = json_bytes(files)
    manifest = json.loads(contents["MANIFEST.json"])
    manifest["file_manifest_file"]["chksum_sha256"] = hashlib.sha256(
        contents["FILES.json"]
    ).hexdigest()
    contents["MANIFEST.json"] = json_bytes(manifest)

    first = ["MANIFEST.json", "FILES.json"]
    order = first + sorted(name for name in members if name not in first)
    data = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=data, mtime=epoch) as packed:
        with tarfile.open(fileobj=packed, mode="w", format=tarfile.GNU_FORMAT) as target:
            for name in order:
                member = members[name]
                member.mtime = epoch
                member.uid = member.gid = 0
                member.uname = member.gname = ""
                content = contents.get(name)
                if content is not None:
                    member.size = len(content)
                    target.addfile(member, io.BytesIO(content))
                else:
                    target.addfile(member)
    return data.getvalue()


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write("usage: tools/build-collection.py OUT_DIR [COLLECTION_DIR]\n")
        sys.exit(2)
    out_dir = sys.argv[1]
    collection = sys.argv[2] if len(sys.argv) == 3 else COLLECTION_DIR
    epoch = release_time()
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="orvanap-collection-") as work:
        try:
            subprocess.run(
                ["ansible-galaxy", "collection", "build", "--force", "--output-path", work,
                 collection],
                check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300,
            )
        except FileNotFoundError:
            fail("ansible-galaxy is missing (Debian's ansible-core; tools/install-deps.sh "
                 "collection installs it)")
        except subprocess.CalledProcessError as error:
            fail("ansible-galaxy collection build failed:\n%s"
                 % error.stdout.decode("utf-8", "replace"))
        built = glob.glob(os.path.join(work, "*.tar.gz"))
        if len(built) != 1:
            fail("ansible-galaxy made %d tarballs in place of one" % len(built))
        target = os.path.join(out_dir, os.path.basename(built[0]))
        with open(target + ".new", "wb") as file:
            file.write(normalized(built[0], epoch))
        os.replace(target + ".new", target)
    print(target)


if __name__ == "__main__":
    main()
