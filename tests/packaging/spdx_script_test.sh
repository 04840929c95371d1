#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/spdx-headers.sh on a small tree: the line goes in each kind of file in its comment
# style, below a "#!" or "#compdef" line and a Python coding or editor mode line; files that have it, and
# files that are not sources, stay as they are; a second run changes nothing; --check
# names what lacks it.
#   spdx_script_test.sh SCRIPT
set -euo pipefail

script=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orvanap-spdx.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "spdx script test: $*" >&2
    failures=$((failures + 1))
}
readonly LINE="SPDX-License-Identifier: GPL-3.0-or-later"

mkdir -p "$work"/{src/app,tests/x,tools,ansible/plugins,packaging/completion,fuzz/corpus/a,debian,.ci}
printf '#include "a.h"\nint f();\n' >"$work/src/app/a.cpp"
printf '#pragma once\n' >"$work/src/app/a.h"
printf '# folder\nadd_library(a a.cpp)\n' >"$work/src/app/CMakeLists.txt"
printf '#!/usr/bin/env bash\necho hi\n' >"$work/tools/run.sh"
chmod 755 "$work/tools/run.sh"
printf '#!/usr/bin/python\n# -*- coding: utf-8 -*-\n\nimport os\n' >"$work/ansible/plugins/m.py"
printf 'import sys\n' >"$work/tests/x/t.py"
printf '#compdef prog\n_prog() { :; }\n' >"$work/packaging/completion/_prog"
printf '# completion for prog  -*- shell-script -*-\ncomplete -F _p prog\n' \
    >"$work/packaging/completion/prog.bash"
printf '#!/bin/sh\nexit 0\n' >"$work/.ci/run"
printf '#!/usr/bin/make -f\n%%:\n\tdh $@\n' >"$work/debian/rules"
printf '# %s\nset(x 1)\n' "$LINE" >"$work/tests/x/done.cmake"
printf 'all:\n\ttrue\n' >"$work/Makefile"
printf 'text\n' >"$work/tests/x/notes.txt"
printf '#!/bin/sh\n' >"$work/fuzz/corpus/a/input"
printf 'Source: x\n' >"$work/debian/control"
: >"$work/src/app/empty.h"

status=0
"$script" --check "$work" >"$work/.check" 2>/dev/null || status=$?
[[ $status -eq 1 ]] || fail "--check on files without the line ended with status $status"
[[ $(wc -l <"$work/.check") -eq 12 ]] || fail "--check named $(wc -l <"$work/.check") files, not 12: $(cat "$work/.check")"

"$script" "$work" >/dev/null
expect() {
    local file=$1 want
    want=$(printf "$2")
    [[ $(cat "$work/$file") == "$want" ]] || fail "$file reads:
$(cat "$work/$file")
--- expected:
$want"
}
expect src/app/a.cpp "// $LINE\n#include \"a.h\"\nint f();"
expect src/app/a.h "// $LINE\n#pragma once"
expect src/app/empty.h "// $LINE"
expect src/app/CMakeLists.txt "# $LINE\n# folder\nadd_library(a a.cpp)"
expect tools/run.sh "#!/usr/bin/env bash\n# $LINE\necho hi"
expect ansible/plugins/m.py "#!/usr/bin/python\n# -*- coding: utf-8 -*-\n# $LINE\n\nimport os"
expect tests/x/t.py "# $LINE\nimport sys"
expect packaging/completion/_prog "#compdef prog\n# $LINE\n_prog() { :; }"
expect packaging/completion/prog.bash \
    "# completion for prog  -*- shell-script -*-\n# $LINE\ncomplete -F _p prog"
expect .ci/run "#!/bin/sh\n# $LINE\nexit 0"
expect debian/rules "#!/usr/bin/make -f\n# $LINE\n%%:\n\tdh \$@"
expect Makefile "# $LINE\nall:\n\ttrue"
expect tests/x/done.cmake "# $LINE\nset(x 1)"
expect tests/x/notes.txt "text"
expect fuzz/corpus/a/input "#!/bin/sh"
expect debian/control "Source: x"
[[ $(stat -c %a "$work/tools/run.sh") == 755 ]] || fail "tools/run.sh lost its mode"

[[ -z $("$script" "$work") ]] || fail "a second run changed files"
"$script" --check "$work" >/dev/null || fail "--check after the run still finds files without the line"

[[ $failures -eq 0 ]] || exit 1
echo "spdx script test: the line goes where it belongs, once"
