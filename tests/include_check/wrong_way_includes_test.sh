#!/usr/bin/env bash
# scripts/check_includes against a small copy of the source tree with the
# project's own table: the tree passes as it is, fails with each of eight
# wrong-way includes added, every one named (an indirect one with its chain)
# and nothing else, and fails with a table that is not layered.
#   wrong_way_includes_test.sh <source root>
set -euo pipefail
root="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree/docs" "$tree/src"/{core,dealing,editor,link,maintenance,maintenance_common,protocol,service,simulator}
cp "$root/docs/DESIGN.md" "$tree/docs/"

cat >"$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(IncludeCheckTree CXX)
set(CMAKE_AUTOUIC ON)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.ui)
add_library(tree STATIC ${sources})
target_include_directories(tree PRIVATE ${CMAKE_SOURCE_DIR}/src)
set_target_properties(tree PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/src/service)
target_link_libraries(tree PRIVATE Qt6::Widgets)
CMAKE

# Includes the table allows.
printf '#pragma once\ninline int Board() { return 1; }\n' >"$tree/src/core/board.h"
printf '#pragma once\ninline int Pockets() { return 4; }\n' >"$tree/src/simulator/machine.h"
printf '#pragma once\ninline int Shared() { return 2; }\n' >"$tree/src/maintenance_common/shared.h"
printf '#pragma once\ninline int Tool() { return 3; }\n' >"$tree/src/service/tool_window.h"
printf '#pragma once\ninline int Wire() { return 5; }\n' >"$tree/src/link/wire.h"
printf '#pragma once\ninline int Code() { return 6; }\n' >"$tree/src/protocol/codes.h"
cat >"$tree/src/service/tool.ui" <<'UI'
<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Tool</class>
 <widget class="QDialog" name="Tool"/>
 <resources/>
 <connections/>
</ui>
UI
printf '#include "core/board.h"\nint Deal() { return Board(); }\n' >"$tree/src/dealing/deal.cpp"
printf '#include "ui_tool.h"\n#include "service/tool_window.h"\n#include "maintenance_common/shared.h"\nint Open() { return Tool() + Shared(); }\n' \
  >"$tree/src/service/tool_window.cpp"
printf '#include "core/board.h"\n#include "maintenance_common/shared.h"\nint Screen() { return Board() + Shared(); }\n' \
  >"$tree/src/maintenance/screen.cpp"

build() {
  cmake -S "$tree" -B "$tree/build" -G Ninja >"$work/cmake.log" 2>&1 && cmake --build "$tree/build" >>"$work/cmake.log" 2>&1 \
    || { cat "$work/cmake.log"; echo "FAIL: the tree does not build"; exit 1; }
}

build
if ! "$root/scripts/check_includes" "$tree/build" "$tree" 2>"$work/clean.txt"; then
  cat "$work/clean.txt"; echo "FAIL: the tree with only allowed includes does not pass"; exit 1
fi

# The wrong ways: an angle-bracket simulator include in a screen, a
# simulator include spelt with blanks in core, another folder's generated form
# header (which carries no folder in its name), service from the shared folder,
# and core headers that include the link, used only by dealing (which may
# include both, so only the header's own include line shows it): one plain,
# one with a comment before the path, one of another extension; and a link
# header that includes the protocol, which the link may include and an editor
# source may not reach through it.
printf '#include <simulator/machine.h>\nint Count() { return Pockets(); }\n' >"$tree/src/dealing/angle.cpp"
printf '#  include "simulator/machine.h"\nint Spaced() { return Pockets(); }\n' >"$tree/src/core/spaced.cpp"
printf '#include "ui_tool.h"\nint Borrow() { return 0; }\n' >"$tree/src/maintenance/borrowed_form.cpp"
printf '#include "service/tool_window.h"\nint Reach() { return Tool(); }\n' >"$tree/src/maintenance_common/reach.cpp"
printf '#pragma once\n#include "link/wire.h"\ninline int Relay() { return Wire(); }\n' >"$tree/src/core/relay.h"
printf '#pragma once\n#include /* the machine */ "link/wire.h"\ninline int Noted() { return Wire(); }\n' \
  >"$tree/src/core/noted.h"
printf '#pragma once\n#include "link/wire.h"\ninline int Pass() { return Wire(); }\n' >"$tree/src/core/pass.inc"
printf '#include "core/relay.h"\n#include "core/noted.h"\n#include "core/pass.inc"\nint Send() { return Relay() + Noted() + Pass(); }\n' \
  >"$tree/src/dealing/send.cpp"
printf '#pragma once\n#include "protocol/codes.h"\ninline int Frame() { return Code(); }\n' >"$tree/src/link/frame.h"
printf '#include "link/frame.h"\nint Edit() { return Frame(); }\n' >"$tree/src/editor/board_send.cpp"
build
status=0
"$root/scripts/check_includes" "$tree/build" "$tree" 2>"$work/wrong.txt" || status=$?
# Each is named by the compiler's lists, with its chain of includes, and by
# its own line, but the core headers', whose includes the lists charge to
# dealing, which may include the link, and the link header's, which the link
# may write.
expected=(
  "src/dealing/angle.cpp: dealing -> simulator (src/dealing/angle.cpp:1 -> src/simulator/machine.h)"
  "src/dealing/angle.cpp:1: dealing -> simulator (src/simulator/machine.h)"
  "src/core/spaced.cpp: core -> simulator (src/core/spaced.cpp:1 -> src/simulator/machine.h)"
  "src/core/spaced.cpp:1: core -> simulator (src/simulator/machine.h)"
  "src/maintenance/borrowed_form.cpp: maintenance -> service (src/maintenance/borrowed_form.cpp:1 -> ui_tool.h (of src/service/tool.ui))"
  "src/maintenance/borrowed_form.cpp:1: maintenance -> service (ui_tool.h)"
  "src/maintenance_common/reach.cpp: maintenance_common -> service (src/maintenance_common/reach.cpp:1 -> src/service/tool_window.h)"
  "src/maintenance_common/reach.cpp:1: maintenance_common -> service (src/service/tool_window.h)"
  "src/core/relay.h:2: core -> link (src/link/wire.h)"
  "src/core/noted.h:2: core -> link (src/link/wire.h)"
  "src/core/pass.inc:2: core -> link (src/link/wire.h)"
  "src/editor/board_send.cpp: editor -> protocol (src/editor/board_send.cpp:1 -> src/link/frame.h:2 -> src/protocol/codes.h)"
)
failed=0
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, expected 1"; failed=1; }
for line in "${expected[@]}"; do
  grep -qF -- "$line" "$work/wrong.txt" || { echo "FAIL: not reported: $line"; failed=1; }
done
reported=$(grep -c ' -> .*(' "$work/wrong.txt" || true)
[ "$reported" -eq ${#expected[@]} ] || { echo "FAIL: $reported edges reported, expected the ${#expected[@]}"; failed=1; }
cat "$work/wrong.txt"

# A row that lets core include dealing, whose row names core: a loop.
sed -i 's/^| `core` | `platform` |/| `core` | `dealing` `platform` |/' "$tree/docs/DESIGN.md"
grep -q '^| `core` | `dealing` `platform` |' "$tree/docs/DESIGN.md" || { echo "FAIL: the core row was not found"; exit 1; }
status=0
"$root/scripts/check_includes" "$tree/build" "$tree" 2>"$work/loop.txt" || status=$?
cat "$work/loop.txt"
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status with a loop in the table, expected 1"; failed=1; }
grep -qF "check_includes: the table is not layered: dealing -> core -> dealing" "$work/loop.txt" \
  || { echo "FAIL: the loop dealing -> core -> dealing is not reported"; failed=1; }
[ "$failed" -eq 0 ] || exit 1
echo "each wrong-way include and a loop in the table fail the check"
