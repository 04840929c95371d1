#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source, script and module file (C++, CMake, make, shell, Python) under src/ tests/
# fuzz/ bench/ tools/ ansible/ packaging/ translations/ debian/ .ci/, and the top folder's
# CMakeLists.txt and Makefile, names its licence in its first lines:
#   // SPDX-License-Identifier: GPL-3.0-or-later     (C++)
#   # SPDX-License-Identifier: GPL-3.0-or-later      (CMake, make, shell, Python)
#   tools/spdx-headers.sh [SOURCE_DIR]          adds the line where it is missing: first, or
#                                               below what must stay on top (a "#!" or
#                                               "#compdef" line, then a Python coding line
#                                               or an editor's -*- mode line); names each
#                                               file it changed
#   tools/spdx-headers.sh --check [SOURCE_DIR]  names each file without it; status 1 if any
# The fuzz corpora are inputs, not sources, and are left alone.
set -euo pipefail

check=""
if [[ ${1:-} == --check ]]; then
    check=1
    shift
fi
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
readonly LICENCE="SPDX-License-Identifier: GPL-3.0-or-later"
# How far down the line may stand: below a "#!" line, a coding line and a comment or two.
readonly HEAD_LINES=5

# The comment a file takes the line in, or nothing for a file that is none of ours.
comment_of() {
    local file=$1 first
    case ${file##*/} in
    *.cpp | *.cc | *.cxx | *.h | *.hpp | *.hh | *.ipp | *.cpp.in | *.h.in) echo "//" ;;
    CMakeLists.txt | *.cmake | *.cmake.in | Makefile | *.mk | *.sh | *.bash | *.zsh | *.py)
        echo "#"
        ;;
    *.*) ;;
    *)
        # Scripts without an extension: by their first line.
        IFS= read -r first <"$file" || true
        case $first in
        '#!'*sh | '#!'*sh' '* | '#!'*python* | '#!'*make' '* | '#compdef'*) echo "#" ;;
        esac
        ;;
    esac
}

has_line() {
    local file=$1 comment=$2
    head -n "$HEAD_LINES" "$file" | grep -qxF "$comment $LICENCE"
}

# The line goes below what must stay first: "#!" or "#compdef", then a Python coding line
# or an editor's mode line, which are only read on the first two lines.
add_line() {
    local file=$1 comment=$2 tmp
    tmp=$(mktemp)
    awk -v line="$comment $LICENCE" '
        function put() { if (!done) { print line; done = 1 } }
        NR == 1 && /^#(!|compdef)/ { print; next }
        NR <= 2 && (/^[ \t\f]*#.*coding[:=][ \t]*[-_.a-zA-Z0-9]+/ || /-\*-.*-\*-/) { print; next }
        { put(); print }
        END { put() }
    ' "$file" >"$tmp"
    # Written over the file's own bytes, so that its mode and owner stay.
    cat "$tmp" >"$file"
    rm -f "$tmp"
}

missing=0
cd "$root"
while IFS= read -r -d '' file; do
    comment=$(comment_of "$file")
    [[ -n $comment ]] || continue
    has_line "$file" "$comment" && continue
    if [[ -n $check ]]; then
        echo "$file: no \"$comment $LICENCE\" in its first $HEAD_LINES lines"
        missing=$((missing + 1))
    else
        add_line "$file" "$comment"
        echo "$file"
    fi
done < <(
    {
        find src tests fuzz bench tools ansible packaging translations debian .ci \
            \( -path fuzz/corpus -o -name __pycache__ -o -path debian/tmp \
            -o -path debian/.debhelper \
            -o \( -type d \( -path debian/orvanap -o -path 'debian/orvanap-*' \) \) \) -prune \
            -o -type f -print0 2>/dev/null || true
        for file in CMakeLists.txt Makefile; do
            if [[ -f $file ]]; then printf '%s\0' "$file"; fi
        done
    } | sort -z
)

if [[ -n $check && $missing -gt 0 ]]; then
    echo "spdx-headers: $missing files without the licence line; tools/spdx-headers.sh adds it" >&2
    exit 1
fi
exit 0
